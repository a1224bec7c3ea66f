// A UI layout (docs/formats/layout.md) built into widgets with its
// timeline, played a little, and checked as the layout checker does.
#include "engine/core/director.h"
#include "engine/core/ref.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "engine/core/node.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = "csb/fuzz.csb";
    fuzz::writeInput(name, data, size);
    // Each input has the same name, so anything the loader kept from an earlier one must go before
    // the load.
    engine::LayoutLoader::purge();
    {
        // The inner scope ends the layout's life before the check and the final purge.
        engine::LoadedLayout layout = engine::LayoutLoader::getInstance()->load(name, true);
        if (layout.root && layout.timeline) {
            layout.root->runAction(layout.timeline.get());
            for (const auto& animation : layout.timeline->getAnimations()) {
                layout.timeline->play(animation.name, true);
                // Stepped by hand, as no director loop runs: three steps of 1/30 s, about 0.1 s of
                // each animation.
                for (int i = 0; i < 3; ++i) layout.timeline->step(1.0 / 30);
            }
            // Takes the timeline off the root before both are let go.
            layout.root->stopAllActions();
        }
    }
    (void)engine::LayoutLoader::check(name, false);
    engine::LayoutLoader::purge();
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
