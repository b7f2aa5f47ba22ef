#pragma once

// Shapes: the outermost one saves the graphics state; its Fill and Stroke children set
// the paint and mark it; its end builds the path and paints it by the marks.

#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/arc.h>
#include <pkg_pdflib_tokens/circle.h>
#include <pkg_pdflib_tokens/ellipse.h>
#include <pkg_pdflib_tokens/line.h>
#include <pkg_pdflib_tokens/path.h>
#include <pkg_pdflib_tokens/polygon.h>
#include <pkg_pdflib_tokens/polyline.h>
#include <pkg_pdflib_tokens/rectangle.h>
#include <pkg_pdflib_tokens/shape.h>
#include <pkg_pdflib_tokens/strokefillcontext.h>
#include <pkg_pdflib_tokens/triangle.h>

namespace players {

class ShapePlayerBase {
public:
    virtual ~ShapePlayerBase() = default;
    bool mustFill = false;
    bool mustStroke = false;

protected:
    // The shared begin: save with butt caps and miter joins at depth 0 (not for a clip).
    static void beginShape(TokenPlayer& player, bool clip);
    // Depth down, paint by the marks, restore at depth 0.
    void paintAndClose(TokenPlayer& player, bool restoreAtZero = true);
};

template <class Model>
class ShapePlayer : public PlayingToken<Model>, public ShapePlayerBase {
public:
    using PlayingToken<Model>::PlayingToken;
    void setMustFill(bool) override { mustFill = true; }
    void setMustStroke(bool) override { mustStroke = true; }
    void onBegin() override { beginShape(*this, isClip()); }
    // Defined here: every place that makes a shape player needs it.
    void onEnd() override {
        ScriptableVariable values(this->controller());
        buildPath(values);
        paintAndClose(*this);
    }

protected:
    virtual bool isClip() const { return false; }
    // Adds the shape's outline to the current path.
    virtual void buildPath(ScriptableVariable& values) = 0;
};

#define QV_SHAPE_PLAYER(Class)                               \
    class Class : public ShapePlayer<tokens::Class> {        \
    public:                                                  \
        using ShapePlayer::ShapePlayer;                      \
                                                             \
    protected:                                               \
        void buildPath(ScriptableVariable& values) override; \
    };

QV_SHAPE_PLAYER(Arc)
QV_SHAPE_PLAYER(Line)
QV_SHAPE_PLAYER(Path)
QV_SHAPE_PLAYER(Polygon)
QV_SHAPE_PLAYER(Polyline)
QV_SHAPE_PLAYER(Shape)
QV_SHAPE_PLAYER(Triangle)
#undef QV_SHAPE_PLAYER

// The closed shapes that may clip instead of paint; their end hook is their own.
#define QV_CLIPPING_SHAPE_PLAYER(Class)                      \
    class Class : public ShapePlayer<tokens::Class> {        \
    public:                                                  \
        using ShapePlayer::ShapePlayer;                      \
        void onEnd() override;                               \
                                                             \
    protected:                                               \
        bool isClip() const override { return clip(); }      \
        void buildPath(ScriptableVariable& values) override; \
    };

QV_CLIPPING_SHAPE_PLAYER(Circle)
QV_CLIPPING_SHAPE_PLAYER(Rectangle)
QV_CLIPPING_SHAPE_PLAYER(Ellipse)
#undef QV_CLIPPING_SHAPE_PLAYER

// Groups the outlines of its shapes into one path, painted once at its end.
class Strokefillcontext : public ShapePlayer<tokens::Strokefillcontext> {
public:
    using ShapePlayer::ShapePlayer;
    void onEnd() override;

protected:
    void buildPath(ScriptableVariable&) override {}
};

}  // namespace players
