// The cost of the profile store's durable writes: one key, a group of keys
// as a victory writes them, a read, and a checkpoint after a write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"

namespace {

using engine::KeyValueStore;

constexpr int kGroupSize = 20;

// A fresh store in a folder of its own for one benchmark run.
class ScratchStore {
public:
    ScratchStore() {
        char pattern[] = "/tmp/tidepool_store_bench_XXXXXX";
        _dir = mkdtemp(pattern) ? pattern : "";
        engine::setLogEnabled(false);
        KeyValueStore::getInstance().open(_dir + "/profile.db");
        engine::setLogEnabled(true);
    }
    ~ScratchStore() {
        KeyValueStore::getInstance().close();
        std::error_code ignored;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ignored);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;
    bool ok() const { return KeyValueStore::getInstance().isPersistent(); }

private:
    std::string _dir;
};

void BM_StoreDurableWrite(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.ok()) return state.SkipWithError("no store");
    KeyValueStore& store = KeyValueStore::getInstance();
    int value = 0;
    for (auto _ : state) store.setInt("coin", ++value);
}
BENCHMARK(BM_StoreDurableWrite);

void BM_StoreAtomicGroup(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.ok()) return state.SkipWithError("no store");
    KeyValueStore& store = KeyValueStore::getInstance();
    std::string keys[kGroupSize];
    for (int i = 0; i < kGroupSize; ++i) keys[i] = "assessment_lv_" + std::to_string(i);
    int value = 0;
    for (auto _ : state) {
        ++value;
        store.atomically([&] {
            for (const std::string& key : keys) store.setInt(key, value);
        });
    }
    state.SetItemsProcessed(state.iterations() * kGroupSize);
}
BENCHMARK(BM_StoreAtomicGroup);

void BM_StoreRead(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.ok()) return state.SkipWithError("no store");
    KeyValueStore& store = KeyValueStore::getInstance();
    store.setInt("coin", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("coin", 0));
}
BENCHMARK(BM_StoreRead);

// The power-safe point: a write followed by a checkpoint synced to storage.
void BM_StoreWriteAndFlush(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.ok()) return state.SkipWithError("no store");
    KeyValueStore& store = KeyValueStore::getInstance();
    int value = 0;
    for (auto _ : state) {
        store.setInt("hp", ++value);
        store.flush();
    }
}
BENCHMARK(BM_StoreWriteAndFlush);

}  // namespace
