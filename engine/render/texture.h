#pragma once
// Pictures on the GPU and the cache that shares them by file name.
//
// A texture keeps its decoded pixels (premultiplied RGBA8, top row first) and
// uploads them on first use: sprites can be made before any GL context exists
// (updates without drawing, unit tests), and a texture outlives the context
// it was uploaded to (it uploads again to the next one). A texture of a
// picture file knows its size from the file's header and decodes the file
// only when its pixels are first needed: a run that draws nothing decodes
// nothing, and a sheet no screen shows costs no time. Once uploaded, such a
// texture lets its pixels go (the file holds them, and the GL copy is what
// is drawn) and reads the file again if they are ever needed. A shipped
// picture with a prepared copy is read from that copy, never decoded
// (prepared_picture.h).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/render/prepared_picture.h"

namespace engine {

struct Image;

class Texture2D : public Ref {
public:
    // `pixels` straight-alpha RGBA8, top row first, width * height * 4 bytes.
    static Texture2D* createWithPixels(const uint8_t* pixels, int width, int height);
    // A texture the renderer draws into, in the live context (premultiplied,
    // bottom row first as GL draws); no pixels of it are kept in memory.
    static Texture2D* createDrawnInto(int width, int height);
    // Its pixels were drawn anew: frames showing it have changed.
    void markDrawn();
    ~Texture2D() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // The size in design points (one point per pixel).
    Size getContentSize() const { return {float(_width), float(_height)}; }
    // Where it came from, for dumps and logs ("" when made from pixels).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }
    // Premultiplied RGBA8, top row first (decoded first when needed; empty
    // when the file could not be decoded).
    const std::vector<uint8_t>& getPixels() const;
    // Every pixel fully opaque: drawn without blending when untinted by alpha.
    bool isOpaque() const;
    // Texels from x0, y0 up to x1, y1, top row first.
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    // Texels of `within` that are surely opaque: the rectangle of wholly
    // opaque blocks of OPACITY_BLOCK texels grown from its middle as far as
    // it goes (empty when the middle is not opaque, or the pixels are not
    // known). A panel's middle hides what lies under it.
    TexelRect opaqueCore(const TexelRect& within) const;
    static constexpr int OPACITY_BLOCK = 8;
    // Whether the pixels are in memory yet.
    bool isDecoded() const { return !_pendingFile; }
    // Whether drawing it needs its picture decoded first: its pixels are
    // neither in memory nor uploaded to the live context.
    bool needsDecoding() const;
    // Decodes the pictures still to be decoded among `textures` side by
    // side, one thread each (as many as the machine has cores): the first
    // frame of a screen shows several sheets, each slow to decode alone.
    static void decodeTogether(const std::vector<RefPtr<Texture2D>>& textures);
    // Replaces the whole picture (labels re-render into their texture).
    void setPixels(const uint8_t* straightPixels, int width, int height);

    // The GL name in the current context, uploading first when needed; 0 with
    // no context.
    unsigned getGLName();
    // Unique to the pixels last uploaded: it changes with every upload, so a
    // frame that draws the same quads of a texture whose pixels changed is
    // known to differ.
    unsigned getUploadSerial() const { return _uploadSerial; }

private:
    friend class TextureCache;
    Texture2D() = default;
    // Decodes the picture file the texture stands for, once.
    void decodePending() const;
    // From the picture's prepared copy (prepared_picture.h): its pixels into
    // memory, learning which blocks are opaque. False, the copy given up for
    // the picture file, when the copy cannot be used.
    bool readPrepared();
    void givePreparedUp(const std::string& why);
    // The picture decoded from the file (`decoded` false when it could not
    // be, `error` saying why) becomes the texture's pixels.
    void finishDecoding(bool decoded, const std::string& error);
    // Takes the straight-alpha pixels of `image` as its own, premultiplied in
    // place: false when they are not of the size the header gave. Touches
    // nothing but this texture (decodeTogether runs it on its threads).
    bool adoptDecoded(Image& image);
    void findOpaqueBlocks();
    mutable std::vector<uint8_t> _pixels;
    mutable bool _pendingFile = false;  // _path is still to be decoded
    bool _fileBacked = false;           // made from the picture file _path
    int _width = 0, _height = 0;
    std::string _path;
    // Where _path was found when the texture was made: it is read from
    // there again, whatever the search path finds for _path later.
    std::string _foundAt;
    const std::string& getFileToRead() const { return _foundAt.empty() ? _path : _foundAt; }
    // The prepared copy of _foundAt and what it must stand for (empty: none,
    // or given up).
    std::string _preparedAt;
    PreparedHeader _preparedSource;
    unsigned _glName = 0;
    unsigned _glContext = 0;  // the context generation _glName belongs to
    unsigned _uploadSerial = 0;
    bool _dirty = true;
    mutable bool _opaque = false;
    mutable bool _opaqueKnown = false;  // the pixels were seen once
    // Which blocks of OPACITY_BLOCK x OPACITY_BLOCK texels are wholly opaque,
    // row by row (kept when the pixels go), and the cores asked for so far.
    std::vector<uint8_t> _opaqueBlocks;
    int _blocksWide = 0;
    mutable std::unordered_map<uint64_t, TexelRect> _cores;
};

class TextureCache {
public:
    static TextureCache& getInstance();
    // The picture under `file` (found through the search path), loaded once;
    // null, reported as a missing resource, when it is missing or unreadable.
    Texture2D* addImage(const std::string& file);
    Texture2D* getTextureForKey(const std::string& file) const;
    // Drops the cache's hold on one texture (sprites showing it keep it).
    void removeTextureForKey(const std::string& file);
    // Drops the textures that nothing else holds.
    void removeUnusedTextures();
    // Drops the textures whose file the search path now finds elsewhere (a
    // variant folder set or cleared), so that the next addImage reads the
    // file found now.
    void removeTexturesFoundElsewhere();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
};

}  // namespace engine
