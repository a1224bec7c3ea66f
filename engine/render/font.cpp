/*
 * Opens fonts through SDL_ttf and breaks text into measured lines. layoutText picks a font, cuts
 * the text at newlines and gives each paragraph to wrapParagraph, which fits the pieces from
 * splitBreakable into the width. Open fonts are shared in one map keyed by file and pixel size.
 * closeFonts closes them all, so a font pointer in an earlier TextLayout must not be used after
 * it.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr const char* DEFAULT_FONT = "fonts/DejaVuSans.ttf";
constexpr const char* BOLD_FONT = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* CJK_FONT = "fonts/wqy-microhei.ttc";

// Decodes one UTF-8 character at `i`, advancing it; malformed bytes read as
// U+FFFD one byte at a time, so hostile text cannot stall the layout.
uint32_t nextCodepoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The leading bits give the number of bytes that follow: 110 one, 1110 two, 11110 three. A
    // stray continuation byte gets -1.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Checked before the following bytes are read, so a character cut off at the end of the text
    // is not read past it.
    if (extra < 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte, then six from each following byte: E4 B8 AD gives
    // 4, then 0x138, then 0x4E2D.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + size_t(k)) & 0xC0) != 0x80) {
            // Skips only the lead byte, so the byte that broke the sequence can still start a
            // character of its own.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + size_t(k)) & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

// CJK characters may break a line on either side.
bool isCJK(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

int measure(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    // Text that cannot be measured counts as width 0 and therefore as fitting.
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

bool fontHasAll(TTF_Font* font, const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = nextCodepoint(text, i);
        // Control characters are passed over: the text still holds its newlines here, and those
        // need no glyph.
        if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

// Pieces that stay together on a line: a word with the spaces before it, or
// one CJK character.
std::vector<std::string> splitBreakable(const std::string& paragraph) {
    std::vector<std::string> pieces;
    std::string current;
    bool inWord = false;
    for (size_t i = 0; i < paragraph.size();) {
        size_t start = i;
        uint32_t cp = nextCodepoint(paragraph, i);
        std::string ch = paragraph.substr(start, i - start);
        if (isCJK(cp)) {
            current += ch;
            pieces.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before reuse.
            current.clear();
            inWord = false;
        } else if (cp == ' ') {
            // A space ends the word and opens the next piece: "ab  cd" becomes "ab" and "  cd".
            if (inWord) {
                pieces.push_back(std::move(current));
                current.clear();
                inWord = false;
            }
            current += ch;
        } else {
            current += ch;
            inWord = true;
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

void wrapParagraph(TTF_Font* font, const std::string& paragraph, float maxWidth, std::vector<std::string>& lines) {
    // A width of 0 or less turns wrapping off. An empty paragraph measures 0 and becomes one empty
    // line, which keeps blank lines in the text.
    if (maxWidth <= 0 || measure(font, paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line;
    auto pushLine = [&]() {
        size_t end = line.find_last_not_of(' ');
        lines.push_back(end == std::string::npos ? "" : line.substr(0, end + 1));
        line.clear();
    };
    for (std::string piece : splitBreakable(paragraph)) {
        // Measures the joined text, because with kerning its width need not be the sum of its
        // parts.
        if (measure(font, line + piece) <= maxWidth) {
            line += piece;
            continue;
        }
        // At a break the spaces leading the piece are dropped; those at the start of the paragraph
        // stay as indentation.
        if (!line.empty()) {
            pushLine();
            size_t first = piece.find_first_not_of(' ');
            piece = first == std::string::npos ? "" : piece.substr(first);
        }
        // A piece wider than the box is cut between characters.
        for (size_t i = 0; i < piece.size();) {
            size_t start = i;
            nextCodepoint(piece, i);
            std::string ch = piece.substr(start, i - start);
            // The test for an empty line lets a character wider than the box have a line of its
            // own, with no empty line before it.
            if (!line.empty() && measure(font, line + ch) > maxWidth) pushLine();
            line += ch;
        }
    }
    if (!line.empty()) pushLine();
}
}  // namespace

std::string fontFileForSystemFont(const std::string& name) {
    if (name == "Marker Felt") return BOLD_FONT;
    return DEFAULT_FONT;
}

const char* getFallbackFontFile() { return CJK_FONT; }

namespace {
// Every font opened so far, by file and size (null: the file is missing).
// What is still open at exit is closed then, so that leak checks of runs
// that never call closeFonts see every allocation of the font library freed.
struct OpenFonts : std::map<std::pair<std::string, int>, TTF_Font*> {
    // Runs at exit for the static in openFonts; after closeFonts it finds the map empty.
    ~OpenFonts() { closeAll(); }
    void closeAll() {
        for (auto& entry : *this)
            if (entry.second) TTF_CloseFont(entry.second);
        // Forgets the closed pointers, so openFont cannot return one. The library is shut down
        // only after its fonts are closed.
        clear();
        if (TTF_WasInit()) TTF_Quit();
    }
};
OpenFonts& openFonts() {
    static OpenFonts fonts;
    return fonts;
}
}  // namespace

TTF_Font* openFont(const std::string& fontFile, int pixelSize) {
    auto& fonts = openFonts();
    // Checked on each call, so opening a font after closeFonts starts the library again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("fonts: %s", TTF_GetError());
        return nullptr;
    }
    // Clamped before the key is made, so sizes 0 and 1 share one entry.
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_pair(fontFile, pixelSize);
    auto it = fonts.find(key);
    // May return a stored null: a font that failed to open is neither tried nor reported again
    // until closeFonts.
    if (it != fonts.end()) return it->second;
    std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) reportMissingResource(fontFile);
    fonts[key] = font;
    return font;
}

void closeFonts() { openFonts().closeAll(); }

TextLayout layoutText(const std::string& text, const std::string& fontFile, int pixelSize, float maxWidth) {
    TextLayout layout;
    TTF_Font* font = openFont(fontFile, pixelSize);
    layout.fontFile = fontFile;
    // One missing glyph moves the whole text to the fallback font; fonts are not mixed. If the
    // fallback cannot be opened, the first font stays in use.
    if (!font || !fontHasAll(font, text)) {
        if (TTF_Font* fallback = openFont(CJK_FONT, pixelSize)) {
            font = fallback;
            layout.fontFile = CJK_FONT;
        }
    }
    if (!font) return layout;
    layout.font = font;
    layout.pixelSize = pixelSize;
    layout.lineHeight = TTF_FontLineSkip(font);
    size_t start = 0;
    // "a\n\nb" gives the lines "a", "" and "b"; a newline at the end adds an empty last line.
    while (true) {
        size_t end = text.find('\n', start);
        wrapParagraph(font, text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                      maxWidth, layout.lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    int widest = 0;
    // Runs after wrapping, so `lineWidths` matches `lines` index by index and excludes spaces
    // trimmed at breaks.
    for (const std::string& line : layout.lines) {
        layout.lineWidths.push_back(measure(font, line));
        widest = std::max(widest, layout.lineWidths.back());
    }
    layout.size = {float(widest), float(layout.lineHeight * int(layout.lines.size()))};
    return layout;
}

}  // namespace engine
