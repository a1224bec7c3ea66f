#pragma once
// A node whose children show only where its stencil (a subtree of nodes)
// draws, or only where it does not when inverted.
#include "engine/core/node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool init() override;

    // The stencil is drawn in this node's space and lives and dies with the
    // clipping node (it is entered and left with it) but is not a child.
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }
    void setInverted(bool inverted) { setDrawn(_inverted, inverted); }
    bool isInverted() const { return _inverted; }
    // Stencil texels of alpha not above the threshold leave holes; 1 (the
    // default) takes the stencil's quads whole.
    void setAlphaThreshold(float threshold) { setDrawn(_alphaThreshold, threshold); }
    float getAlphaThreshold() const { return _alphaThreshold; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode() = default;
    RefPtr<Node> _stencil;
    bool _inverted = false;
    float _alphaThreshold = 1;
};

}  // namespace engine
