#pragma once
// The tutorial overlay: a veil over the screen with holes where the player
// may touch, a finger that shows the move and a speech panel.
//
// NOT BUILT YET. Its one stand-in is tutorial/game_guide_layer.cpp: every
// opener gets null and the caller goes on without a tutorial. Whoever builds
// the overlay replaces both files.
namespace engine {
class Node;
}

class GameGuideLayer {
public:
    // The tutorial of the level being played.
    static engine::Node* create();
    // The tutorial numbered `guideId` (a prop tutorial of the entry popup, a
    // world-map tutorial).
    static engine::Node* create(int guideId);
};
