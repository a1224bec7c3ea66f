// Checks the shipped strings table "strings.json" (docs/formats/strings.md)
// with the game's own reader:
//
//   tidepool_strings_check [--data DIR]...
//
// Every key has a text of its own, not empty, in every language the game
// speaks; and every text fits the box of the layout widget it is shown in,
// in every language: a Text widget with a box whose layout text is the
// English text of a key (or of one paragraph of it, for the pages that show
// a text's paragraphs in widgets of their own) is laid out in its font with
// each language's text, and that size is compared with the box. One line
// per problem; exit status 0 when all is clean, 1 when not, 2 for bad
// options.
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "tools/data_folders.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/render/font.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/text.h"
#include "popups/pop_layer_help_exit_about.h"
#include "shell/intro_scene.h"
#include "shell/res_path.h"
#include "shell/language.h"
#include "shell/res_string.h"

namespace {

constexpr const char* LAYOUT_FOLDER = "csb";

// The keys of the table that some language lacks, one line each.
int checkEveryKeyHasEveryLanguage(const ResString& strings) {
    int problems = 0;
    if (strings.getKeys().empty()) {
        std::printf("%s: no texts\n", ResString::FILE_NAME);
        ++problems;
    }
    for (Language language : LANGUAGES)
        for (const std::string& key : strings.getKeysMissing(language)) {
            std::printf("%s: \"%s\" has no \"%s\" text\n", ResString::FILE_NAME, key.c_str(),
                        getLanguageCode(language));
            ++problems;
        }
    return problems;
}

// The paragraphs of a text, as the pages that show them one a widget split it.
std::vector<std::string> paragraphsOf(const std::string& text) {
    return PopLayerHelpExitAbout::splitParagraphs(text, std::numeric_limits<size_t>::max());
}

// A text shown in a box: the key and which paragraph of it.
struct ShownText {
    std::string key;
    size_t paragraph = 0;
};

// The key whose English text (or one of its paragraphs) is `english`.
std::optional<ShownText> findShownText(const ResString& strings, const std::string& english) {
    if (english.empty()) return std::nullopt;
    for (const std::string& key : strings.getKeys()) {
        std::vector<std::string> parts = paragraphsOf(strings.get(key, Language::English));
        for (size_t k = 0; k < parts.size(); ++k)
            if (parts[k] == english) return ShownText{key, k};
    }
    return std::nullopt;
}

void collectTexts(engine::Node* node, std::vector<engine::Text*>& texts) {
    if (auto* text = dynamic_cast<engine::Text*>(node)) texts.push_back(text);
    for (engine::Node* child : node->getChildren()) collectTexts(child, texts);
}

// Every boxed text of the layout `file` in each language; one line for each
// that does not fit.
int checkTextsFitTheirBoxes(const ResString& strings, const std::string& file) {
    engine::RefPtr<engine::Widget> root(engine::LayoutLoader::getInstance()->createNode(file));
    if (!root) return 0;
    std::vector<engine::Text*> texts;
    collectTexts(root.get(), texts);
    int problems = 0;
    for (engine::Text* widget : texts) {
        engine::Size box = widget->getTextAreaSize();
        std::optional<ShownText> shown = findShownText(strings, widget->getString());
        if (box.width <= 0 || box.height <= 0 || !shown) continue;
        for (Language language : LANGUAGES) {
            std::vector<std::string> parts = paragraphsOf(strings.get(shown->key, language));
            std::string text = shown->paragraph < parts.size() ? parts[shown->paragraph] : "";
            engine::TextLayout layout = engine::layoutText(text, engine::fontFileForSystemFont(widget->getFontName()),
                                                           int(widget->getFontSize()), box.width);
            if (layout.size.width <= box.width && layout.size.height <= box.height) continue;
            std::printf("%s: %s (\"%s\", %s) needs %d x %d points, its box is %d x %d\n", file.c_str(),
                        widget->getName().c_str(), shown->key.c_str(), getLanguageCode(language),
                        int(layout.size.width), int(layout.size.height), int(box.width), int(box.height));
            ++problems;
        }
    }
    return problems;
}

std::vector<std::string> findLayouts() {
    std::set<std::string> names;
    for (const std::string& root : engine::FileUtils::getInstance().getSearchPaths()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / LAYOUT_FOLDER, error))
            if (entry.is_regular_file()) names.insert(std::string(LAYOUT_FOLDER) + "/" + entry.path().filename().string());
    }
    return {names.begin(), names.end()};
}

}  // namespace

int main(int argc, char** argv) {
    if (!useDataFolderOptions(argc, argv, "usage: tidepool_strings_check [--data DIR]...\n")) return 2;
    engine::setLogSink([](const std::string& line) { std::printf("%s\n", line.c_str()); });

    const ResString* strings = ResString::getInstance();
    int problems = strings ? checkEveryKeyHasEveryLanguage(*strings) : 1;
    if (strings) {
        // The sheets' and layouts' own lines are not this check's.
        engine::setLogSink([](const std::string&) {});
        const ResPath* paths = ResPath::getInstance();
        IntroScene::loadSharedSpriteSheets(paths ? paths->getPathCount() : 0);
        for (const std::string& file : findLayouts()) {
            problems += checkTextsFitTheirBoxes(*strings, file);
            engine::AutoreleasePool::getInstance().drain();
        }
        ResPath::purge();
    }
    // What the layouts and sheets left in the engine's caches goes with them.
    engine::LayoutLoader::purge();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AutoreleasePool::getInstance().drain();
    ResString::purge();
    return problems == 0 ? 0 : 1;
}
