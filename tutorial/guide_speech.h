#pragma once
// The speech panel "csb/Game3UI_YINDAO.csb": the tutorial overlay's texts and
// the first-time notices both speak through it, in the game's font, with an
// optional picture inside the text.
#include <string>

#include "model/types.h"
#include "engine/core/geometry.h"
#include "engine/ui/widget.h"
#include "tutorial/game_guide_data.h"

namespace guide {

constexpr const char* SPEECH_LAYOUT = "csb/Game3UI_YINDAO.csb";
constexpr const char* SPEECH_FONT = "Marker Felt";
constexpr float SPEECH_FONT_SIZE = 20;
// The label and the icon in the layout, by tag.
constexpr int SPEECH_TEXT_TAG = 3600;
constexpr int SPEECH_ICON_TAG = 3700;
constexpr const char* WORD_GAP = "_";

// What a script's text stands for: the strings table's text when it is one
// of the table's keys (both languages live there), else the text itself.
std::string textOf(const std::string& desc);

struct Speech {
    std::string text;  // as shown: blanks, not underscores
    GuideIcon icon;
    Point2 at = GameGuideData::DEFAULT_POS;
    engine::Size box = GameGuideData::DEFAULT_DIMEN;
    bool anyTouchHint = false;
    float fontSize = SPEECH_FONT_SIZE;
};

// Shows the panel of `layout` with `speech`, in place of what it said
// before; on a boss level the boss speaks.
void say(engine::Widget* layout, const Speech& speech, bool bossLevel);

// The widget of that name in a layout (the root itself included), or null.
engine::Widget* findWidget(engine::Widget* root, const char* name);

}  // namespace guide
