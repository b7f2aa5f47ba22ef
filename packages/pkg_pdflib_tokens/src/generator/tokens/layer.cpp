/*
 * Defines Layer from its field list, allowing drawing types and Graphicsstate.
 */
#include <pkg_pdflib_tokens/layer.h>

namespace tokens {

QV_TOKEN_DEFINE(Layer, QV_LAYER_FIELDS, token_sets::kLayer)

}  // namespace tokens
