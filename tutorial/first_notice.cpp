/*
 * Shows one speech line per notice and profile: the offer checks and sets the profile's mark,
 * builds the node, attaches it and announces it with an event. The node then waits, fades and
 * removes itself, so a caller has nothing to clean up and must not use the returned pointer after
 * that.
 */
#include "tutorial/first_notice.h"

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/ui/layout_loader.h"
#include "profile/user_data.h"
#include "shell/res_string.h"
#include "tutorial/guide_speech.h"

using namespace engine;

namespace {

constexpr float FADE = 0.5f;
constexpr const char* EVENT_PREFIX = "event_";

// The panel only shows: every touch goes on to what lies below.
void letTouchesThrough(Node* node) {
    if (auto* widget = dynamic_cast<Widget*>(node)) widget->setTouchEnabled(false);
    for (Node* child : node->getChildren()) letTouchesThrough(child);
}

}  // namespace

FirstNotice* FirstNotice::offer(Node* parent, const char* notice) {
    UserData* profile = UserData::getInstance();
    if (!parent || !profile || profile->isNoticeSeen(notice)) return nullptr;
    // Marked before the node is built, so a second offer of the same key returns null even while
    // the first is still on screen.
    profile->setNoticeSeen(notice);
    auto* shown = new FirstNotice();
    if (!finishCreate(shown, shown->init(notice))) return nullptr;
    parent->addChild(shown, Z);
    EventDispatcher::getInstance().dispatchCustomEvent(EVENT_PREFIX + shown->_notice, shown);
    return shown;
}

bool FirstNotice::init(const char* notice) {
    if (!Node::init()) return false;
    _notice = notice;
    // The fade runs on this node; cascading carries it down to the panel.
    setCascadeOpacityEnabled(true);
    LoadedLayout speech = LayoutLoader::getInstance()->load(guide::SPEECH_LAYOUT, false);
    if (!speech.root) return true;
    Widget* panel = speech.root.get();
    addChild(panel);
    letTouchesThrough(panel);
    guide::Speech line;
    line.text = guide::textOf(notice);
    guide::say(panel, line, false);
    runAction(Sequence::create(DelayTime::create(SHOWN_FOR), FadeOut::create(FADE), RemoveSelf::create()));
    return true;
}
