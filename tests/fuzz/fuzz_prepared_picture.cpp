// A picture's prepared copy, read as the game reads one: its header, then
// the file opened against what the header says it stands for (so that most
// inputs pass that check) and read a strip of rows at a time, and read
// whole into a texture through the cache.
#include <algorithm>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/prepared_picture.h"
#include "engine/render/texture.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = fuzz::dataFolder();
    std::string bytes = fuzz::text(data, size);
    std::string path = fuzz::writeInput("copy.png.pixels", data, size);
    std::optional<engine::PreparedHeader> header = engine::readPreparedHeader(bytes, nullptr);
    if (!header) return 0;
    engine::PreparedPicture copy;
    if (copy.open(path, *header, nullptr)) {
        constexpr int STRIP_ROWS = 16;
        std::vector<uint8_t> strip(size_t(copy.getWidth()) * 4 * STRIP_ROWS);
        for (int y0 = 0; y0 < copy.getHeight(); y0 += STRIP_ROWS)
            if (!copy.readRows(y0, std::min(copy.getHeight(), y0 + STRIP_ROWS), strip.data(), nullptr)) break;
    }
    // Through a texture: a picture whose copy this is, by its header's claim
    // of its source's bytes (rarely true: then the picture is decoded).
    engine::setPreparedFolders({folder.string() + "/", folder.string()});
    static const uint8_t PICTURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    fuzz::writeInput("copy.png", PICTURE, sizeof PICTURE);
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    if (engine::Texture2D* texture = cache.addImage("copy.png")) (void)texture->getPixels();
    cache.removeAllTextures();
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
