#pragma once
// The sprite sheets the intro preloads, listed in "respath.json": an object
// whose member "path" is an array of base paths without extension.
#include <string>
#include <vector>

#include "engine/core/ref.h"

class ResPath : public engine::Ref {
public:
    static constexpr const char* FILE_NAME = "respath.json";

    static ResPath* getInstance();
    static void purge();

    // The i-th path (from 0) among the array's strings, or RES_MISSING.
    std::string getPathByIdx(int i) const;
    // How many elements the array holds, strings or not: the intro asks for
    // that many paths, and the non-strings answer RES_MISSING.
    int getPathCount() const { return _count; }

private:
    ResPath() = default;
    bool init();

    int _count = 0;
    std::vector<std::string> _paths;
};
