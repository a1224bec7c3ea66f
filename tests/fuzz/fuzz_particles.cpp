// A particle effect (docs/formats/particles.md) loaded as a node and run for
// a few frames.
#include "engine/core/ref.h"
#include "engine/render/particles.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = "effects/fuzz.plist";
    fuzz::writeInput(name, data, size);
    {
        engine::RefPtr<engine::ParticleSystem> effect(engine::ParticleSystem::create(name));
        if (effect) {
            for (int i = 0; i < 5; ++i) effect->update(1.0f / 60);
        }
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
