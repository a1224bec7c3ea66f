// The tutorial script "game/game_guide.txt", and every entry it lists read
// into the working record, with each sub-mode of a sequence.
#include "fuzz_support.h"
#include "tutorial/game_guide_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeInput(GameGuideData::FILE_NAME, data, size);
    GameGuideData::purgeData();
    GameGuideData* guide = GameGuideData::getInstance();
    for (int id : {1, 2, 3, 1001, 1011, 10007, -1, 0}) {
        guide->readGuide(id);
        for (int i = 0; i < 8 && !guide->getCurMultiModes().empty(); ++i) {
            guide->ReadMoveModeFModes();
            guide->ReadTargetModeFModes();
            guide->ReadHouOuTalk();
            ++guide->modeIndex;
        }
        for (int g = -1; g <= GameGuideData::MAX_GROUPS; ++g)
            for (int c = -1; c <= GameGuideData::MAX_GROUP_CELLS; ++c) (void)guide->getGuideCell(g, c);
    }
    GameGuideData::purgeData();
    return 0;
}
