/*
 * Fills a static text page from string keys. The page chooses a layout and a pair of keys; once
 * the base popup has loaded that layout, fillTexts finds its title and numbered paragraph widgets
 * and splits the body to suit their count. The widgets are therefore counted before the body is
 * looked up, and the layout, not the text, decides how many paragraphs stand apart.
 */
#include "popups/pop_layer_help_exit_about.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "shell/res_string.h"

namespace {

constexpr const char* PARAGRAPH_BREAK = "\n\n";

struct PageTexts {
    const char* title;
    const char* body;
};

PageTexts getPageTexts(PopLayerHelpExitAbout::Page page) {
    if (page == PopLayerHelpExitAbout::Page::About) return {"about_title", "about_text"};
    return {"help_title", "help_text"};
}

// The text of `key`, or nothing when "strings.json" does not have it.
bool lookUp(const char* key, std::string& text) {
    // A missing key still overwrites `text`, with the RES_MISSING marker, so callers may use it
    // only after a true result.
    text = ResString::getInstance()->get(key);
    return text != RES_MISSING;
}

}  // namespace

PopLayerHelpExitAbout* PopLayerHelpExitAbout::createWithPage(Page page) {
    auto* popup = new PopLayerHelpExitAbout();
    return engine::finishCreate(popup, popup->initWithPage(page));
}

const char* PopLayerHelpExitAbout::getPageLayout(Page page) {
    return page == Page::About ? ABOUT_LAYOUT : HELP_LAYOUT;
}

bool PopLayerHelpExitAbout::initWithPage(Page page) {
    // The layouts bring their own enter and exit animations; these types
    // only serve a layout that has none.
    if (!PopBaseLayer::init(getPageLayout(page), PopLayerEnterActionType::PopInPlace,
                            PopLayerExitActionType::ShrinkInPlace, true, {0, 0, 0, BACKDROP_OPACITY}))
        return false;
    engine::log("PopLayerHelpExitAbout::initWithPage %d", int(page));
    _page = page;
    fillTexts();
    return true;
}

// With two slots, "A\n\nB\n\nC" gives "A" and "B\n\nC".
std::vector<std::string> PopLayerHelpExitAbout::splitParagraphs(const std::string& text, size_t slots) {
    const std::string paragraphBreak = PARAGRAPH_BREAK;
    std::vector<std::string> parts;
    size_t start = 0;
    while (slots > 0 && start < text.size()) {
        // Without a further break, find returns npos, which min turns into the text's length;
        // start then lands past the end and the loop stops.
        size_t end = std::min(text.find(paragraphBreak, start), text.size());
        std::string part = text.substr(start, end - start);
        // Only a text that opens with a break gives an empty part, as the skip below leaves every
        // later start on something other than a newline.
        if (part.empty()) {
        } else if (parts.size() < slots) {
            parts.push_back(part);
        } else {
            parts.back() += paragraphBreak + part;
        }
        // More than one blank line parts paragraphs just the same.
        start = end + paragraphBreak.size();
        while (start < text.size() && text[start] == '\n') ++start;
    }
    return parts;
}

void PopLayerHelpExitAbout::fillTexts() {
    PageTexts keys = getPageTexts(_page);
    std::string text;
    if (auto* title = dynamic_cast<engine::Text*>(widget(TITLE_TEXT)); title && lookUp(keys.title, text))
        title->setString(text);
    std::vector<engine::Text*> slots;
    for (int k = 1;; ++k) {
        // The numbering must have no gap: the first number without a Text widget ends the search.
        auto* slot = dynamic_cast<engine::Text*>(widget(PARAGRAPH_TEXT_PREFIX + std::to_string(k)));
        if (!slot) break;
        slots.push_back(slot);
    }
    if (slots.empty() || !lookUp(keys.body, text)) return;
    std::vector<std::string> paragraphs = splitParagraphs(text, slots.size());
    // Slots beyond the last paragraph are emptied, so the layout's own text does not show under a
    // shorter body.
    for (size_t k = 0; k < slots.size(); ++k) slots[k]->setString(k < paragraphs.size() ? paragraphs[k] : "");
}
