/*
 * Draws a node's children through a stencil subtree. As the stencil is not a child, the lifecycle
 * overrides pass each event on to it, and visit draws it as the clip shape before the children.
 */
#include "engine/render/clipping.h"

#include "engine/core/renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    bool ok = c->init();
    if (ok) c->setStencil(stencil);
    return finishCreate(c, ok);
}

ClippingNode::~ClippingNode() = default;

bool ClippingNode::init() { return true; }

void ClippingNode::setStencil(Node* stencil) {
    if (_stencil.get() == stencil) return;
    markChanged();
    // While running, the old stencil must exit before the assignment drops this node's reference
    // to it. Off stage neither block runs, and onEnter brings the stencil in later.
    if (_stencil && _running) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    if (_stencil && _running) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!_visible) return;
    if (_globalZOrder != 0 && renderer.deferForGlobalZ(this, parentTransform)) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    // No stencil clips nothing away (or, inverted, everything).
    if (!_stencil) {
        if (!_inverted) visitChildren(renderer, transform, true);
        return;
    }
    // These calls must stay paired: a return before endClip would leave this clip level open over
    // whatever is drawn next.
    renderer.beginClipStencil(_alphaThreshold);
    _stencil->visit(renderer, transform);
    renderer.beginClipContent(_inverted);
    visitChildren(renderer, transform, true);
    renderer.endClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // Leaving mirrors entering: the stencil goes before the node, having come in after it.
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

}  // namespace engine
