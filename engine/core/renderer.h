#pragma once
// What the scene graph draws through. The GL renderer implements it; tests
// may use a recording one (every drawing call has a do-nothing default, so a
// recorder overrides only what it looks at).
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Node;
class Texture2D;

// What a renderer keeps of a still layer between frames (see beginLayer).
class LayerPicture {
public:
    virtual ~LayerPicture() = default;
};

// How a textured quad's texels become colours.
enum class ShaderState {
    NORMAL,  // texel times vertex colour
    GREY,    // the texel's luminance (same alpha) times vertex colour
};

enum class BlendMode {
    ALPHA,     // ordinary "over" compositing
    ADDITIVE,  // light adds up (glows, sparks)
};

// One corner of a quad, in the drawing space of the current frame (design
// points). The colour is straight (not premultiplied): the displayed colour
// and opacity of the node.
struct QuadVertex {
    Vec2 position;
    Vec2 texCoord;  // 0..1, v = 0 at the top row of the picture
    Color4B color;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex bl, br, tl, tr;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Called after beginFrame by a recorder that records the frame again when
    // asked: the renderer may then set the frame aside at its end, once it
    // has made ready what the frame lacked (pictures to decode), and say so
    // through needsFrameAgain.
    virtual void offerFrameAgain() {}
    virtual bool needsFrameAgain() { return false; }
    // Whether the frame drawn last still stands as it was drawn, so that a
    // scene unchanged since can repeat it through repeatFrame instead of
    // recording it again. A renderer that keeps nothing says no.
    virtual bool canRepeatFrame() const { return false; }
    // This frame is the one drawn last: nothing is recorded or drawn.
    virtual void repeatFrame() {}
    // A rectangle of `size` at the origin of `transform`'s space.
    virtual void drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color) = 0;
    // Textured quads; consecutive calls with the same texture, shader and
    // blend are drawn together.
    virtual void drawQuads(Texture2D*, const Quad*, size_t, ShaderState = ShaderState::NORMAL,
                           BlendMode = BlendMode::ALPHA) {}

    // Clipping by a stencil: what is drawn between beginClipStencil and
    // beginClipContent forms the stencil (texels of alpha not above
    // `alphaThreshold` are left out; 1 or more takes whole quads); what is
    // drawn from beginClipContent to endClip shows only inside it (outside it
    // when inverted). Clips nest; an inner clip shows only inside the outer.
    virtual void beginClipStencil(float /*alphaThreshold*/) {}
    virtual void beginClipContent(bool /*inverted*/) {}
    virtual void endClip() {}

    // A still layer: what is drawn between beginLayer and endLayer may be
    // kept as one picture (in `picture`, the layer's own) and drawn as that,
    // drawn again only when what it draws changes. A renderer that keeps
    // none draws it as it comes.
    virtual void beginLayer() {}
    virtual void endLayer(std::unique_ptr<LayerPicture>& /*picture*/) {}

    // Global z order: a node of non-zero global z is not drawn where the
    // scene graph meets it but in a later pass, above every node of a lower
    // global z, in the order of its global z (ties in scene-graph order).
    // Node::visit asks; true means "deferred, skip it now".
    bool deferForGlobalZ(Node* node, const AffineTransform& parentTransform);
    // Draws the deferred nodes (and any their subtrees defer in turn).
    void drawDeferredNodes();

private:
    struct Deferred {
        Node* node;
        AffineTransform parentTransform;
        unsigned sequence;  // scene-graph order, for ties (sorting in place allocates nothing)
    };
    // Both keep their capacity from frame to frame.
    std::vector<Deferred> _deferred, _drawing;
    Node* _drawingDeferred = nullptr;
};

}  // namespace engine
