#include "engine/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <cstring>

#include "engine/core/files.h"

namespace engine {

namespace {
void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// SDL_image, opened when a picture is first decoded or saved. A run whose
// pictures all have prepared copies (prepared_picture.h) never loads it,
// nor the six libraries it brings (TIFF, WebP, JPEG and theirs): a tenth of
// the game's start before its window. Opened once; pictures may be decoded
// on several threads at once.
constexpr const char* PICTURE_LIBRARY = "libSDL2_image-2.0.so.0";

struct PictureLibrary {
    SDL_Surface* (*loadTyped)(SDL_RWops*, int, const char*) = nullptr;
    int (*savePNG)(SDL_Surface*, const char*) = nullptr;
    std::string error;  // why it could not be opened
};

const PictureLibrary& pictureLibrary() {
    static const PictureLibrary library = [] {
        PictureLibrary l;
        void* handle = dlopen(PICTURE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto init = handle ? reinterpret_cast<int (*)(int)>(dlsym(handle, "IMG_Init")) : nullptr;
        if (handle) {
            l.loadTyped = reinterpret_cast<decltype(l.loadTyped)>(dlsym(handle, "IMG_LoadTyped_RW"));
            l.savePNG = reinterpret_cast<decltype(l.savePNG)>(dlsym(handle, "IMG_SavePNG"));
        }
        if (!init || !l.loadTyped || !l.savePNG) {
            const char* why = dlerror();
            l = PictureLibrary();
            l.error = std::string("cannot open ") + PICTURE_LIBRARY + (why ? std::string(": ") + why : "");
            return l;
        }
        // PNG and JPEG decode without this; it only saves a stall at first use.
        init(IMG_INIT_PNG | IMG_INIT_JPG);
        return l;
    }();
    return library;
}
}  // namespace

std::optional<PictureHeader> readPictureHeader(const std::string& bytes) {
    // Reading past the end gives 0, so short input fails the tests below instead of needing its
    // own. The uint8_t cast keeps bytes from 0x80 up from turning negative where char is signed.
    auto byteAt = [&](size_t i) { return i < bytes.size() ? unsigned(uint8_t(bytes[i])) : 0u; };
    auto bigEndian16 = [&](size_t i) { return byteAt(i) << 8 | byteAt(i + 1); };
    auto bigEndian32 = [&](size_t i) { return bigEndian16(i) << 16 | bigEndian16(i + 2); };
    static const char PNG_SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    constexpr size_t PNG_SIGNATURE_LENGTH = 8;
    // compare clips its range to the bytes present, so fewer than eight compare unequal, and an
    // empty string is fine.
    if (bytes.compare(0, PNG_SIGNATURE_LENGTH, PNG_SIGNATURE) == 0) {
        // The first chunk must be IHDR: width and height, four bytes each.
        constexpr size_t IHDR_TYPE = 12, IHDR_WIDTH = 16, IHDR_END = 24;
        // The size test must come first: compare throws when its start lies past the end.
        if (bytes.size() < IHDR_END || bytes.compare(IHDR_TYPE, 4, "IHDR") != 0) return std::nullopt;
        uint32_t w = bigEndian32(IHDR_WIDTH), h = bigEndian32(IHDR_WIDTH + 4);
        // Where long has 32 bits, a side of 2^31 or more turns negative, and checkPictureHeader
        // refuses it as below 1.
        return PictureHeader{"PNG", long(w), long(h)};
    }
    if (byteAt(0) != 0xFF || byteAt(1) != 0xD8) return std::nullopt;
    // JPEG: walk the markers to the first start of frame, which holds the size.
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byteAt(at) != 0xFF) return std::nullopt;
        unsigned marker = byteAt(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers carry no length field; reading one would jump to a wrong place.
        bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone) {
            at += 2;
            continue;
        }
        // 0xC4, 0xC8 and 0xCC lie in the same range but are not frames: Huffman tables, a reserved
        // marker and arithmetic coding settings.
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > bytes.size()) return std::nullopt;
            // Height comes before width: FF C0 00 11 08 01 E0 02 80 gives height 0x01E0 = 480 and
            // width 0x0280 = 640.
            return PictureHeader{"JPG", long(bigEndian16(at + 7)), long(bigEndian16(at + 5))};
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data or its end before any frame
        // The length counts its own two bytes but not the marker, so a length of 16 moves on by
        // 18. Even a length of 0 moves by 2, so the walk ends.
        at += 2 + bigEndian16(at + 2);
    }
    return std::nullopt;
}

