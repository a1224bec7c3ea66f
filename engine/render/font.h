#pragma once
// The fonts labels draw with: the system font names the game uses mapped to
// the fonts shipped under data/fonts/, a fallback for CJK text, and the
// layout of a text into lines of a box.
#include <string>
#include <vector>

#include "engine/core/geometry.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The shipped font file for a system font name ("arial", "Marker Felt";
// anything else: the default).
std::string fontFileForSystemFont(const std::string& name);
// The font file that renders the characters Latin fonts lack.
const char* getFallbackFontFile();

// An open font of a size, shared; null (reported as missing) when the file
// is missing or unreadable.
TTF_Font* openFont(const std::string& fontFile, int pixelSize);
// Closes every open font (shutdown, once no label is left); fonts opened
// later open afresh.
void closeFonts();

struct TextLayout {
    // The font every line is drawn with (valid until closeFonts; reopen it by
    // file and size after that).
    TTF_Font* font = nullptr;
    std::string fontFile;
    int pixelSize = 0;
    std::vector<std::string> lines;
    std::vector<int> lineWidths;
    int lineHeight = 0;
    Size size;  // of the laid-out text, before any box
};

// Breaks `text` at newlines and, when `maxWidth` > 0, between words (or
// anywhere within a word too long for a line, and between CJK characters).
// Text with characters the font lacks is laid out in the fallback font.
TextLayout layoutText(const std::string& text, const std::string& fontFile, int pixelSize, float maxWidth);

}  // namespace engine
