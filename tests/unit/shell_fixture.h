#pragma once
// A fresh profile store and a data folder of a test's own, both in a
// temporary folder removed afterwards; the search path and the shell's
// singletons are restored, so tests do not see one another's state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/store/store.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/res_path.h"
#include "shell/language.h"
#include "shell/res_string.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() /
                  ("tidepool-shell-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder / "data");
        ASSERT_TRUE(store().open((_folder / "profile.db").string()));
        _savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({(_folder / "data").string()});
        purgeSingletons();
    }
    void TearDown() override {
        purgeSingletons();
        engine::AutoreleasePool::getInstance().drain();
        store().close();
        engine::FileUtils::getInstance().setSearchPaths(_savedPaths);
        std::filesystem::remove_all(_folder);
    }

    static void purgeSingletons() {
        Audio::purge();
        ResPath::purge();
        ResString::purge();
        UserData::purgeUserData();
        setLanguage(Language::English);
    }
    static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
    static UserData& profile() { return *UserData::getInstance(); }

    // Writes a file of the test's data folder (found through the search path).
    void writeData(const std::string& name, const std::string& content) {
        std::filesystem::path path = _folder / "data" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    std::filesystem::path _folder;
    std::vector<std::string> _savedPaths;
};