std::optional<PictureHeader> checkPictureHeader(const std::string& bytes, std::string* error) {
    std::optional<PictureHeader> header = readPictureHeader(bytes);
    if (!header) {
        setError(error, "not a PNG or JPEG picture");
        return std::nullopt;
    }
    std::string size = std::to_string(header->width) + "x" + std::to_string(header->height);
    if (header->width < 1 || header->height < 1) {
        setError(error, "picture of " + size + " has no pixels");
        return std::nullopt;
    }
    // The limit is inclusive: 4096 passes, 4097 does not. It holds the RGBA buffer in decodeImage
    // to 64 MiB.
    if (header->width > MAX_PICTURE_SIDE || header->height > MAX_PICTURE_SIDE) {
        setError(error, "picture of " + size + " is larger than " + std::to_string(MAX_PICTURE_SIDE) + " a side");
        return std::nullopt;
    }
    return header;
}

// Whether every chunk of a PNG lies whole in the bytes, up to its end chunk.
// The decoder reads a cut file on past its end and can spin for seconds.
bool isWholePng(const std::string& bytes) {
    constexpr size_t FIRST_CHUNK = 8, CHUNK_OVERHEAD = 12;  // length, type, CRC
    size_t at = FIRST_CHUNK;
    while (at + CHUNK_OVERHEAD <= bytes.size()) {
        size_t length = 0;
        for (size_t i = 0; i < 4; ++i) length = length << 8 | uint8_t(bytes[at + i]);
        // The loop condition keeps this subtraction from wrapping, whereas adding a huge length to
        // the position could overflow a 32-bit size_t.
        if (length > bytes.size() - at - CHUNK_OVERHEAD) return false;
        if (bytes.compare(at + 4, 4, "IEND") == 0) return true;
        // A 13-byte IHDR at 8 leads to the next chunk at 8 + 12 + 13 = 33.
        at += CHUNK_OVERHEAD + length;
    }
    return false;
}

bool decodeImage(const std::string& bytes, Image& image, std::string* error) {
    // The size is taken from the header and checked before the decoder
    // allocates anything for it.
    std::optional<PictureHeader> header = checkPictureHeader(bytes, error);
    if (!header) return false;
    if (std::strcmp(header->type, "PNG") == 0 && !isWholePng(bytes)) {
        setError(error, "PNG picture cut short");
        return false;
    }
    const PictureLibrary& library = pictureLibrary();
    if (!library.loadTyped) {
        setError(error, library.error);
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* decoded = rw ? library.loadTyped(rw, 1, header->type) : nullptr;
    if (!decoded) {
        setError(error, std::string("not a picture: ") + SDL_GetError());
        return false;
    }
    if (decoded->w != header->width || decoded->h != header->height) {
        setError(error, "picture decodes to another size than its header says");
        SDL_FreeSurface(decoded);
        return false;
    }
    // A PNG with alpha decodes to RGBA already: no converted copy of it.
    SDL_Surface* rgba = decoded;
    if (decoded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
    }
    if (!rgba) {
        setError(error, std::string("cannot convert picture: ") + SDL_GetError());
        return false;
    }
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t row = size_t(rgba->w) * 4;
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    if (size_t(rgba->pitch) == row) {
        image.pixels.assign(pixels, pixels + row * size_t(rgba->h));
    } else {
        image.pixels.resize(row * size_t(rgba->h));
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(image.pixels.data() + size_t(y) * row, pixels + size_t(y) * size_t(rgba->pitch), row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

void premultiplyPixels(const uint8_t* in, size_t pixelCount, uint8_t* out) {
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* p = in + i * 4;
        unsigned a = p[3];
        uint8_t* q = out + i * 4;
        q[0] = uint8_t((p[0] * a + 127) / 255);
        q[1] = uint8_t((p[1] * a + 127) / 255);
        q[2] = uint8_t((p[2] * a + 127) / 255);
        q[3] = uint8_t(a);
    }
}

bool loadImage(const std::string& file, Image& image, std::string* error) {
    std::optional<std::string> bytes = FileUtils::getInstance().getStringFromFile(file);
    if (!bytes) {
        setError(error, "file not found: " + file);
        return false;
    }
    if (!decodeImage(*bytes, image, error)) {
        // decodeImage sets a reason on each false return, so there is a text to put the path
        // before.
        if (error) *error = file + ": " + *error;
        return false;
    }
    return true;
}

bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
    const PictureLibrary& library = pictureLibrary();
    if (!library.savePNG) {
        setError(error, library.error);
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        setError(error, std::string("cannot wrap pixels: ") + SDL_GetError());
        return false;
    }
    int rc = library.savePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        setError(error, "cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
