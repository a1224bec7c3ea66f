#include "engine/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// Quads per batch: the index buffer is 16-bit, and a batch this size covers a
// full board (81 pieces, their tiles and overlays) several times over.
constexpr size_t MAX_QUADS = 4096;
constexpr int MAX_CLIP_DEPTH = 8;  // one stencil bit per nested clip
constexpr const char* GREY_SHADER_FILE = "Shaders/grey.fsh";

enum Attribute : unsigned { ATTRIB_POSITION = 0, ATTRIB_TEXCOORD = 1, ATTRIB_COLOR = 2 };

unsigned s_liveGeneration = 0;
unsigned s_lastGeneration = 0;

constexpr const char* VERTEX_SHADER = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

constexpr const char* NORMAL_FRAGMENT = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// The same look as data/Shaders/grey.fsh, for a data folder without it.
constexpr const char* GREY_FRAGMENT_FALLBACK = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float luminance = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(vec3(luminance), texel.a) * v_color;
}
)";

// Stencil shapes: only the texture's own alpha decides (not the node's
// opacity), so a faded stencil still cuts.
constexpr const char* STENCIL_FRAGMENT = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float u_threshold;
void main() {
    if (texture2D(u_texture, v_texCoord).a <= u_threshold) discard;
    gl_FragColor = vec4(1.0);
}
)";

bool compile(unsigned shader, const char* source, const char* what, std::string* error) {
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char info[1024] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    if (error) *error = std::string(what) + ": " + info;
    return false;
}

unsigned link(const char* fragmentSource, const char* what, std::string* error) {
    unsigned vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    unsigned program = 0;
    if (compile(vs, VERTEX_SHADER, "vertex shader", error) && compile(fs, fragmentSource, what, error)) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, ATTRIB_POSITION, "a_position");
        glBindAttribLocation(program, ATTRIB_TEXCOORD, "a_texCoord");
        glBindAttribLocation(program, ATTRIB_COLOR, "a_color");
        glLinkProgram(program);
        int ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(program, sizeof info, nullptr, info);
            if (error) *error = std::string(what) + " (link): " + info;
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

uint8_t premultiplied(uint8_t channel, uint8_t alpha) { return uint8_t((channel * alpha + 127) / 255); }
}  // namespace

unsigned GLRenderer::getContextGeneration() { return s_liveGeneration; }

std::unique_ptr<GLRenderer> GLRenderer::create(int width, int height, std::string* error) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    if (!r->initGL(width, height, error)) return nullptr;
    return r;
}

GLRenderer::~GLRenderer() {
    if (_generation != s_liveGeneration) return;
    for (const Program* p : {&_normal, &_grey, &_stencil})
        if (p->id) glDeleteProgram(p->id);
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteTextures(1, &_whiteTexture);
    glDeleteSamplers(1, &_nearestSampler);
    glDeleteRenderbuffers(1, &_colorBuffer);
    glDeleteRenderbuffers(1, &_depthStencil);
    glDeleteFramebuffers(1, &_framebuffer);
    s_liveGeneration = 0;
}

bool GLRenderer::initGL(int width, int height, std::string* error) {
    _width = width;
    _height = height;
    _generation = s_liveGeneration = ++s_lastGeneration;

    glGenRenderbuffers(1, &_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the offscreen framebuffer is incomplete";
        return false;
    }
    if (!buildPrograms(error)) return false;

    std::vector<uint16_t> indices(MAX_QUADS * 6);
    for (size_t q = 0; q < MAX_QUADS; ++q) {
        uint16_t v = uint16_t(q * 4);
        // bl, br, tl, tr: two triangles sharing the diagonal br-tl.
        uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3)};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(MAX_QUADS * 4 * sizeof(PackedVertex)), nullptr, GL_STREAM_DRAW);
    _vertices.reserve(MAX_QUADS * 4);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenSamplers(1, &_nearestSampler);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

bool GLRenderer::buildPrograms(std::string* error) {
    _normal.id = link(NORMAL_FRAGMENT, "sprite shader", error);
    _stencil.id = link(STENCIL_FRAGMENT, "stencil shader", error);
    if (!_normal.id || !_stencil.id) return false;
    std::optional<std::string> grey = FileUtils::getInstance().getStringFromFile(GREY_SHADER_FILE);
    if (!grey) reportMissingResource(GREY_SHADER_FILE);
    std::string greyError;
    if (grey) _grey.id = link(grey->c_str(), GREY_SHADER_FILE, &greyError);
    if (grey && !_grey.id) log("shader %s: %s; using the built-in grey", GREY_SHADER_FILE, greyError.c_str());
    if (!_grey.id) _grey.id = link(GREY_FRAGMENT_FALLBACK, "grey shader", error);
    if (!_grey.id) return false;
    for (Program* p : {&_normal, &_grey, &_stencil}) {
        p->projection = glGetUniformLocation(p->id, "u_scale");
        p->texture = glGetUniformLocation(p->id, "u_texture");
        p->threshold = glGetUniformLocation(p->id, "u_threshold");
        glUseProgram(p->id);
        glUniform2f(p->projection, 2.0f / float(_width), 2.0f / float(_height));
        glUniform1i(p->texture, 0);
    }
    _currentProgram = nullptr;
    return true;
}

