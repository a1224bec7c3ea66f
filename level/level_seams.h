#pragma once
// The layers the level scene and its popups open but that other parts of
// the game build: the physics collection layer, the tutorial overlay, the
// victory and defeat screens and the level entry popup. Each is made here
// through its factory once its header is in the tree; until then the seam
// answers null, logs one line, and the level goes on without it. Whoever
// lands one of these classes only needs this file to agree with its factory.
namespace engine {
class Node;
}

namespace level_seams {

// GamePhyLayer::create().
engine::Node* createPhysicsLayer();
// GameGuideLayer::create().
engine::Node* createGuideLayer();
// GameVictoryLayer::createWithStars(stars).
engine::Node* createVictoryLayer(int stars);
// GameDefeatLayer::create().
engine::Node* createDefeatLayer();
// PopLayerEnter::createWithLevel(level, mode).
engine::Node* createEnterPopup(int level, int mode);

}  // namespace level_seams
