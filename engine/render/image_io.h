#pragma once
// Decoding and encoding of pictures (PNG and JPEG in, PNG out).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // straight-alpha RGBA8, top row first
};

// The largest side a picture may have: what GL ES 3 devices can hold, and a
// bound on what a hostile file can make us allocate.
inline constexpr int MAX_PICTURE_SIDE = 4096;

// What a picture's header claims, read without decoding it: "PNG" or "JPG"
// and the size. Nullopt when the bytes start no PNG or JPEG.
struct PictureHeader {
    const char* type;
    long width, height;
};
std::optional<PictureHeader> readPictureHeader(const std::string& bytes);
// The header when it describes a picture that decodeImage may take (a size
// of 1 to MAX_PICTURE_SIDE a side); otherwise null with `error`.
std::optional<PictureHeader> checkPictureHeader(const std::string& bytes, std::string* error);

// Decodes a PNG or JPEG held in memory; false (with `error`) when it is not
// one or its header claims more than MAX_PICTURE_SIDE either way.
bool decodeImage(const std::string& bytes, Image& image, std::string* error);
// Straight-alpha RGBA8 to premultiplied, rounded to nearest (`out` may be
// `in`): what a texture holds and draws.
void premultiplyPixels(const uint8_t* in, size_t pixelCount, uint8_t* out);
// Loads a picture through the search path.
bool loadImage(const std::string& file, Image& image, std::string* error);
// Writes RGBA8 pixels, top row first, as a PNG at a path outside the search path.
bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error);

}  // namespace engine
