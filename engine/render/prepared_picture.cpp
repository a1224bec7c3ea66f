/*
 * Stores a picture as raw premultiplied pixels, four bytes each, behind a fixed header, so that
 * any range of rows can be read straight from the file. The header also holds the length and
 * checksum of the source picture's bytes, which tie a copy to its source. findPreparedCopy() maps
 * a picture's path to its copy, open() checks that copy against what the caller expects, and
 * readRows() then relies on the size open() accepted.
 */
#include "engine/render/prepared_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/render/image_io.h"

namespace engine {

namespace {
constexpr char MAGIC[4] = {'T', 'P', 'X', 'L'};
constexpr uint32_t VERSION = 1;

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

uint64_t littleEndian(const std::string& bytes, size_t at, size_t count) {
    uint64_t value = 0;
    // Goes from the last byte down: the bytes 2, 1 give 1 x 256 + 2 = 258. The cast to uint8_t
    // keeps bytes of 0x80 and above from being sign-extended. The caller makes sure that `at +
    // count` is within `bytes`.
    for (size_t i = count; i-- > 0;) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

void appendLittleEndian(std::string& out, uint64_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) out.push_back(char(value >> (8 * i) & 0xff));
}

// Widened before multiplying, since the product may not fit an int.
uint64_t pixelBytes(const PreparedHeader& header) { return uint64_t(header.width) * uint64_t(header.height) * 4; }
}  // namespace

uint32_t getPictureChecksum(const std::string& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a length of at most 4 GiB a call; files read whole are far smaller.
    return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

std::optional<PreparedHeader> readPreparedHeader(const std::string& bytes, std::string* error) {
    // The length test comes first and covers all the fixed offsets read below.
    if (bytes.size() < PREPARED_HEADER_BYTES || bytes.compare(0, 4, MAGIC, 4) != 0) {
        setError(error, "not a prepared picture");
        return std::nullopt;
    }
    uint64_t version = littleEndian(bytes, 4, 4);
    if (version != VERSION) {
        setError(error, "prepared picture of version " + std::to_string(version) + ", not " + std::to_string(VERSION));
        return std::nullopt;
    }
    uint64_t width = littleEndian(bytes, 8, 4), height = littleEndian(bytes, 12, 4);
    // Compared as 64-bit values before the casts to int, so a large stored number cannot turn into
    // a small or negative side.
    if (width < 1 || height < 1 || width > uint64_t(MAX_PICTURE_SIDE) || height > uint64_t(MAX_PICTURE_SIDE)) {
        setError(error, "prepared picture of " + std::to_string(width) + "x" + std::to_string(height) +
                            " is not 1 to " + std::to_string(MAX_PICTURE_SIDE) + " a side");
        return std::nullopt;
    }
    PreparedHeader header;
    header.width = int(width);
    header.height = int(height);
    header.sourceLength = littleEndian(bytes, 16, 8);
    header.sourceChecksum = uint32_t(littleEndian(bytes, 24, 4));
    return header;
}

// Offsets: 0 magic, 4 version, 8 width, 12 height, 16 source length, 24 source checksum, 28 four
// zero bytes, then the pixels from 32. readPreparedHeader() reads the same offsets, so both change
// together, along with VERSION.
std::string encodePreparedPicture(const Image& premultiplied, const std::string& source) {
    std::string out(MAGIC, 4);
    appendLittleEndian(out, VERSION, 4);
    appendLittleEndian(out, uint64_t(premultiplied.width), 4);
    appendLittleEndian(out, uint64_t(premultiplied.height), 4);
    appendLittleEndian(out, source.size(), 8);
    appendLittleEndian(out, getPictureChecksum(source), 4);
    appendLittleEndian(out, 0, 4);
    out.append(reinterpret_cast<const char*>(premultiplied.pixels.data()), premultiplied.pixels.size());
    return out;
}

namespace {
PreparedFolders& preparedFolders() {
    static PreparedFolders folders = [] {
        // The closing slash makes the prefix test in findPreparedCopy() match a whole folder name.
        // `prepared` stays empty when the folder beside the program is not found, and no copies
        // are looked for then.
        PreparedFolders shipped{FileUtils::findShippedDataFolder() + "/", ""};
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path beside = exe.parent_path() / PREPARED_FOLDER;
        if (!ec && std::filesystem::is_directory(beside, ec)) shipped.prepared = beside.string();
        return shipped;
    }();
    return folders;
}
}  // namespace

const PreparedFolders& getPreparedFolders() { return preparedFolders(); }

void setPreparedFolders(const PreparedFolders& folders) { preparedFolders() = folders; }

std::string findPreparedCopy(const std::string& foundAt) {
    const PreparedFolders& folders = preparedFolders();
    if (folders.prepared.empty() || foundAt.compare(0, folders.data.size(), folders.data) != 0) return {};
    // With data "/g/data/" and prepared "/g/prep", "/g/data/ui/a.png" becomes "/g/prep/ui/a.png"
    // plus the suffix.
    std::string copy = folders.prepared + "/" + foundAt.substr(folders.data.size()) + PREPARED_SUFFIX;
    struct stat info {};
    return ::stat(copy.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? copy : std::string();
}

PreparedPicture::~PreparedPicture() {
    if (_fd >= 0) ::close(_fd);
}

bool PreparedPicture::open(const std::string& path, const PreparedHeader& expected, std::string* error) {
    if (_fd >= 0) ::close(_fd);
    _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0) {
        setError(error, std::string("cannot open it: ") + std::strerror(errno));
        return false;
    }
    std::string head(PREPARED_HEADER_BYTES, '\0');
    ssize_t got = ::pread(_fd, head.data(), head.size(), 0);
    // A short or failed read shrinks the string, and readPreparedHeader() then refuses it by its
    // length.
    head.resize(got > 0 ? size_t(got) : 0);
    std::optional<PreparedHeader> header = readPreparedHeader(head, error);
    if (!header) return false;
    if (header->width != expected.width || header->height != expected.height) {
        setError(error, "made from a picture of another size");
        return false;
    }
    if (header->sourceLength != expected.sourceLength || header->sourceChecksum != expected.sourceChecksum) {
        setError(error, "made from other bytes than the picture's");
        return false;
    }
    struct stat info {};
    // The exact length is required, so a partly written copy is refused here and not halfway
    // through readRows().
    if (::fstat(_fd, &info) != 0 || uint64_t(info.st_size) != PREPARED_HEADER_BYTES + pixelBytes(*header)) {
        setError(error, "not of the length its size gives");
        return false;
    }
    _header = *header;
    return true;
}

// Reads rows y0 up to but not including y1; equal values read nothing and succeed. `out` needs
// room for (y1 - y0) x width x 4 bytes: rows 2 to 5 of a picture 10 wide are 120 bytes, starting
// 80 after the header.
bool PreparedPicture::readRows(int y0, int y1, uint8_t* out, std::string* error) {
    if (_fd < 0 || y0 < 0 || y1 < y0 || y1 > _header.height) {
        setError(error, "rows " + std::to_string(y0) + " to " + std::to_string(y1) + " are not in the picture");
        return false;
    }
    size_t row = size_t(_header.width) * 4;
    size_t want = size_t(y1 - y0) * row;
    off_t at = off_t(PREPARED_HEADER_BYTES + size_t(y0) * row);
    for (size_t done = 0; done < want;) {
        // pread may return less than asked, so the loop goes on from `done`. An interrupted call
        // is repeated; 0 means the file ended early.
        ssize_t got = ::pread(_fd, out + done, want - done, at + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            setError(error, got < 0 ? std::string("a read failed: ") + std::strerror(errno) : "cut short");
            return false;
        }
        done += size_t(got);
    }
    return true;
}

}  // namespace engine
