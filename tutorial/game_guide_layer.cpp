// Stand-in for the tutorial overlay until it is built: no opener gets one.
#include "tutorial/game_guide_layer.h"

#include "engine/core/log.h"

engine::Node* GameGuideLayer::create() { return create(0); }

engine::Node* GameGuideLayer::create(int guideId) {
    engine::log("GameGuideLayer %d: the tutorial overlay is not built yet", guideId);
    return nullptr;
}
