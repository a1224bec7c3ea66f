/*
 * Brings pictures from files or memory into GL textures, putting off the costly part until it is
 * needed. TextureCache::addImage takes only the size from a file and leaves the texture pending;
 * its pixels come when they are drawn or asked about, from a prepared copy or by decoding, or for
 * several textures at once through decodeTogether. After the upload a file-backed texture lets its
 * pixels go and is pending again. _pendingFile, _dirty, _glName and _glContext together say where
 * a texture stands, and a new GL context makes it upload again. The worker threads make no GL
 * calls here.
 */
#include "engine/render/texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "engine/render/gl_renderer.h"
#include "engine/core/drawing_changes.h"
#include "engine/core/files.h"
#include "engine/render/image_io.h"
#include "engine/core/log.h"

namespace engine {


// Takes pixels with straight alpha and keeps a premultiplied copy, so the caller's buffer is not
// needed afterwards.
Texture2D* Texture2D::createWithPixels(const uint8_t* pixels, int width, int height) {
    auto* t = new Texture2D();
    bool ok = width > 0 && height > 0 && pixels;
    if (ok) t->setPixels(pixels, width, height);
    return finishCreate(t, ok);
}

namespace {
// One count for all textures, so a serial taken by one texture's upload or drawing is not also
// given to another's.
unsigned s_lastUploadSerial = 0;

// A new texture name, bound. Linear filtering without mipmaps: sprites are
// drawn near their native size; clamping keeps neighbouring frames of a
// sheet apart.
unsigned newBoundTexture() {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}
}  // namespace

Texture2D* Texture2D::createDrawnInto(int width, int height) {
    auto* t = new Texture2D();
    unsigned generation = GLRenderer::getContextGeneration();
    // Generation 0 means that there is no GL context. The storage is made at once here, so unlike
    // the other textures this one cannot be created before there is a context.
    bool ok = width > 0 && height > 0 && generation != 0;
    if (ok) {
        t->_width = width;
        t->_height = height;
        t->_glContext = generation;
        // With no pixels behind it, the texture must not look dirty, or getGLName would try to
        // upload and return 0. That does happen once the context is replaced: what was drawn is
        // lost with it.
        t->_dirty = false;
        t->_opaqueKnown = true;
        t->_glName = newBoundTexture();
        // Null data reserves storage with undefined contents, so it has to be drawn into or
        // cleared before it is sampled.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        t->markDrawn();
    }
    return finishCreate(t, ok);
}

void Texture2D::markDrawn() { _uploadSerial = ++s_lastUploadSerial; }

Texture2D::~Texture2D() {
    // A name from a context that is gone went with it.
    if (_glName && _glContext == GLRenderer::getContextGeneration()) glDeleteTextures(1, &_glName);
}

// For a file-backed texture the vector is emptied by the next upload, so the reference should not
// be relied on across getGLName.
const std::vector<uint8_t>& Texture2D::getPixels() const {
    decodePending();
    return _pixels;
}

bool Texture2D::isOpaque() const {
    if (!_opaqueKnown) decodePending();
    return _opaque;
}

// Const because it only fills in what the file already determines. A prepared copy is tried first,
// and any failure there falls through to decoding the picture itself.
void Texture2D::decodePending() const {
    if (!_pendingFile) return;
    if (!_preparedAt.empty() && const_cast<Texture2D*>(this)->readPrepared()) return;
    Image image;
    std::string error;
    // When the decoded size differs from the header's, adoptDecoded returns false with `error`
    // still empty, and finishDecoding supplies the message.
    bool decoded = loadImage(getFileToRead(), image, &error) && const_cast<Texture2D*>(this)->adoptDecoded(image);
    const_cast<Texture2D*>(this)->finishDecoding(decoded, error);
}

bool Texture2D::needsDecoding() const {
    // An uploaded file-backed texture is pending too, but drawing it needs no pixels. One with a
    // prepared copy is left out because it is read, not decoded.
    bool uploaded = _glName && !_dirty && _glContext == GLRenderer::getContextGeneration();
    return _pendingFile && !uploaded && _preparedAt.empty();
}

bool Texture2D::readPrepared() {
    PreparedPicture copy;
    std::string error;
    std::vector<uint8_t> pixels;
    // Opening checks the copy's size against the texture's, so the buffer below fits. The copy is
    // already premultiplied and must not go through premultiplyPixels again.
    if (copy.open(_preparedAt, _preparedSource, &error)) {
        pixels.resize(size_t(_width) * size_t(_height) * 4);
        if (copy.readRows(0, _height, pixels.data(), &error)) {
            // The pixels are taken over only after a complete read, so a copy that breaks off
            // halfway leaves the texture untouched for the decoder.
            _pixels.swap(pixels);
            findOpaqueBlocks();
            finishDecoding(true, "");
            return true;
        }
    }
    givePreparedUp(error);
    return false;
}

void Texture2D::givePreparedUp(const std::string& why) {
    log("texture: %s: its prepared copy %s is not used (%s); the picture is decoded instead", _path.c_str(),
        _preparedAt.c_str(), why.c_str());
    // Forgetting the path makes later reads go straight to the decoder, and the message is logged
    // only once for this texture.
    _preparedAt.clear();
}

void Texture2D::decodeTogether(const std::vector<RefPtr<Texture2D>>& textures) {
    std::vector<Texture2D*> pending;
    // Each texture may be listed once only, since two threads would otherwise write to the same
    // one. Null entries are skipped, and uploaded textures whose pixels were let go count as
    // pending.
    for (const RefPtr<Texture2D>& t : textures)
        if (t && t->_pendingFile && std::find(pending.begin(), pending.end(), t.get()) == pending.end())
            pending.push_back(t.get());
    if (pending.size() < 2) {
        for (Texture2D* t : pending) t->decodePending();
        return;
    }
    // The files are read here (the search path is the main thread's), the
    // pictures decoded and premultiplied on the threads, and what went wrong
    // reported here again.
    struct Job {
        std::optional<std::string> bytes;
        Image image;
        std::string error;
        bool decoded = false;
    };
    // Sized once before the threads start, so references into it stay valid; jobs[i] belongs to
    // pending[i] throughout.
    std::vector<Job> jobs(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        jobs[i].bytes = FileUtils::getInstance().getStringFromFile(pending[i]->getFileToRead());
        if (!jobs[i].bytes) jobs[i].error = "file not found: " + pending[i]->_path;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each index to exactly one thread, so no two touch the same job
        // or texture, and a thread that finishes a small picture early takes the next one.
        for (size_t i; (i = next++) < jobs.size();) {
            Job& job = jobs[i];
            job.decoded = job.bytes && decodeImage(*job.bytes, job.image, &job.error) && pending[i]->adoptDecoded(job.image);
            // Adds the path that the decoder's message lacks. An empty error is left empty, since
            // finishDecoding has its own words for a changed size.
            if (!job.decoded && job.bytes && !job.error.empty()) job.error = pending[i]->_path + ": " + job.error;
        }
    };
    // hardware_concurrency may return 0, hence the floor of 1. The calling thread works as well: 3
    // pictures on 8 cores use 3 threads, 2 of them started here.
    size_t threads = std::min<size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (size_t i = 1; i < threads; ++i) workers.emplace_back(work);
    work();
    // The results may be read only after the joins, which also make what the threads wrote visible
    // here.
    for (std::thread& w : workers) w.join();
    for (size_t i = 0; i < pending.size(); ++i) pending[i]->finishDecoding(jobs[i].decoded, jobs[i].error);
}

bool Texture2D::adoptDecoded(Image& image) {
    // Runs on the worker threads, so it touches only this texture's own fields. The size was
    // published from the header before decoding, and sheet frames were checked against it, so
    // another size is refused.
    if (image.width != _width || image.height != _height) return false;
    premultiplyPixels(image.pixels.data(), size_t(_width) * size_t(_height), image.pixels.data());
    _pixels.swap(image.pixels);
    findOpaqueBlocks();
    return true;
}

void Texture2D::finishDecoding(bool decoded, const std::string& error) {
    // Cleared on failure too, so a broken picture is tried and reported once, not again at each
    // draw.
    _pendingFile = false;
    if (!decoded) {
        // The header was sound but the rest is not: the texture stays empty
        // and draws nothing.
        log("texture: %s", error.empty() ? (_path + ": the picture changed since it was opened").c_str() : error.c_str());
        reportMissingResource(_path);
        return;
    }
    // Read again after the upload let them go: the GL copy is these pixels.
    bool uploaded = _glName && !_dirty;
    // An upload lost with its context needs no test here, because getGLName sets _dirty itself
    // when the generation differs.
    if (!uploaded) _dirty = true;
}

void Texture2D::setPixels(const uint8_t* straightPixels, int width, int height) {
    _pendingFile = false;
    _width = width;
    _height = height;
    _pixels.resize(size_t(width) * size_t(height) * 4);
    premultiplyPixels(straightPixels, size_t(width) * size_t(height), _pixels.data());
    findOpaqueBlocks();
    _dirty = true;
    DrawingChanges::mark();
}

void Texture2D::findOpaqueBlocks() {
    // Rounded up so that a partial block at the right or bottom edge counts: were OPACITY_BLOCK
    // 16, a width of 100 would give 7 blocks, the last 4 pixels wide.
    _blocksWide = (_width + OPACITY_BLOCK - 1) / OPACITY_BLOCK;
    int blocksHigh = (_height + OPACITY_BLOCK - 1) / OPACITY_BLOCK;
    _opaqueBlocks.assign(size_t(_blocksWide) * size_t(blocksHigh), 1);
    for (int y = 0; y < _height; ++y) {
        const uint8_t* alpha = &_pixels[size_t(y) * size_t(_width) * 4 + 3];
        uint8_t* blocks = &_opaqueBlocks[size_t(y / OPACITY_BLOCK) * size_t(_blocksWide)];
        for (int bx = 0; bx < _blocksWide; ++bx) {
            if (!blocks[bx]) continue;  // a sheet is mostly clear: most blocks are settled by their first row
            int end = std::min(_width, (bx + 1) * OPACITY_BLOCK);
            uint8_t all = 255;
            // The AND stays 255 only if each alpha is 255; a single 254 makes it 254 and settles
            // the block as not opaque.
            for (int x = bx * OPACITY_BLOCK; x < end; ++x) all &= alpha[size_t(x) * 4];
            blocks[bx] = all == 255;
        }
    }
    _opaque = std::all_of(_opaqueBlocks.begin(), _opaqueBlocks.end(), [](uint8_t b) { return b != 0; });
    _opaqueKnown = true;
    // The remembered cores were worked out from the old blocks.
    _cores.clear();
}

// Finds a fully opaque rectangle inside `within`, in texels, by growing outwards from the middle
// block. It need not be the largest one, and it is empty when the middle block is not opaque, even
// if others are.
Texture2D::TexelRect Texture2D::opaqueCore(const TexelRect& within) const {
    if (!_opaqueKnown) decodePending();
    if (_opaqueBlocks.empty()) return {};  // drawn into, or undecodable
    // The whole blocks inside `within`.
    int bx0 = (std::max(within.x0, 0) + OPACITY_BLOCK - 1) / OPACITY_BLOCK;
    // Starts round up and ends round down, so only whole blocks count: with blocks of 16, texels
    // 10 to 100 become blocks 1 to 6, which are texels 16 to 96.
    int by0 = (std::max(within.y0, 0) + OPACITY_BLOCK - 1) / OPACITY_BLOCK;
    int bx1 = std::min(within.x1, _width) / OPACITY_BLOCK, by1 = std::min(within.y1, _height) / OPACITY_BLOCK;
    if (bx0 >= bx1 || by0 >= by1) return {};
    // Packs the four block bounds into 16 bits each. They are not negative at this point, and must
    // stay below 65536 for keys to be distinct.
    uint64_t key = uint64_t(bx0) | uint64_t(by0) << 16 | uint64_t(bx1) << 32 | uint64_t(by1) << 48;
    auto known = _cores.find(key);
    if (known != _cores.end()) return known->second;
    auto opaque = [&](int bx, int by) { return _opaqueBlocks[size_t(by) * size_t(_blocksWide) + size_t(bx)] != 0; };
    auto column = [&](int bx, int top, int bottom) {
        for (int by = top; by < bottom; ++by)
            if (!opaque(bx, by)) return false;
        return true;
    };
    auto row = [&](int by, int left, int right) {
        for (int bx = left; bx < right; ++bx)
            if (!opaque(bx, by)) return false;
        return true;
    };
    // The middle block lies within the bounds, as bx0 < bx1 and by0 < by1: for blocks 1 to 6, l is
    // 3 and r is 4. The right and bottom ends are exclusive.
    int l = (bx0 + bx1) / 2, t = (by0 + by1) / 2, r = l + 1, b = t + 1;
    TexelRect core;
    if (opaque(l, t)) {
        // Each side moves out by one block only if the whole new column or row is opaque over the
        // present span, so the rectangle stays opaque throughout. It ends after a round in which
        // no side moved.
        for (bool grew = true; grew;) {
            grew = false;
            if (l > bx0 && column(l - 1, t, b)) --l, grew = true;
            if (r < bx1 && column(r, t, b)) ++r, grew = true;
            if (t > by0 && row(t - 1, l, r)) --t, grew = true;
            if (b < by1 && row(b, l, r)) ++b, grew = true;
        }
        core = {l * OPACITY_BLOCK, t * OPACITY_BLOCK, r * OPACITY_BLOCK, b * OPACITY_BLOCK};
    }
    return _cores[key] = core;
}

unsigned Texture2D::getGLName() {
    unsigned generation = GLRenderer::getContextGeneration();
    if (generation == 0) return 0;
    // A name from an earlier context means nothing in this one, so it is dropped without being
    // deleted, and the upload is forced. This has to come before the early return below, which
    // would otherwise hand out the stale name.
    if (_glContext != generation) {
        _glName = 0;
        _glContext = generation;
        _dirty = true;
    }
    if (!_dirty && _glName) return _glName;
    // A prepared copy is read whole and uploaded in one call, as a decoded
    // picture is: on the software rasteriser a texture filled strip by strip
    // into storage made empty samples about a fifth slower in every frame.
    decodePending();
    // Empty after a failed decode, or for a drawn-into texture whose context is gone; callers get
    // 0.
    if (_pixels.empty()) return 0;
    if (!_glName) _glName = newBoundTexture();
    else glBindTexture(GL_TEXTURE_2D, _glName);
    // The rows are packed with no padding. The setting belongs to the whole context, and an
    // alignment of 8 left over from elsewhere would skew pictures of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    _uploadSerial = ++s_lastUploadSerial;
    _dirty = false;
    if (_fileBacked) {
        // Swapping with an empty vector frees the memory, which clear() would keep reserved. Being
        // pending again lets getPixels read the file once more.
        std::vector<uint8_t>().swap(_pixels);
        _pendingFile = true;
    }
    return _glName;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

// Textures are kept under the name asked for. A failure is not remembered, so asking again reads
// the file again and reports it again.
Texture2D* TextureCache::addImage(const std::string& file) {
    auto it = _textures.find(file);
    if (it != _textures.end()) return it->second.get();
    std::string error;
    std::optional<std::string> bytes = FileUtils::getInstance().getStringFromFile(file);
    std::optional<PictureHeader> header = bytes ? checkPictureHeader(*bytes, &error) : std::nullopt;
    if (!header) {
        if (bytes) log("texture: %s: %s", file.c_str(), error.c_str());
        reportMissingResource(file);
        return nullptr;
    }
    Texture2D* texture = finishCreate(new Texture2D(), true);
    texture->_width = int(header->width);
    texture->_height = int(header->height);
    texture->_pendingFile = true;
    texture->_fileBacked = true;
    texture->setPath(file);
    texture->_foundAt = FileUtils::getInstance().fullPathForFilename(file);
    texture->_preparedAt = findPreparedCopy(texture->_foundAt);
    // The checksum is taken while the file's bytes are at hand, and only if there is a copy to
    // compare. The copy itself is not opened until the pixels are needed.
    if (!texture->_preparedAt.empty())
        texture->_preparedSource = {texture->_width, texture->_height, bytes->size(), getPictureChecksum(*bytes)};
    _textures[file] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = _textures.find(file);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& file) { _textures.erase(file); }

void TextureCache::removeTexturesFoundElsewhere() {
    const FileUtils& files = FileUtils::getInstance();
    for (auto it = _textures.begin(); it != _textures.end();) {
        const Texture2D& texture = *it->second;
        // Sprites and frames that hold the texture keep it; only the next addImage of the name
        // loads the file found now.
        if (texture._fileBacked && files.fullPathForFilename(it->first) != texture._foundAt) it = _textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference. Frames in SpriteFrameCache hold their
        // textures, so unused frames have to be removed first for their sheets' pictures to go.
        if (it->second->getReferenceCount() == 1) it = _textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace engine