void GLRenderer::beginFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glClearColor(_clearColor.r / 255.f, _clearColor.g / 255.f, _clearColor.b / 255.f, _clearColor.a / 255.f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    _vertices.clear();
    _batchTexture = 0;
    _mode = Mode::QUADS;
    _clipDepth = 0;
    _clipInverted.clear();
    _drawCalls = 0;
    _currentProgram = nullptr;
    _blending = -1;
}

void GLRenderer::endFrame() {
    flush();
    _lastDrawCalls = _drawCalls;
}

const GLRenderer::Program& GLRenderer::programFor(ShaderState shader) const {
    if (_mode == Mode::STENCIL) return _stencil;
    return shader == ShaderState::GREY ? _grey : _normal;
}

void GLRenderer::useProgram(const Program& program) {
    if (_currentProgram == &program) return;
    glUseProgram(program.id);
    _currentProgram = &program;
}

void GLRenderer::flush() {
    if (_vertices.empty()) return;
    const Program& program = programFor(_batchShader);
    useProgram(program);
    if (_mode == Mode::STENCIL)
        glUniform1f(program.threshold, _stencilThreshold >= 1 ? -1.0f : _stencilThreshold);
    if (int(!_batchOpaque) != _blending) {
        _blending = !_batchOpaque;
        if (_blending) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _batchTexture);
    glBindSampler(0, _batchExact ? _nearestSampler : 0);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // New storage for every batch (the driver recycles it): rewriting a
    // buffer that an earlier draw of the frame still reads would wait for
    // that draw to be rasterised.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(PackedVertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    const GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glEnableVertexAttribArray(ATTRIB_TEXCOORD);
    glEnableVertexAttribArray(ATTRIB_COLOR);
    glVertexAttribPointer(ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, x)));
    glVertexAttribPointer(ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, u)));
    glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, r)));
    glDrawElements(GL_TRIANGLES, GLsizei(_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++_drawCalls;
    _vertices.clear();
}

void GLRenderer::appendQuad(const Quad& quad, bool additive) {
    for (const QuadVertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        const Color4B& c = v->color;
        // Premultiplied colour; an additive quad keeps its colour and gives
        // up its alpha, so (ONE, ONE_MINUS_SRC_ALPHA) adds it.
        _vertices.push_back({v->position.x, v->position.y, v->texCoord.x, v->texCoord.y,
                             premultiplied(c.r, c.a), premultiplied(c.g, c.a), premultiplied(c.b, c.a),
                             additive ? uint8_t(0) : c.a});
    }
}

void GLRenderer::drawQuads(Texture2D* texture, const Quad* quads, size_t count, ShaderState shader,
                           BlendMode blend) {
    unsigned name = texture ? texture->getGLName() : 0;
    if (!name || count == 0) return;
    bool additive = blend == BlendMode::ADDITIVE;
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        // Blending an opaque picture at full opacity changes nothing but
        // costs a read of every pixel it covers (most of a full-screen
        // background's cost in software).
        bool opaque = !additive && texture->isOpaque() && q.bl.color.a == 255 && q.br.color.a == 255 &&
                      q.tl.color.a == 255 && q.tr.color.a == 255;
        useBatchState(name, shader, opaque, isPixelExact(q, *texture));
        if (_vertices.size() + 4 > MAX_QUADS * 4) flush();
        appendQuad(q, additive);
    }
}

void GLRenderer::useBatchState(unsigned texture, ShaderState shader, bool opaque, bool exact) {
    // The stencil pass draws everything with the stencil shader and no
    // colour: only the texture splits its batches.
    if (_mode == Mode::STENCIL) {
        shader = ShaderState::NORMAL;
        opaque = false;
        exact = false;
    }
    if (texture != _batchTexture || shader != _batchShader || opaque != _batchOpaque || exact != _batchExact)
        flush();
    _batchTexture = texture;
    _batchShader = shader;
    _batchOpaque = opaque;
    _batchExact = exact;
}

