// A picture (PNG or JPEG) decoded through the engine's loader, and a font
// named by a data file opened through the search path and used to lay out a
// text: the first byte chooses which, the rest is the picture, or the font's
// name, a line break and the text.
#include "engine/render/font.h"
#include "engine/render/image_io.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::dataFolder();
    if (size == 0) return 0;
    std::string rest = fuzz::text(data + 1, size - 1);
    if (data[0] & 1) {
        engine::Image image;
        std::string error;
        (void)engine::decodeImage(rest, image, &error);
    } else {
        size_t line = rest.find('\n');
        std::string font = rest.substr(0, line);
        std::string text = line == std::string::npos ? "" : rest.substr(line + 1);
        (void)engine::layoutText(text, font, 1 + data[0] / 2 % 64, 200);
        engine::closeFonts();
    }
    return 0;
}
