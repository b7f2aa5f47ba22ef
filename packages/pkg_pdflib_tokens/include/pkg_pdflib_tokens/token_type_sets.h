/*
 * Constants saying which token types may sit directly under a given parent. The token sources pass
 * them to QV_TOKEN_DEFINE, and TokenValidation::validate tests each child's type against its
 * parent's allowedChildren(). Several sets derive from kDrawing, so a type added there also
 * becomes valid in kGraphicsstate, kLayer, kMergepdf, kPage and kSave.
 */
#pragma once

// The allowed-children sets the token classes share.

#include <pkg_pdflib_interfaces/token_type_set.h>

namespace token_sets {

using T = TokenType;

// Empty, for leaf tokens such as Border and Fill, where validation refuses any child.
inline constexpr TokenTypeSet kNone{};
inline constexpr TokenTypeSet kFillStroke{T::Fill, T::Stroke};
inline constexpr TokenTypeSet kStroke{T::Stroke};
inline constexpr TokenTypeSet kCdata{T::CDATA};
inline constexpr TokenTypeSet kBorder{T::Border};
inline constexpr TokenTypeSet kBorderCdata{T::Border, T::CDATA};
inline constexpr TokenTypeSet kPdflib{T::Document};
inline constexpr TokenTypeSet kDocument{T::Colors, T::Fonts,       T::Graphicsstates,
                                        T::Layers, T::Masterpages, T::Mergepdf,
                                        T::Page,   T::Stylesheet,  T::Templates};
inline constexpr TokenTypeSet kColors{T::Makespotcolor};
inline constexpr TokenTypeSet kFonts{T::Loadfont};
inline constexpr TokenTypeSet kGraphicsstates{T::Makegraphicsstate};
inline constexpr TokenTypeSet kLayers{T::Makelayer};
inline constexpr TokenTypeSet kMasterpages{T::Loadmasterpage};
inline constexpr TokenTypeSet kTemplates{T::Loadtemplate};
inline constexpr TokenTypeSet kBlocks{T::Imageblock, T::Infoblock, T::Pdfblock, T::Textblock};

// What may be drawn on a page (25 types).
inline constexpr TokenTypeSet kDrawing{
    T::Arc,          T::Blocks,        T::Circle,        T::Ellipse,
    T::Image,        T::Line,          T::Pdf,           T::Polygon,
    T::Polyline,     T::Rectangle,     T::Rotate,        T::Save,
    T::Scale,        T::Shape,         T::Skew,          T::Strokefillcontext,
    T::Svg,          T::Templateblock, T::Templateimage, T::Templatepage,
    T::Templatetext, T::Textflow,      T::Textframe,     T::Translate,
    T::Triangle};
// Lacks T::Graphicsstate, so a graphics state cannot be the direct child of another.
inline constexpr TokenTypeSet kGraphicsstate = kDrawing;
inline constexpr TokenTypeSet kLayer = kDrawing | TokenTypeSet{T::Graphicsstate};
inline constexpr TokenTypeSet kMergepdf =
    kDrawing | TokenTypeSet{T::Annotation, T::Graphicsstate, T::Layer};
// Builds on kMergepdf: 25 drawing types, plus 3, plus Templatepdf, gives 29.
inline constexpr TokenTypeSet kPage = kMergepdf | TokenTypeSet{T::Templatepdf};
inline constexpr TokenTypeSet kSave = kDrawing.without({T::Blocks, T::Triangle});
// Listed by hand because it is no superset of kDrawing: Fill, Stroke and Path are valid only here,
// not directly on a page.
inline constexpr TokenTypeSet kStrokefillcontext{
    T::Arc,     T::Circle,   T::Ellipse,   T::Fill,  T::Graphicsstate, T::Line,    T::Path,
    T::Polygon, T::Polyline, T::Rectangle, T::Shape, T::Stroke,        T::Triangle};

}  // namespace token_sets
