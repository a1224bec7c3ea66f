// Drawing the recorded frame, area by area, into a framebuffer.
#include "engine/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/render/gl_quad_geometry.h"

namespace engine {

using namespace quad_geometry;

void GLRenderer::applyContent(const Command& command, const PixelRect& area) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    if (command.mask == 0) {
        glDisable(GL_STENCIL_TEST);
    } else {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, int(command.ref), command.mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    PixelRect r = command.scissored ? area.clippedTo(command.scissor) : area;
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

bool GLRenderer::filledFromTheStart(const PixelRect& area, size_t& command, uint32_t& quad) const {
    for (size_t i = 0; i < _commands.size(); ++i) {
        const Command& c = _commands[i];
        if (c.op != Op::DRAW) return false;
        for (uint32_t q = c.firstQuad; q < c.firstQuad + c.quadCount; ++q) {
            const PackedVertex* v = &_vertices[size_t(q) * 4];
            if (quadBounds(v).clippedTo(area).empty()) continue;
            // bl, br, tl, tr of an upright rectangle
            bool upright = v[0].x == v[2].x && v[1].x == v[3].x && v[0].y == v[1].y && v[2].y == v[3].y;
            Extent e{std::min(v[0].x, v[1].x), std::min(v[0].y, v[2].y), std::max(v[0].x, v[1].x),
                     std::max(v[0].y, v[2].y)};
            command = i;
            quad = q;
            return c.opaque && !c.stencil && upright && e.x0 <= float(area.x0) && e.y0 <= float(area.y0) &&
                   e.x1 >= float(area.x1) && e.y1 >= float(area.y1);
        }
    }
    return false;
}

void GLRenderer::drawCommands(const PixelRect& area, bool whole, uint32_t copied) {
    glScissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glDisable(GL_STENCIL_TEST);
    // The stencil needs no clearing here: a clip clears its bit where it
    // draws its shape, before it tests it.
    size_t firstCommand = 0;
    uint32_t firstQuad = NO_QUAD;
    if (copied == NO_QUAD && !filledFromTheStart(area, firstCommand, firstQuad)) {
        glClearColor(_clearColor.r / 255.f, _clearColor.g / 255.f, _clearColor.b / 255.f, _clearColor.a / 255.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Only the quads that reach into the area: the others would draw nothing
    // there. Each batch's indices are its range of the index buffer.
    _indices.clear();
    _ranges.assign(_commands.size(), {0, 0});
    for (size_t i = 0; i < _commands.size(); ++i) {
        const Command& c = _commands[i];
        if (c.op != Op::DRAW) continue;
        uint32_t start = uint32_t(_indices.size());
        for (uint32_t q = c.firstQuad; q < c.firstQuad + c.quadCount; ++q) {
            if (q == copied) continue;
            if (!whole) {
                const PixelRect& b = _quadRects[q];
                if (b.x1 <= area.x0 || b.x0 >= area.x1 || b.y1 <= area.y0 || b.y0 >= area.y1) continue;
            }
            uint32_t v = q * 4;
            // bl, br, tl, tr: two triangles sharing the diagonal br-tl.
            _indices.insert(_indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
        }
        _ranges[i] = {start, uint32_t(_indices.size()) - start};
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_STREAM_DRAW);
    int blending = -1, sampler = -1;
    unsigned texture = 0;
    for (size_t i = 0; i < _commands.size(); ++i) {
        const Command& c = _commands[i];
        switch (c.op) {
            case Op::STENCIL_BEGIN:
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                if (!c.bit) {
                    glStencilMask(0);
                    break;
                }
                glEnable(GL_STENCIL_TEST);
                glStencilMask(c.bit);
                if (c.scissored) {
                    PixelRect r = area.clippedTo(c.scissor);
                    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
                    if (!r.empty()) glClear(GL_STENCIL_BUFFER_BIT);
                } else {
                    glClear(GL_STENCIL_BUFFER_BIT);
                }
                glStencilFunc(GL_ALWAYS, int(c.bit), c.bit);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                break;
            case Op::CONTENT: applyContent(c, area); break;
            case Op::DRAW: {
                auto [first, count] = _ranges[i];
                if (count == 0) break;
                const Program& program = programFor(c);
                useProgram(program);
                if (c.stencil) glUniform1f(program.threshold, c.threshold >= 1 ? -1.0f : c.threshold);
                if (int(!c.opaque) != blending) {
                    blending = !c.opaque;
                    if (blending) glEnable(GL_BLEND);
                    else glDisable(GL_BLEND);
                }
                if (c.texture != texture) {
                    texture = c.texture;
                    glBindTexture(GL_TEXTURE_2D, texture);
                }
                if (int(c.exact) != sampler) {
                    sampler = c.exact;
                    glBindSampler(0, c.exact ? _nearestSampler : 0);
                }
                glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(size_t(first) * sizeof(uint32_t)));
                ++_drawCalls;
                break;
            }
        }
    }
}

void GLRenderer::copyQuad(const Command& batch, uint32_t quad, const PixelRect& area) {
    if (!_copySource) glGenFramebuffers(1, &_copySource);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _copySource);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, batch.texture, 0);
    // bl, br, tl, tr: whole pixels and whole texels, one to one.
    const PackedVertex* v = &_vertices[size_t(quad) * 4];
    const float tw = float(batch.textureWidth), th = float(batch.textureHeight);
    const int x0 = int(std::lround(v[0].x)), y0 = int(std::lround(v[0].y));
    const int x1 = int(std::lround(v[3].x)), y1 = int(std::lround(v[3].y));
    const int u0 = int(std::lround(v[0].u * tw)), t0 = int(std::lround(v[0].v * th));
    const int du = int(std::lround(v[3].u * tw)) > u0 ? 1 : -1, dt = int(std::lround(v[3].v * th)) > t0 ? 1 : -1;
    const int dx = x1 > x0 ? 1 : -1, dy = y1 > y0 ? 1 : -1;
    PixelRect r = PixelRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}.clippedTo(area);
    // The texel at a pixel edge, counted from the corner at (x0, y0).
    auto texelX = [&](int x) { return u0 + (x - x0) * dx * du; };
    auto texelY = [&](int y) { return t0 + (y - y0) * dy * dt; };
    if (!r.empty()) {
        // A copy is cut by its area, not by the scissor in force.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(texelX(r.x0), texelY(r.y0), texelX(r.x1), texelY(r.y1), r.x0, r.y0, r.x1, r.y1,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
        ++_drawCalls;
    }
    // Let go of the texture: a name freed and given again must not be read through the old one.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, _target);
}

void GLRenderer::beginDrawing(unsigned framebuffer, int width, int height) {
    _target = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glBindVertexArray(_vertexArray);
    glClearStencil(0);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // The whole list's vertices in one upload, into fresh storage (the driver
    // recycles it) so that no draw still using the last is waited for.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(PackedVertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    setProjection(width, height);
    _currentProgram = nullptr;
    glEnable(GL_SCISSOR_TEST);
}

void GLRenderer::endDrawing() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindSampler(0, 0);
}

}  // namespace engine
