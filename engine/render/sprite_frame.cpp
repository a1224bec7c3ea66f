/*
 * Reads sprite sheets into named frames and keeps track of which sheet each frame came from. A
 * sheet is parsed and checked against its picture in full before the cache is touched, so a bad
 * one leaves the earlier frames as they were. Four maps must agree: the frames by name, the names
 * each sheet brought, the sheet that now owns a name, and where each sheet was found. Ownership
 * settles what removing a sheet may take away when sheets share names.
 */
#include "engine/render/sprite_frame.h"

#include <algorithm>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 const Size& originalSize) {
    // The rectangle is not compared with the texture's size here: the sheet loader does that with
    // fitsTexture before it calls, and other callers' rectangles are taken as given.
    auto* f = new SpriteFrame();
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    return finishCreate(f, texture != nullptr);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    Size s = texture->getContentSize();
    return create(texture, {0, 0, s.width, s.height}, false, {}, s);
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {
// The slash is kept so that a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives "".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

// Stops at the first fault with `error` set, by which time `out` may be partly filled, so the
// caller must drop it on false.
bool parseFrame(const std::string& name, const PlistValue& v, ParsedFrame& out, std::string& error) {
    auto bad = [&](const char* why) {
        error = "frame \"" + name + "\": " + why;
        return false;
    };
    if (!v.isDict()) return bad("not a dict");
    const PlistValue* frame = v.find("frame");
    const PlistValue* offset = v.find("offset");
    const PlistValue* rotated = v.find("rotated");
    const PlistValue* source = v.find("sourceSize");
    out.name = name;
    if (!frame || !parsePlistRect(frame->text, out.rect)) return bad("bad or missing \"frame\"");
    if (out.rect.size.width <= 0 || out.rect.size.height <= 0 || out.rect.origin.x < 0 || out.rect.origin.y < 0)
        return bad("empty or negative \"frame\"");
    out.offset = {};
    if (offset && !parsePlistPoint(offset->text, out.offset)) return bad("bad \"offset\"");
    // A "rotated" entry that is missing or not a boolean counts as not rotated rather than as a
    // fault.
    out.rotated = rotated && rotated->type == PlistValue::Type::BOOLEAN && rotated->boolean;
    // Without a "sourceSize" the frame counts as untrimmed: its original size is that of its own
    // rectangle.
    Vec2 size{out.rect.size.width, out.rect.size.height};
    if (source && !parsePlistPoint(source->text, size)) return bad("bad \"sourceSize\"");
    if (size.x <= 0 || size.y <= 0) return bad("empty \"sourceSize\"");
    out.sourceSize = {size.x, size.y};
    return true;
}

// The rectangle gives the upright size, so a rotated frame swaps it: 40 x 20 at (100, 0) reaches x
// 120 and y 40, and fits a texture 128 wide.
bool fitsTexture(const ParsedFrame& f, const Texture2D& texture) {
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x + w <= float(texture.getPixelsWide()) &&
           f.rect.origin.y + h <= float(texture.getPixelsHigh());
}
}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(plist);
    if (!text) {
        reportMissingResource(plist);
        return false;
    }
    std::string error;
    auto bad = [&](const std::string& why) {
        log("sprite sheet %s: %s", plist.c_str(), why.c_str());
        return false;
    };
    std::optional<PlistValue> root = parsePlist(*text, &error);
    if (!root) return bad(error);
    if (!root->isDict()) return bad("root is not a dict");
    const PlistValue* frames = root->find("frames");
    const PlistValue* metadata = root->find("metadata");
    if (!frames || !frames->isDict()) return bad("no \"frames\" dict");
    // A picture given by the caller wins over the one in the metadata, whose name is taken
    // relative to the sheet's own folder. The format is checked in both cases, and a sheet that
    // states none is accepted.
    std::string picture = textureFile;
    if (metadata && metadata->isDict()) {
        const PlistValue* format = metadata->find("format");
        if (format && (!format->isNumber() || format->number != 2))
            return bad("unsupported \"format\" (this reader takes format 2)");
        const PlistValue* name = metadata->find("textureFileName");
        if (picture.empty() && name && name->type == PlistValue::Type::STRING && !name->text.empty())
            picture = folderOf(plist) + name->text;
    }
    if (picture.empty()) return bad("no \"metadata\" naming the picture");

    std::vector<ParsedFrame> parsed;
    parsed.reserve(frames->dict.size());
    for (const auto& [name, value] : frames->dict) {
        ParsedFrame f;
        if (!parseFrame(name, value, f, error)) return bad(error);
        parsed.push_back(std::move(f));
    }
    Texture2D* texture = TextureCache::getInstance().addImage(picture);
    if (!texture) return bad("picture " + picture + " missing or unreadable");
    for (const ParsedFrame& f : parsed)
        if (!fitsTexture(f, *texture)) return bad("frame \"" + f.name + "\" lies outside " + picture);

    // Nothing can fail from here on. The sheet's earlier frames go first, so that a name the new
    // version no longer has does not linger.
    removeSpriteFramesFromFile(plist);
    // textureFile is stored as it was given. When it is empty, a reload takes the picture's name
    // from the sheet found then.
    _sourceOfSheet[plist] = {FileUtils::getInstance().fullPathForFilename(plist), textureFile};
    std::vector<std::string>& names = _framesOfSheet[plist];
    for (const ParsedFrame& f : parsed) {
        addSpriteFrame(SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize), f.name);
        // Must follow addSpriteFrame, which erases the owner of the name.
        _sheetOfFrame[f.name] = plist;
        names.push_back(f.name);
    }
    return true;
}

