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

#include <string>
#include <vector>

namespace players {

class Strokefillcontext;

class ShapePlayerBase {
public:
    virtual ~ShapePlayerBase() = default;
    bool mustFill = false;
    bool mustStroke = false;

protected:
    // The shared begin: save with butt caps and miter joins at depth 0 (not for a clip);
    // a shape with paint tokens of its own inside a Strokefillcontext saves too, so its
    // paint settings stay its own.
    void beginShape(TokenPlayer& player, bool clip);
    // The shared end: inside a Strokefillcontext a shape without paint tokens of its own
    // leaves its outline to the context; any other builds its path when something
    // paints it, paints by the marks and restores what its begin saved.
    void endShape(TokenPlayer& player);
    // Depth down, paint by the marks, restore at depth 0 (and what a member saved).
    void paintAndClose(TokenPlayer& player, bool restoreAtZero = true);

    // Adds the shape's outline to the current path.
    virtual void buildPath(ScriptableVariable& values) = 0;
    // What the shape draws with no marks: nothing, as a rule.
    virtual void drawUnmarked(ScriptableVariable&) {}
    // Adds the outline to the path that the enclosing Strokefillcontext paints.
    virtual void joinContextPath(ScriptableVariable& values) { buildPath(values); }

    // The Strokefillcontext whose path this shape belongs to, or nullptr.
    Strokefillcontext* context_ = nullptr;
    bool ownPaint_ = false;  // paint tokens of its own (saved at its begin when a member)

    friend class Strokefillcontext;
};

template <class Model>
class ShapePlayer : public PlayingToken<Model>, public ShapePlayerBase {
public:
    using PlayingToken<Model>::PlayingToken;
    void setMustFill(bool) override { mustFill = true; }
    void setMustStroke(bool) override { mustStroke = true; }
    void onBegin() override { beginShape(*this, isClip()); }
    // Defined here: every place that makes a shape player needs it.
    void onEnd() override { endShape(*this); }

protected:
    virtual bool isClip() const { return false; }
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
QV_SHAPE_PLAYER(Polygon)
QV_SHAPE_PLAYER(Polyline)
QV_SHAPE_PLAYER(Shape)
QV_SHAPE_PLAYER(Triangle)
#undef QV_SHAPE_PLAYER

// Paints itself through the engine's path object with its own options, unless it is
// a member of a painting Strokefillcontext, whose path it then joins.
class Path : public ShapePlayer<tokens::Path> {
public:
    using ShapePlayer::ShapePlayer;

protected:
    void buildPath(ScriptableVariable& values) override;
    void drawUnmarked(ScriptableVariable& values) override { buildPath(values); }
    void joinContextPath(ScriptableVariable& values) override;

private:
    void draw(const std::string& optionList);
};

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

// Groups the outlines of its shapes into one path, painted once at its end. The
// outlines are built there, so no path is open while the shapes in it play and a shape
// with paint tokens of its own can set them and paint on its own.
class Strokefillcontext : public ShapePlayer<tokens::Strokefillcontext> {
public:
    using ShapePlayer::ShapePlayer;
    void onEnd() override;
    void addMember(ShapePlayerBase& shape) { members_.push_back(&shape); }

protected:
    void buildPath(ScriptableVariable&) override {}

private:
    std::vector<ShapePlayerBase*> members_;  // in play order
};

}  // namespace players
