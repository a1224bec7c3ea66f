#pragma once
// Pictures prepared at build time: the pixels of a shipped PNG or JPEG as
// its texture holds them (premultiplied RGBA8, top row first), with no
// compression, so that a sheet goes from the file to the GL copy without
// being decoded. A PNG takes tens of milliseconds to inflate and needs its whole
// picture decoded before anything is uploaded; a prepared copy costs a read.
//
// The file (docs/formats/prepared-picture.md):
//     "TPXL" | version u32 | width u32 | height u32 |
//     source length u64 | source checksum u32 | 0 u32 |
//     width * height * 4 bytes
// all little-endian. A copy stands for the exact bytes of the picture it was
// made from (their length and CRC-32): a picture changed since, or another
// one under the same name, is decoded from its own file instead.
//
// The copies of the shipped data folder are written by tidepool_prepare_pictures
// (tools/pictures/) into the folder PREPARED_FOLDER beside the game's binary,
// under the same names with PREPARED_SUFFIX added.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct Image;

inline constexpr const char* PREPARED_SUFFIX = ".pixels";
inline constexpr size_t PREPARED_HEADER_BYTES = 32;

struct PreparedHeader {
    int width = 0, height = 0;
    uint64_t sourceLength = 0;
    uint32_t sourceChecksum = 0;
};

// The checksum a prepared copy records of its source's bytes (CRC-32).
uint32_t getPictureChecksum(const std::string& bytes);

// The header at the start of `bytes`; null with `error` when they are too
// short, of another format or version, or claim a size outside 1 to
// MAX_PICTURE_SIDE a side.
std::optional<PreparedHeader> readPreparedHeader(const std::string& bytes, std::string* error);

// The prepared copy of a picture whose source bytes are `source`:
// premultiplied `image` (its pixels already premultiplied).
std::string encodePreparedPicture(const Image& premultiplied, const std::string& source);

// Which data folder has prepared copies, and the folder that holds them: by
// default the shipped data folder's, in PREPARED_FOLDER beside the binary
// (none when that folder is missing). Tests name folders of their own.
struct PreparedFolders {
    std::string data;      // ends in '/'
    std::string prepared;  // empty: no copies
};
const PreparedFolders& getPreparedFolders();
void setPreparedFolders(const PreparedFolders& folders);
inline constexpr const char* PREPARED_FOLDER = "pictures";
// The prepared copy of the picture found at `foundAt`: empty unless it lies
// in that data folder and a copy of its name exists.
std::string findPreparedCopy(const std::string& foundAt);

// An open prepared copy, checked against what it must stand for, read a strip
// of rows at a time.
class PreparedPicture {
public:
    PreparedPicture() = default;
    ~PreparedPicture();
    PreparedPicture(const PreparedPicture&) = delete;
    PreparedPicture& operator=(const PreparedPicture&) = delete;

    // Opens `path` and checks that it is a whole copy of `expected` (size,
    // source length and checksum); false with `error` otherwise.
    bool open(const std::string& path, const PreparedHeader& expected, std::string* error);
    // Rows y0 up to y1 into `out` (width * 4 bytes a row); false with `error`
    // when the file can no longer be read whole.
    bool readRows(int y0, int y1, uint8_t* out, std::string* error);
    int getWidth() const { return _header.width; }
    int getHeight() const { return _header.height; }

private:
    int _fd = -1;
    PreparedHeader _header;
};

}  // namespace engine
