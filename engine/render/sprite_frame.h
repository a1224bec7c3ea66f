#pragma once
// Sprite frames (a rectangle of a texture shown as one picture) and the
// cache of frames read from sprite sheets (docs/formats/sprite-sheet.md).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // `rect` in texture pixels with a top-left origin; when `rotated` the
    // pixels occupy rect.size.height x rect.size.width in the texture,
    // turned 90 degrees clockwise. `offset` is the trimmed rectangle's centre
    // minus the source picture's centre (y up); `originalSize` the untrimmed
    // picture's size.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                               const Size& originalSize);
    // The whole texture.
    static SpriteFrame* createWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    Vec2 getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    // The name it was registered under in the cache ("" when none).
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _name;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Reads a sheet (through the search path) and adds its frames; a frame
    // name already known is replaced. False, with one log line, when the sheet
    // or its picture is missing or malformed (nothing is added then).
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same, with the picture given instead of the one the sheet names.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null for an unknown name (not reported: callers that need it report).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The frame, or null after reporting `name` as a missing resource.
    SpriteFrame* findSpriteFrameOrReport(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames that came from this sheet.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops the frames that nothing else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    // Reads again every loaded sheet that the search path now finds
    // elsewhere (a variant folder set or cleared): its frames are replaced by
    // those found now. Sprites showing the old frames keep them.
    void reloadSheetsFoundElsewhere();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    // Where a loaded sheet was found, and the picture it was loaded with
    // when one was given.
    struct SheetSource {
        std::string foundAt;
        std::string textureFile;
    };
    std::unordered_map<std::string, SheetSource> _sourceOfSheet;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::unordered_map<std::string, std::vector<std::string>> _framesOfSheet;
    std::unordered_map<std::string, std::string> _sheetOfFrame;  // the sheet a frame now comes from
};

}  // namespace engine
