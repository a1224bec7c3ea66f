#pragma once
// A picture that a widget draws itself: a frame of a loaded sprite sheet or
// a picture file, stretched over the widget's content rectangle.
//
// A picture that cannot be found is reported once as a missing resource and
// draws nothing; it keeps the name it was asked for, so dumps still say what
// it should show.
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/core/renderer.h"
#include "engine/render/sprite_frame.h"

namespace engine {

enum class PictureSource {
    Frame,  // a sprite frame name of a loaded sheet
    File,   // a picture file found through the search path
};

class WidgetPicture {
public:
    // An empty name clears the picture.
    void load(const std::string& name, PictureSource source);
    void clear();
    // No picture was asked for.
    bool isEmpty() const { return _name.empty(); }
    // A picture was asked for and found.
    bool hasPicture() const { return _frame != nullptr; }
    const std::string& getName() const { return _name; }
    PictureSource getSource() const { return _source; }
    // The picture's own size; zero without one.
    Size getOriginalSize() const;

    // Draws it over (0, 0)..(size) of `transform`'s space.
    void draw(Renderer& renderer, const AffineTransform& transform, const Size& size, Color4B color,
              ShaderState shader = ShaderState::NORMAL) const;
    // Draws only the part of it between x = fromX and x = toX of that space.
    void drawSlice(Renderer& renderer, const AffineTransform& transform, const Size& size, Color4B color,
                   float fromX, float toX) const;

private:
    // The quad stretched over (0, 0)..(size), before `transform`.
    bool makeLocalQuad(const Size& size, Color4B color, Quad& quad) const;

    std::string _name;
    PictureSource _source = PictureSource::Frame;
    RefPtr<SpriteFrame> _frame;
};

}  // namespace engine
