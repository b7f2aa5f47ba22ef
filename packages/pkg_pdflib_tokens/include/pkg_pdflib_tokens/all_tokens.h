/*
 * Gives code that must treat all token classes alike a single include and a single table to
 * expand. The includes make each class a complete type, so an expansion may construct objects or
 * use static members. The table itself produces no code until a caller passes it a macro. A new
 * token class needs both its include here and its row in the table: without the row, code
 * generated from the table passes over the class, and without the include, an expansion that names
 * the class may not compile.
 */
#pragma once

// Every model token class, and the list of them for code that handles each type once
// (factories): X(Class, TokenType member), in TokenType order.

#include <pkg_pdflib_tokens/annotation.h>
#include <pkg_pdflib_tokens/arc.h>
#include <pkg_pdflib_tokens/blocks.h>
#include <pkg_pdflib_tokens/border.h>
#include <pkg_pdflib_tokens/cdata.h>
#include <pkg_pdflib_tokens/circle.h>
#include <pkg_pdflib_tokens/colors.h>
#include <pkg_pdflib_tokens/document.h>
#include <pkg_pdflib_tokens/ellipse.h>
#include <pkg_pdflib_tokens/fill.h>
#include <pkg_pdflib_tokens/fonts.h>
#include <pkg_pdflib_tokens/graphicsstate.h>
#include <pkg_pdflib_tokens/graphicsstates.h>
#include <pkg_pdflib_tokens/image.h>
#include <pkg_pdflib_tokens/imageblock.h>
#include <pkg_pdflib_tokens/infoblock.h>
#include <pkg_pdflib_tokens/layer.h>
#include <pkg_pdflib_tokens/layers.h>
#include <pkg_pdflib_tokens/line.h>
#include <pkg_pdflib_tokens/loadfont.h>
#include <pkg_pdflib_tokens/loadmasterpage.h>
#include <pkg_pdflib_tokens/loadtemplate.h>
#include <pkg_pdflib_tokens/makegraphicsstate.h>
#include <pkg_pdflib_tokens/makelayer.h>
#include <pkg_pdflib_tokens/makespotcolor.h>
#include <pkg_pdflib_tokens/masterpages.h>
#include <pkg_pdflib_tokens/mergepdf.h>
#include <pkg_pdflib_tokens/page.h>
#include <pkg_pdflib_tokens/path.h>
#include <pkg_pdflib_tokens/pdf.h>
#include <pkg_pdflib_tokens/pdfblock.h>
#include <pkg_pdflib_tokens/pdflib.h>
#include <pkg_pdflib_tokens/polygon.h>
#include <pkg_pdflib_tokens/polyline.h>
#include <pkg_pdflib_tokens/rectangle.h>
#include <pkg_pdflib_tokens/rotate.h>
#include <pkg_pdflib_tokens/save.h>
#include <pkg_pdflib_tokens/scale.h>
#include <pkg_pdflib_tokens/shape.h>
#include <pkg_pdflib_tokens/skew.h>
#include <pkg_pdflib_tokens/stroke.h>
#include <pkg_pdflib_tokens/strokefillcontext.h>
#include <pkg_pdflib_tokens/stylesheet.h>
#include <pkg_pdflib_tokens/svg.h>
#include <pkg_pdflib_tokens/templateblock.h>
#include <pkg_pdflib_tokens/templateimage.h>
#include <pkg_pdflib_tokens/templatepage.h>
#include <pkg_pdflib_tokens/templatepdf.h>
#include <pkg_pdflib_tokens/templates.h>
#include <pkg_pdflib_tokens/templatetext.h>
#include <pkg_pdflib_tokens/textblock.h>
#include <pkg_pdflib_tokens/textflow.h>
#include <pkg_pdflib_tokens/textframe.h>
#include <pkg_pdflib_tokens/translate.h>
#include <pkg_pdflib_tokens/triangle.h>

// X is the name of a macro taking two arguments, called once per row. With X(Class, Member)
// defined as "case TokenType::Member: return read<tokens::Class>(map);", the row for Arc becomes
// "case TokenType::Arc: return read<tokens::Arc>(map);". Two arguments are needed because the
// names can differ, as in the last row, where class Cdata belongs to member CDATA. Nothing
// separates the rows, so X must supply its own semicolon or comma. Each row but the last ends in a
// backslash; a line comment inside the list would swallow all rows after it.
#define QV_TOKEN_CLASSES(X)                 \
    X(Annotation, Annotation)               \
    X(Arc, Arc)                             \
    X(Blocks, Blocks)                       \
    X(Border, Border)                       \
    X(Circle, Circle)                       \
    X(Colors, Colors)                       \
    X(Document, Document)                   \
    X(Ellipse, Ellipse)                     \
    X(Fill, Fill)                           \
    X(Fonts, Fonts)                         \
    X(Graphicsstate, Graphicsstate)         \
    X(Graphicsstates, Graphicsstates)       \
    X(Image, Image)                         \
    X(Imageblock, Imageblock)               \
    X(Infoblock, Infoblock)                 \
    X(Layer, Layer)                         \
    X(Layers, Layers)                       \
    X(Line, Line)                           \
    X(Loadfont, Loadfont)                   \
    X(Loadmasterpage, Loadmasterpage)       \
    X(Loadtemplate, Loadtemplate)           \
    X(Makegraphicsstate, Makegraphicsstate) \
    X(Makelayer, Makelayer)                 \
    X(Makespotcolor, Makespotcolor)         \
    X(Masterpages, Masterpages)             \
    X(Mergepdf, Mergepdf)                   \
    X(Page, Page)                           \
    X(Path, Path)                           \
    X(Pdf, Pdf)                             \
    X(Pdfblock, Pdfblock)                   \
    X(Pdflib, Pdflib)                       \
    X(Polygon, Polygon)                     \
    X(Polyline, Polyline)                   \
    X(Rectangle, Rectangle)                 \
    X(Rotate, Rotate)                       \
    X(Save, Save)                           \
    X(Scale, Scale)                         \
    X(Shape, Shape)                         \
    X(Skew, Skew)                           \
    X(Stroke, Stroke)                       \
    X(Strokefillcontext, Strokefillcontext) \
    X(Stylesheet, Stylesheet)               \
    X(Svg, Svg)                             \
    X(Templateblock, Templateblock)         \
    X(Templateimage, Templateimage)         \
    X(Templatepage, Templatepage)           \
    X(Templatepdf, Templatepdf)             \
    X(Templates, Templates)                 \
    X(Templatetext, Templatetext)           \
    X(Textblock, Textblock)                 \
    X(Textflow, Textflow)                   \
    X(Textframe, Textframe)                 \
    X(Translate, Translate)                 \
    X(Triangle, Triangle)                   \
    X(Cdata, CDATA)