void SpriteFrameCache::reloadSheetsFoundElsewhere() {
    const FileUtils& files = FileUtils::getInstance();
    std::vector<std::pair<std::string, std::string>> moved;
    // The source of a sheet stays recorded after its frames are removed, so _framesOfSheet decides
    // whether it is still loaded. The names are copied out because loading writes to the map
    // walked here.
    for (const auto& [plist, source] : _sourceOfSheet)
        if (_framesOfSheet.count(plist) && files.fullPathForFilename(plist) != source.foundAt)
            moved.emplace_back(plist, source.textureFile);
    // In name order, so that a frame two sheets share ends up the same way each run.
    std::sort(moved.begin(), moved.end());
    // A sheet that fails to load keeps its old frames and its old place, so the next call tries it
    // again.
    for (const auto& [plist, textureFile] : moved) addSpriteFramesWithFile(plist, textureFile);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _framesOfSheet.count(plist) != 0;
}

// Gives the name to the frame object itself, which its other holders see too. A frame added
// directly belongs to no sheet, so removing the sheet that had the name before leaves it alone.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    _frames[name] = frame;
    _sheetOfFrame.erase(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::findSpriteFrameOrReport(const std::string& name) const {
    SpriteFrame* frame = getSpriteFrameByName(name);
    if (!frame) reportMissingResource(name);
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
    _sheetOfFrame.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesOfSheet.find(plist);
    if (it == _framesOfSheet.end()) return;
    // A name that a later sheet took over stays with that sheet.
    for (const std::string& name : it->second) {
        auto owner = _sheetOfFrame.find(name);
        // A missing owner means that the name was removed, or replaced by a frame added directly,
        // which has to stay.
        if (owner == _sheetOfFrame.end() || owner->second != plist) continue;
        _frames.erase(name);
        _sheetOfFrame.erase(owner);
    }
    // Comes last, because the loop walks the list of names stored in this entry.
    _framesOfSheet.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the cache's own reference, so no sprite or other holder has the frame.
        if (it->second->getReferenceCount() > 1) {
            ++it;
            continue;
        }
        // A sheet that lost a frame no longer counts as loaded, so that
        // loading it again brings the frame back.
        auto owner = _sheetOfFrame.find(it->first);
        if (owner != _sheetOfFrame.end()) {
            // The sheet's other frames stay available and are replaced when it is loaded again.
            // Losing several frames of one sheet is harmless, as erasing an absent key does
            // nothing.
            _framesOfSheet.erase(owner->second);
            _sheetOfFrame.erase(owner);
        }
        it = _frames.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _framesOfSheet.clear();
    _sheetOfFrame.clear();
    _sourceOfSheet.clear();
}

}  // namespace engine
