#pragma once
// What the scene graph draws through. The GL renderer implements it; tests
// may use a recording one.
#include "engine/geometry.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // A rectangle of `size` at the origin of `transform`'s space.
    virtual void drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color) = 0;
};

}  // namespace engine
