/*
 * Reads the sprite-sheet list once, on the first getInstance, and answers lookups by index from
 * memory. A missing or malformed file still gives a usable object, with a count of 0 and
 * RES_MISSING for every index. After purge the next getInstance reads the file again.
 */
#include "shell/res_path.h"

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "shell/res_string.h"

namespace {
ResPath* s_instance = nullptr;
}

ResPath* ResPath::getInstance() {
    if (!s_instance) {
        auto* paths = new ResPath();
        if (!paths->init()) {
            delete paths;
            return nullptr;
        }
        s_instance = paths;
    }
    return s_instance;
}

void ResPath::purge() {
    if (!s_instance) return;
    s_instance->release();
    s_instance = nullptr;
}

bool ResPath::init() {
    auto text = engine::FileUtils::getInstance().getStringFromFile(FILE_NAME);
    if (!text) {
        engine::reportMissingResource(FILE_NAME);
        return true;
    }
    std::string error;
    auto parsed = engine::parseJson(*text, &error);
    const engine::Json* list = parsed && parsed->is_object() && parsed->contains("path") ? &(*parsed)["path"] : nullptr;
    if (!list || !list->is_array()) {
        engine::log("ResPath: %s has no \"path\" array (%s); no sprite sheet is preloaded", FILE_NAME,
                    parsed ? "wrong shape" : error.c_str());
        return true;
    }
    // Counts the dropped elements too, while _paths closes up over them: for ["a", 5, "b"] the
    // count is 3, index 0 gives "a", 1 gives "b" and 2 gives RES_MISSING.
    _count = int(list->size());
    // A path that would leave the data folders is dropped like an element
    // that is not a string: its index answers "temp".
    size_t refused = 0;
    for (const auto& element : *list) {
        if (!element.is_string()) continue;
        const std::string& path = element.get_ref<const std::string&>();
        if (engine::FileUtils::isDataName(path)) _paths.push_back(path);
        else if (refused++ == 0)
            engine::log("ResPath: %s: \"%s\" leaves the data folders; not loaded", FILE_NAME, path.c_str());
    }
    // The first refused path was logged by name above, so a total is added only when there were
    // more.
    if (refused > 1) engine::log("ResPath: %s: %zu paths leave the data folders in all", FILE_NAME, refused);
    return true;
}

std::string ResPath::getPathByIdx(int i) const {
    if (i < 0 || i >= _count || size_t(i) >= _paths.size()) return RES_MISSING;
    return _paths[size_t(i)];
}
