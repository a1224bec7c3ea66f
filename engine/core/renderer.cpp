#include "engine/core/renderer.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

bool Renderer::deferForGlobalZ(Node* node, const AffineTransform& parentTransform) {
    if (node == _drawingDeferred) return false;
    _deferred.push_back({node, parentTransform, unsigned(_deferred.size())});
    return true;
}

void Renderer::drawDeferredNodes() {
    // Subtrees drawn here may defer nodes of their own; those join the next
    // round, so every deferred node is drawn exactly once.
    while (!_deferred.empty()) {
        _drawing.swap(_deferred);
        std::sort(_drawing.begin(), _drawing.end(), [](const Deferred& a, const Deferred& b) {
            float za = a.node->getGlobalZOrder(), zb = b.node->getGlobalZOrder();
            return za != zb ? za < zb : a.sequence < b.sequence;
        });
        for (const Deferred& d : _drawing) {
            _drawingDeferred = d.node;
            d.node->visit(*this, d.parentTransform);
        }
        _drawingDeferred = nullptr;
        _drawing.clear();
    }
}

}  // namespace engine
