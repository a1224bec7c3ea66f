#pragma once
// A node showing one picture: a sprite frame or a whole texture.
//
// A sprite whose picture is missing still exists (game code never gets null
// for missing art): it reports the name once, draws nothing and keeps the
// name it was asked for, so dumps still say what it should show.
#include <optional>
#include <string>

#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/render/sprite_frame.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    // A picture file (PNG or JPEG) found through the search path.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of a loaded sprite sheet.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows another frame; the content size becomes the frame's original size.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    // Shows the whole texture (or `rect` of it, in pixels, top-left origin).
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    void setTextureRect(const Rect& rect);
    Texture2D* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    // True while it has a picture to draw.
    bool hasPicture() const { return _frame != nullptr; }

    void setFlippedX(bool flipped) override { setDrawn(_flippedX, flipped); }
    void setFlippedY(bool flipped) override { setDrawn(_flippedY, flipped); }
    bool isFlippedX() const override { return _flippedX; }
    bool isFlippedY() const override { return _flippedY; }

    // The grey look (greyed-out pieces, locked buttons) or the normal one.
    void setShaderState(ShaderState state) { setDrawn(_shader, state); }
    ShaderState getShaderState() const { return _shader; }
    void setGrey(bool grey) { setShaderState(grey ? ShaderState::GREY : ShaderState::NORMAL); }
    bool isGrey() const { return _shader == ShaderState::GREY; }
    void setBlendMode(BlendMode blend) { setDrawn(_blend, blend); }
    BlendMode getBlendMode() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownFrameName() const override;

    // The quad of a frame drawn at `transform` (what draw sends; widgets that
    // draw frames themselves share it).
    static Quad makeQuad(const SpriteFrame& frame, const AffineTransform& transform, Color4B color,
                         bool flippedX, bool flippedY);

protected:
    Sprite() = default;
    // Shows nothing, remembering what was asked for.
    void setMissingPicture(const std::string& name);

    RefPtr<SpriteFrame> _frame;
    std::string _shownName;
    bool _flippedX = false, _flippedY = false;
    ShaderState _shader = ShaderState::NORMAL;
    BlendMode _blend = BlendMode::ALPHA;
};

}  // namespace engine
