#pragma once
// The first time something happens to a player, one line in the speech
// panel says so: the board's first grey phase, a zombie's first bite, the
// zacs' first run from their home, the first time a gate stops the player.
// Each is shown once per profile (the profile keeps it as seen) and leaves
// by itself; it never takes a touch.
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/widget.h"

class FirstNotice : public engine::Node {
public:
    // Each notice is the key of its line in the strings table and of its
    // mark in the profile.
    static constexpr const char* GREY = "notice_grey";
    static constexpr const char* BITE = "notice_bite";
    static constexpr const char* ZAC_AWAY = "notice_zac";
    static constexpr const char* GATE = "notice_gate";
    // When a notice shows, "event_" + its key is sent ("event_notice_grey").
    static constexpr float SHOWN_FOR = 3.5f;
    static constexpr int Z = 900;

    // Shows `notice` over `parent` unless this player has seen it; marks it
    // seen. Null when it is not shown.
    static FirstNotice* offer(engine::Node* parent, const char* notice);

    const std::string& getNotice() const { return _notice; }

private:
    FirstNotice() = default;
    bool init(const char* notice);

    std::string _notice;
};
