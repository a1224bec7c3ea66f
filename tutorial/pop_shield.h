#pragma once
// The world map's touch shield, the top layer of the map scene. It hosts the
// world-map tutorial overlay and, while it blocks, claims every touch so that
// nothing under it (the map, its menu) reacts: the map scene blocks it when
// it comes back from a level, and it lets touches through again once a level
// is offered ("go_next_level_game"). A tutorial may block it again
// ("re_guide_level_map") or open over it ("add_guide_level_map").
#include "engine/core/event.h"
#include "engine/core/scene.h"

class PopShield : public engine::Layer {
public:
    static constexpr const char* EVENT_PASS = "go_next_level_game";
    static constexpr const char* EVENT_BLOCK = "re_guide_level_map";
    static constexpr const char* EVENT_ADD_GUIDE = "add_guide_level_map";
    // Tag and z-order of the tutorial overlay it hosts.
    static constexpr int GUIDE_TAG = 10004;
    static constexpr float GUIDE_DELAY = 0.1f;

    static PopShield* create();
    bool init() override;

    // True lets touches through; false claims every touch.
    void SetIsTouch(bool pass) { _pass = pass; }
    bool IsTouch() const { return _pass; }
    void SetIsTouchTrue(engine::EventCustom* event);
    void removeGuide(engine::EventCustom* event);
    // Opens the world-map tutorial of the event's guide id.
    void AddGuide(engine::EventCustom* event);

private:
    PopShield() = default;
    void listen(const char* name, void (PopShield::*handler)(engine::EventCustom*));

    bool _pass = true;
};
