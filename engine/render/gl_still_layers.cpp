// Still layers.
//
// A still layer's quads are recorded apart from the frame. When they are the
// ones its picture was drawn from, the picture stands for them: one quad in
// place of hundreds (a board's squares, lines and dots). When they differ,
// the picture is drawn again first. A layer that clips within itself, or
// one inside another, is drawn as it comes.
#include "engine/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/render/texture.h"

namespace engine {

struct GLRenderer::StillPicture : LayerPicture {
    std::vector<PackedVertex> vertices;
    std::vector<Command> commands;
    PixelRect area;
    RefPtr<Texture2D> texture;
    unsigned framebuffer = 0;
    unsigned generation = 0;
    ~StillPicture() override {
        if (framebuffer && generation == getContextGeneration()) glDeleteFramebuffers(1, &framebuffer);
    }
};

void GLRenderer::beginLayer() {
    if (_layerDepth++ != 0 || _stencilOpen) return;
    _layerOuterVertices.swap(_vertices);
    _layerOuterCommands.swap(_commands);
    _vertices.clear();
    _commands.clear();
}

void GLRenderer::endLayer(std::unique_ptr<LayerPicture>& holder) {
    if (--_layerDepth != 0 || _stencilOpen) return;
    // The layer's lists to their own buffers, the frame's back (each buffer
    // keeps its storage from frame to frame).
    std::vector<PackedVertex>& vertices = _layerVertices;
    std::vector<Command>& commands = _layerCommands;
    vertices.swap(_vertices);
    commands.swap(_commands);
    _vertices.swap(_layerOuterVertices);
    _commands.swap(_layerOuterCommands);
    // A frame to be set aside (see offerFrameAgain) draws no picture.
    if (!_undecoded.empty()) return;
    bool drawsOnly = std::all_of(commands.begin(), commands.end(), [](const Command& c) { return c.op == Op::DRAW; });
    PixelRect area = quadsBounds(vertices, 0).clippedTo({0, 0, _width, _height});
    if (!drawsOnly || area.empty()) {
        // Drawn as it comes: its batches join the frame's.
        uint32_t first = uint32_t(_vertices.size() / 4);
        _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
        for (Command c : commands) {
            c.firstQuad += first;
            if (!_commands.empty() && c.op == Op::DRAW && sameState(_commands.back(), c))
                _commands.back().quadCount += c.quadCount;
            else
                _commands.push_back(c);
        }
        return;
    }
    auto* picture = dynamic_cast<StillPicture*>(holder.get());
    if (!picture) {
        holder = std::make_unique<StillPicture>();
        picture = static_cast<StillPicture*>(holder.get());
    }
    bool current = picture->texture && picture->generation == getContextGeneration() && picture->area == area &&
                   picture->commands == commands && picture->vertices == vertices;
    if (!current) {
        picture->vertices = vertices;
        picture->commands = commands;
        drawStillPicture(*picture, area);
    }
    const float x0 = float(area.x0), y0 = float(area.y0), x1 = float(area.x1), y1 = float(area.y1);
    const Color4B white{255, 255, 255, 255};
    // GL draws bottom row first: v = 0 is the picture's bottom.
    Quad q{{{x0, y0}, {0, 0}, white}, {{x1, y0}, {1, 0}, white}, {{x0, y1}, {0, 1}, white}, {{x1, y1}, {1, 1}, white}};
    drawQuads(picture->texture.get(), &q, 1, ShaderState::NORMAL, BlendMode::ALPHA);
}

void GLRenderer::drawStillPicture(StillPicture& picture, const PixelRect& area) {
    const int w = area.x1 - area.x0, h = area.y1 - area.y0;
    if (!picture.texture || picture.generation != getContextGeneration() || picture.area.x1 - picture.area.x0 != w ||
        picture.area.y1 - picture.area.y0 != h) {
        if (picture.framebuffer && picture.generation == getContextGeneration()) glDeleteFramebuffers(1, &picture.framebuffer);
        picture.texture = Texture2D::createDrawnInto(w, h);
        glGenFramebuffers(1, &picture.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               picture.texture ? picture.texture->getGLName() : 0, 0);
        picture.generation = getContextGeneration();
    }
    picture.area = area;
    if (!picture.texture) return;
    // The layer's quads moved to the picture's own origin, drawn whole on
    // a transparent clear with the frame's own drawing.
    std::vector<PackedVertex> moved = picture.vertices;
    for (PackedVertex& v : moved) v.x -= float(area.x0), v.y -= float(area.y0);
    _vertices.swap(moved);
    _commands.swap(picture.commands);
    Color4B clear = _clearColor;
    _clearColor = {0, 0, 0, 0};
    beginDrawing(picture.framebuffer, w, h);
    drawCommands({0, 0, w, h}, true);
    endDrawing();
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _clearColor = clear;
    _commands.swap(picture.commands);
    _vertices.swap(moved);
    picture.texture->markDrawn();
}

}  // namespace engine
