// A sprite sheet's plist (docs/formats/sprite-sheet.md), its frames added
// to the cache over one of the shipped pictures, and then removed.
#include "engine/core/plist.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_frame.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = "sheets/fuzz.plist";
    fuzz::writeInput(name, data, size);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile(name, "sheets/board.png");
    cache.removeSpriteFramesFromFile(name);
    engine::AutoreleasePool::getInstance().drain();
    std::string error;
    (void)engine::parsePlist(fuzz::text(data, size), &error);
    return 0;
}
