// An armature file (docs/formats/armature.md): its armatures built and their
// animations played a few frames.
#include "engine/core/ref.h"
#include "engine/media/armature.h"
#include "engine/render/sprite_frame.h"
#include "fuzz_support.h"

// Uses the bytes twice: parsed directly to learn the armature and animation names, and loaded by
// the manager under the file name so that Armature::create can find them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = "armature/fuzz.ExportJson";
    fuzz::writeInput(name, data, size);
    engine::ArmatureDataManager& manager = engine::ArmatureDataManager::getInstance();
    std::string error;
    std::optional<engine::Json> json = engine::parseJson(fuzz::text(data, size), &error);
    std::optional<engine::ArmatureFile> file;
    if (json) file = engine::parseArmatureFile(*json, &error);
    if (file && manager.addArmatureFileInfo(name)) {
        for (const auto& armature : file->armatures) {
            engine::RefPtr<engine::Armature> node(engine::Armature::create(armature->name));
            if (!node) continue;
            for (const auto& [animation, unused] : armature->animations) {
                node->getAnimation()->play(animation);
                // Three steps of 1/60 s, about 0.05 s of each animation.
                for (int i = 0; i < 3; ++i) node->update(1.0f / 60);
            }
        }
    }
    // Runs even when loading failed, because the next input comes in the same process under the
    // same name.
    manager.removeArmatureFileInfo(name);
    // No frame loop runs here to empty the pool, so autoreleased objects would pile up between
    // inputs.
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
