#include "engine/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/files.h"

namespace engine {

namespace {
void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// SDL_image decodes PNG and JPEG without further set-up; initialising the
// loaders once up front only avoids a first-use stall.
void initLoaders() {
    static bool done = false;
    if (!done) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        done = true;
    }
}
}  // namespace

bool decodeImage(const std::string& bytes, Image& image, std::string* error) {
    initLoaders();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        setError(error, std::string("not a picture: ") + IMG_GetError());
        return false;
    }
    if (decoded->w > MAX_PICTURE_SIDE || decoded->h > MAX_PICTURE_SIDE) {
        setError(error, "picture of " + std::to_string(decoded->w) + "x" + std::to_string(decoded->h) +
                            " is larger than " + std::to_string(MAX_PICTURE_SIDE) + " a side");
        SDL_FreeSurface(decoded);
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        setError(error, std::string("cannot convert picture: ") + SDL_GetError());
        return false;
    }
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool loadImage(const std::string& file, Image& image, std::string* error) {
    std::optional<std::string> bytes = FileUtils::getInstance().getStringFromFile(file);
    if (!bytes) {
        setError(error, "file not found: " + file);
        return false;
    }
    if (!decodeImage(*bytes, image, error)) {
        if (error) *error = file + ": " + *error;
        return false;
    }
    return true;
}

bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        setError(error, std::string("cannot wrap pixels: ") + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        setError(error, "cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
