// The profile store opened from arbitrary bytes: read whole as `dump
// profile` does, written to, and closed; a damaged file is set aside.
#include <filesystem>

#include "engine/store/store.h"
#include "engine/harness/dumps.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::path folder = fuzz::dataFolder() / "profile";
    std::filesystem::remove_all(folder);
    std::string path = fuzz::writeInput("profile/profile.db", data, size);
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.open(path);
    (void)engine::formatDump(engine::dumpProfile(store));
    (void)store.getInt("coin", 0);
    (void)store.getString("wx_nickname", " ");
    store.atomically([&] {
        store.setInt("coin", store.getInt("coin", 0) + 1);
        store.setString("wx_nickname", "fuzz");
    });
    store.close();
    return 0;
}
