// The texts "strings.json" and the sprite-sheet list "respath.json": the
// first byte chooses which file the rest is.
#include "fuzz_support.h"
#include "shell/res_path.h"
#include "shell/res_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The lowest bit decides: 0x31 feeds the rest to the path list, 0x30 to the texts.
    bool paths = data[0] & 1;
    fuzz::writeInput(paths ? ResPath::FILE_NAME : ResString::FILE_NAME, data + 1, size - 1);
    if (paths) {
        // The instance outlives a run, so without this purge the previous input's list would be
        // questioned instead of the file just written.
        ResPath::purge();
        // Asks one index below the range and one past it; the cap of 64 keeps a huge array from
        // slowing the run.
        if (const ResPath* list = ResPath::getInstance())
            for (int i = -1; i <= list->getPathCount() && i < 64; ++i) (void)list->getPathByIdx(i);
        ResPath::purge();
    } else {
        ResString::purge();
        if (const ResString* strings = ResString::getInstance()) {
            for (const char* key : {"nots_gold", "nots_assessment", "nots_num", "nots_1", ""})
                for (Language language : LANGUAGES) (void)strings->get(key, language);
            for (Language language : LANGUAGES) (void)strings->getKeysMissing(language);
        }
        ResString::purge();
    }
    return 0;
}
