/*
 * Draws the children between beginLayer and endLayer, passing the same _picture on every visit so
 * the renderer can keep it between frames; an invisible layer leaves it untouched.
 */
#include "engine/render/still_layer.h"

namespace engine {

StillLayer* StillLayer::create() {
    auto* layer = new StillLayer();
    return finishCreate(layer, layer->init());
}

StillLayer::~StillLayer() = default;

void StillLayer::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    renderer.beginLayer();
    visitChildren(renderer, transform, true);
    renderer.endLayer(_picture);
}

}  // namespace engine
