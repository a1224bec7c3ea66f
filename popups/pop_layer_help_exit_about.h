#pragma once
// A static page over the map: how to play, or about the game. Its only
// control is the popup's own close button.
//
// The page's texts come from "strings.json" ("help_title" and "help_text",
// "about_title" and "about_text"), so every text the player reads lives in
// one file: the title goes into the layout's title text and the body's
// paragraphs (split at blank lines) into its numbered paragraph texts, in
// order. A key that "strings.json" lacks leaves the layout's own text in
// place; paragraphs beyond the layout's last paragraph text join that one,
// so no text is ever dropped.
#include <string>
#include <vector>

#include "ui/pop_base_layer.h"

class PopLayerHelpExitAbout : public PopBaseLayer {
public:
    enum class Page { Help = 0, About = 1 };

    static constexpr const char* HELP_LAYOUT = "Game3UI_HELP.csb";
    static constexpr const char* ABOUT_LAYOUT = "Game3UI_GUANYU.csb";
    static constexpr const char* TITLE_TEXT = "Text_biaoti";
    // Paragraph k (from 1) of the body goes into "Text_duanluo<k>".
    static constexpr const char* PARAGRAPH_TEXT_PREFIX = "Text_duanluo";
    static constexpr uint8_t BACKDROP_OPACITY = 125;

    static PopLayerHelpExitAbout* createWithPage(Page page);
    bool initWithPage(Page page);

    static const char* getPageLayout(Page page);
    // The text's paragraphs (parted by blank lines) shared among `slots`
    // slots: one each, the rest joined into the last slot.
    static std::vector<std::string> splitParagraphs(const std::string& text, size_t slots);

    Page getPage() const { return _page; }

private:
    PopLayerHelpExitAbout() = default;
    void fillTexts();

    Page _page = Page::Help;
};
