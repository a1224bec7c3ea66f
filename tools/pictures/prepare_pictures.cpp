// Writes the prepared copy of every PNG and JPEG of a data folder
// (engine/render/prepared_picture.h), decoded and premultiplied by the
// engine's own code, so that the game reads exactly the pixels it would
// have decoded. Run by the build for the shipped data:
//
//     tidepool_prepare_pictures DATA_FOLDER OUT_FOLDER
//
// Copies whose picture is gone are removed. Exit status 1 when a picture
// cannot be decoded or a copy cannot be written, 2 for bad arguments.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/files.h"
#include "engine/render/image_io.h"
#include "engine/render/prepared_picture.h"

namespace fs = std::filesystem;

namespace {

bool isPicture(const fs::path& path) {
    std::string ext = path.extension().string();
    return ext == ".png" || ext == ".jpg";
}

// Written beside and renamed into place: the game never meets half a copy.
bool writeFile(const fs::path& path, const std::string& bytes, std::string* error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) {
            *error = "cannot write " + partial.string();
            return false;
        }
    }
    fs::rename(partial, path, ec);
    if (ec) *error = "cannot rename " + partial.string() + ": " + ec.message();
    return !ec;
}

bool prepare(const fs::path& picture, const fs::path& copy, std::string* error) {
    std::optional<std::string> bytes = engine::readWholeFile(picture.string(), error);
    engine::Image image;
    if (!bytes || !engine::decodeImage(*bytes, image, error)) return false;
    engine::premultiplyPixels(image.pixels.data(), size_t(image.width) * size_t(image.height), image.pixels.data());
    return writeFile(copy, engine::encodePreparedPicture(image, *bytes), error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER OUT_FOLDER\n", argv[0]);
        return 2;
    }
    fs::path data = argv[1], out = argv[2];
    std::error_code ec;
    if (!fs::is_directory(data, ec)) {
        std::fprintf(stderr, "%s: not a folder\n", data.c_str());
        return 2;
    }
    int failures = 0;
    std::set<fs::path> made;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data, ec)) {
        if (!entry.is_regular_file() || !isPicture(entry.path())) continue;
        fs::path copy = out / (fs::relative(entry.path(), data).string() + engine::PREPARED_SUFFIX);
        std::string error;
        if (!prepare(entry.path(), copy, &error)) {
            std::fprintf(stderr, "%s: %s\n", entry.path().c_str(), error.c_str());
            ++failures;
        }
        made.insert(copy);
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", data.c_str(), ec.message().c_str());
        return 1;
    }
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out, ec))
        if (entry.is_regular_file() && !made.count(entry.path()) && entry.path().extension() == engine::PREPARED_SUFFIX)
            stale.push_back(entry.path());
    for (const fs::path& path : stale) fs::remove(path, ec);
    return failures ? 1 : 0;
}