bool GLRenderer::isPixelExact(const Quad& q, const Texture2D& texture) {
    // Sampling nearest then gives the very texels bilinear filtering would
    // (every pixel centre falls on a texel centre) at a good part of the
    // cost in software; pieces at rest and most panels are drawn so.
    constexpr float SLACK = 1e-3f;
    auto near = [](float a, float b) { return std::fabs(a - b) <= SLACK; };
    auto whole = [&](float v) { return near(v, std::round(v)); };
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    bool upright = near(q.bl.position.y, q.br.position.y) && near(q.tl.position.y, q.tr.position.y) &&
                   near(q.bl.position.x, q.tl.position.x) && near(q.br.position.x, q.tr.position.x) &&
                   near(q.bl.texCoord.y, q.br.texCoord.y) && near(q.bl.texCoord.x, q.tl.texCoord.x) &&
                   near(q.tl.texCoord.y, q.tr.texCoord.y) && near(q.br.texCoord.x, q.tr.texCoord.x);
    if (!upright || !whole(q.bl.position.x) || !whole(q.bl.position.y)) return false;
    float width = q.br.position.x - q.bl.position.x, height = q.tl.position.y - q.bl.position.y;
    float texelsWide = (q.br.texCoord.x - q.bl.texCoord.x) * tw, texelsHigh = (q.bl.texCoord.y - q.tl.texCoord.y) * th;
    return near(std::fabs(width), std::fabs(texelsWide)) && near(std::fabs(height), std::fabs(texelsHigh)) &&
           whole(q.bl.texCoord.x * tw) && whole(q.tl.texCoord.y * th);
}

void GLRenderer::drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color) {
    if (color.a == 0 && _mode != Mode::STENCIL) return;
    // One white texel: every sampling is exact.
    useBatchState(_whiteTexture, ShaderState::NORMAL, color.a == 255, true);
    Quad q;
    q.bl = {transform.apply({0, 0}), {0.5f, 0.5f}, color};
    q.br = {transform.apply({size.width, 0}), {0.5f, 0.5f}, color};
    q.tl = {transform.apply({0, size.height}), {0.5f, 0.5f}, color};
    q.tr = {transform.apply({size.width, size.height}), {0.5f, 0.5f}, color};
    if (_vertices.size() + 4 > MAX_QUADS * 4) flush();
    appendQuad(q, false);
}

// --- clipping ---------------------------------------------------------------
//
// Clip level d (1-based) owns stencil bit d-1. Its stencil pass clears that
// bit and sets it wherever a stencil shape draws; its content passes where
// every level's bit up to d matches what that level wants (set, or clear
// when inverted), so nested clips intersect.

namespace {
unsigned clipMask(int depth) { return (1u << depth) - 1u; }
}  // namespace

void GLRenderer::beginClipStencil(float alphaThreshold) {
    flush();
    ++_clipDepth;
    _clipInverted.push_back(false);
    _mode = Mode::STENCIL;
    _stencilThreshold = alphaThreshold;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (_clipDepth > MAX_CLIP_DEPTH) {
        // Out of stencil bits: the shape draws nowhere and the content is
        // clipped by the outer levels only.
        glStencilMask(0);
        return;
    }
    unsigned bit = 1u << (_clipDepth - 1);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, int(bit), bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void GLRenderer::applyClipTest(int depth) {
    // Content of level `depth`: test all bits up to it, write none.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    if (depth == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    unsigned ref = 0;
    for (int level = 0; level < depth && level < MAX_CLIP_DEPTH; ++level)
        if (!_clipInverted[size_t(level)]) ref |= 1u << level;
    int tested = depth < MAX_CLIP_DEPTH ? depth : MAX_CLIP_DEPTH;
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, int(ref), clipMask(tested));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GLRenderer::beginClipContent(bool inverted) {
    flush();
    if (_clipDepth == 0) return;
    _clipInverted.back() = inverted;
    _mode = Mode::QUADS;
    _currentProgram = nullptr;
    applyClipTest(_clipDepth);
}

void GLRenderer::endClip() {
    flush();
    if (_clipDepth == 0) return;
    --_clipDepth;
    _clipInverted.pop_back();
    _mode = Mode::QUADS;
    applyClipTest(_clipDepth);
}

// --- frames out -------------------------------------------------------------

bool GLRenderer::readPixels(std::vector<uint8_t>& rgba) {
    flush();
    size_t row = size_t(_width) * 4;
    rgba.resize(row * size_t(_height));
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom row first; pictures are stored top row first.
    std::vector<uint8_t>& swapRow = _rowBuffer;
    swapRow.resize(row);
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * row;
        uint8_t* b = rgba.data() + size_t(_height - 1 - y) * row;
        std::memcpy(swapRow.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swapRow.data(), row);
    }
    return true;
}

void GLRenderer::blitToScreen(int screenWidth, int screenHeight) {
    flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

}  // namespace engine
