/*
 * Defines Layers from its field list, allowing only Makelayer children.
 */
#include <pkg_pdflib_tokens/layers.h>

namespace tokens {

QV_TOKEN_DEFINE(Layers, QV_LAYERS_FIELDS, token_sets::kLayers)

}  // namespace tokens
