#pragma once
// The reward bubbles over the world map: twelve bubbles (one of each kind,
// then four more empty ones) wait idle; every 6 s an empty one floats up,
// and with a chance of 2 in 100 a random idle reward bubble goes with it.
// Popping a reward bubble pays its reward into the profile and flies its
// icon to the counter it feeds.
#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "pieces/bubble.h"

class LevelOverstory : public engine::Layer {
public:
    static constexpr float LAUNCH_INTERVAL = 6.0f;
    // Out of 100 draws, this many also launch a reward bubble.
    static constexpr int REWARD_CHANCE = 2;
    static constexpr int DRAW_RANGE = 100;
    static constexpr int LAUNCHED_Z = 10;

    static LevelOverstory* create();
    bool init() override;

    void updateRunBubble(float dt);
    // Launches the first idle empty bubble; false when all are out.
    bool isCreateNone();
    // Launches a random idle reward bubble; false when all are out.
    bool isCreateNoNone();
    void onEventBubble(engine::EventCustom* event);
    void startDone(engine::Node* icon);

    const engine::RefVector<Bubble>& getBubbles() const { return _bubbles; }
    // Where the icon of a popped bubble of that kind flies; (0, 0) for none.
    static engine::Vec2 getRewardTarget(Bubble_Type kind);
    // Pays the reward of a popped bubble of that kind into the profile.
    static void grantReward(Bubble_Type kind);

private:
    LevelOverstory() = default;
    void launch(Bubble* bubble);

    engine::RefVector<Bubble> _bubbles;
};
