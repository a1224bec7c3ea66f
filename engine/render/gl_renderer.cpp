#include "engine/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// What the vertex and index buffers hold at first; they grow with the frame.
constexpr size_t INITIAL_QUADS = 4096;
constexpr int STENCIL_BITS = 8;  // one bit per nested stencil clip
// A clip shape that is a union of upright rectangles is redrawn as at most
// this many disjoint rectangles; a more ragged one keeps its own quads.
constexpr size_t MAX_SHAPE_RECTS = 256;
// Clip shapes remembered with their rectangles, the newest kept.
constexpr size_t MAX_SHAPE_MEMOS = 4;
// Damaged rectangles of a frame are merged down to this many; each draws the
// quads that reach into it.
constexpr size_t MAX_DAMAGE_RECTS = 16;
// A draw call costs about as much as blending this many pixels in software
// (its set-up, and the hand-off to the rasteriser's threads): damaged
// rectangles are merged while that saves draws worth more than the pixels
// it adds, and a frame whose damage costs more than the whole is drawn whole.
constexpr long DRAW_COST = 12000;
// Frames of more runs than this (their product) are not paired run by run
// but drawn whole: the pairing table would outgrow what it saves.
constexpr size_t MAX_RUN_PAIRS = 1u << 20;
// A quad looks this many batches back for one of its state to join.
constexpr size_t MERGE_LOOKBACK = 32;
// Only quads of at least this many pixels are looked at for what they hide
// (a popup's panel, a full-width plate); smaller ones would cost more
// looking than they save.
constexpr float MIN_OCCLUDER_PIXELS = 128 * 128;
constexpr uint32_t NO_QUAD = ~0u;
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
    glDeleteVertexArrays(1, &_vertexArray);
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

    // The vertex layout is set once: every frame's vertices go into the same
    // buffer, drawn by offsets into one index buffer.
    glGenVertexArrays(1, &_vertexArray);
    glBindVertexArray(_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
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
    _vertices.reserve(INITIAL_QUADS * 4);
    _previousVertices.reserve(INITIAL_QUADS * 4);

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
        glUniform1i(p->texture, 0);
    }
    setProjection(_width, _height);
    return true;
}

void GLRenderer::setClearColor(const Color4B& color) { _clearColor = color; }

// --- recording ----------------------------------------------------------------

void GLRenderer::beginFrame() {
    _inFrame = true;
    _vertices.clear();
    _commands.clear();
    _clips.clear();
    _occluders.clear();
    _stencilOpen = false;
    _drawCalls = 0;
}

void GLRenderer::endFrame() {
    if (!_inFrame) return;
    _inFrame = false;
    submit();
    _lastDrawCalls = _drawCalls;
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

void GLRenderer::record(unsigned texture, unsigned serial, const Quad& quad, ShaderState shader, bool opaque,
                        bool exact, bool additive) {
    float threshold = 1;
    if (_stencilOpen) {
        // The stencil pass draws everything with the stencil shader and no
        // colour: only the texture splits its batches.
        ClipLevel& level = _clips.back();
        level.uprightShapes = level.uprightShapes && isUprightRect(quad);
        threshold = level.threshold;
        shader = ShaderState::NORMAL;
        opaque = false;
        exact = false;
    }
    Command batch;
    batch.op = Op::DRAW;
    batch.texture = texture;
    batch.textureSerial = serial;
    batch.shader = shader;
    batch.opaque = opaque;
    batch.exact = exact;
    batch.stencil = _stencilOpen;
    batch.threshold = threshold;
    batch.firstQuad = uint32_t(_vertices.size() / 4);
    if (_commands.empty() || !sameState(_commands.back(), batch)) _commands.push_back(batch);
    appendQuad(quad, additive);
    ++_commands.back().quadCount;
}

bool GLRenderer::sameState(const Command& a, const Command& b) {
    return a.op == Op::DRAW && b.op == Op::DRAW && a.texture == b.texture && a.textureSerial == b.textureSerial &&
           a.shader == b.shader && a.opaque == b.opaque && a.exact == b.exact && a.stencil == b.stencil &&
           a.threshold == b.threshold;
}

void GLRenderer::drawQuads(Texture2D* texture, const Quad* quads, size_t count, ShaderState shader,
                           BlendMode blend) {
    unsigned name = texture ? texture->getGLName() : 0;
    if (!name || count == 0) return;
    bool additive = blend == BlendMode::ADDITIVE;
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        // A quad wholly off the frame reaches no pixel, nor any of a clip's
        // shape: most of the map's quads lie above or below the screen.
        if (isOffFrame(q)) continue;
        // Blending an opaque picture at full opacity changes nothing but
        // costs a read of every pixel it covers (most of a full-screen
        // background's cost in software).
        bool opaque = !additive && texture->isOpaque() && q.bl.color.a == 255 && q.br.color.a == 255 &&
                      q.tl.color.a == 255 && q.tr.color.a == 255;
        if (opaque && !_stencilOpen && _clips.empty() && coversScreen(q)) dropHidden();
        uint32_t index = uint32_t(_vertices.size() / 4);
        record(name, texture->getUploadSerial(), q, shader, opaque, isPixelExact(q, *texture), additive);
        if (!additive && shader == ShaderState::NORMAL) noteOccluder(index, q, texture);
    }
}

void GLRenderer::drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color) {
    if (color.a == 0 && !_stencilOpen) return;
    Quad q;
    q.bl = {transform.apply({0, 0}), {0.5f, 0.5f}, color};
    q.br = {transform.apply({size.width, 0}), {0.5f, 0.5f}, color};
    q.tl = {transform.apply({0, size.height}), {0.5f, 0.5f}, color};
    q.tr = {transform.apply({size.width, size.height}), {0.5f, 0.5f}, color};
    if (isOffFrame(q)) return;
    bool opaque = color.a == 255;
    if (opaque && !_stencilOpen && _clips.empty() && coversScreen(q)) dropHidden();
    uint32_t index = uint32_t(_vertices.size() / 4);
    // One white texel: every sampling is exact.
    record(_whiteTexture, 0, q, ShaderState::NORMAL, opaque, true, false);
    noteOccluder(index, q, nullptr);
}

void GLRenderer::dropHidden() {
    _commands.clear();
    _vertices.clear();
    _occluders.clear();
}

namespace {
constexpr float SLACK = 1e-3f;
bool near(float a, float b) { return std::fabs(a - b) <= SLACK; }
bool whole(float v) { return near(v, std::round(v)); }
}  // namespace

bool GLRenderer::isUprightRect(const Quad& q) {
    const Vec2 &bl = q.bl.position, &br = q.br.position, &tl = q.tl.position, &tr = q.tr.position;
    bool straight = near(bl.x, tl.x) && near(br.x, tr.x) && near(bl.y, br.y) && near(tl.y, tr.y);
    bool turned = near(bl.x, br.x) && near(tl.x, tr.x) && near(bl.y, tl.y) && near(br.y, tr.y);
    return straight || turned;
}

bool GLRenderer::isPixelExact(const Quad& q, const Texture2D& texture) {
    // Sampling nearest then gives the very texels bilinear filtering would
    // (every pixel centre falls on a texel centre) at a good part of the
    // cost in software; pieces at rest, tile lines turned by quarter turns
    // and most panels are drawn so.
    if (!isUprightRect(q)) return false;
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    auto texels = [&](const QuadVertex& v) { return Vec2(v.texCoord.x * tw, v.texCoord.y * th); };
    Vec2 t0 = texels(q.bl), tAcross = texels(q.br) - t0, tUp = texels(q.tl) - t0;
    Vec2 across = q.br.position - q.bl.position, up = q.tl.position - q.bl.position;
    // Both edges of the quad run along one texture axis each...
    bool axisAligned = (near(tAcross.x, 0) || near(tAcross.y, 0)) && (near(tUp.x, 0) || near(tUp.y, 0));
    // ...one texel to a pixel...
    auto length = [](Vec2 v) { return std::fabs(v.x) + std::fabs(v.y); };
    bool oneToOne = near(length(across), length(tAcross)) && near(length(up), length(tUp));
    // ...with corners on whole pixels and whole texels.
    return axisAligned && oneToOne && whole(q.bl.position.x) && whole(q.bl.position.y) && whole(t0.x) &&
           whole(t0.y) && whole(t0.x + tAcross.x + tUp.x) && whole(t0.y + tAcross.y + tUp.y);
}

namespace {
struct Extent {
    float x0, y0, x1, y1;
};
Extent extentOf(const Quad& q) {
    return {std::min({q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x}),
            std::min({q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y}),
            std::max({q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x}),
            std::max({q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y})};
}
}  // namespace

bool GLRenderer::coversScreen(const Quad& q) const {
    if (!isUprightRect(q)) return false;
    Extent e = extentOf(q);
    return e.x0 <= 0 && e.y0 <= 0 && e.x1 >= float(_width) && e.y1 >= float(_height);
}

bool GLRenderer::isOffFrame(const Quad& q) const {
    Extent e = extentOf(q);
    return e.x1 <= 0 || e.y1 <= 0 || e.x0 >= float(_width) || e.y0 >= float(_height);
}

// --- what opaque quads hide -----------------------------------------------------
//
// A big upright quad drawn at full opacity overwrites the pixels of its
// opaque middle (all of it for an opaque picture or colour): quads drawn
// before it and wholly inside that are dropped. They draw nothing that
// shows, and what changes in them changes nothing on screen: the map's
// level nodes and their halo under a popup's panel.

void GLRenderer::noteOccluder(uint32_t index, const Quad& q, const Texture2D* texture) {
    if (_layerDepth || _stencilOpen || !_clips.empty() || !isUprightRect(q)) return;
    for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
        if (v->color.a != 255) return;
    Extent core = extentOf(q);
    if ((core.x1 - core.x0) * (core.y1 - core.y0) < MIN_OCCLUDER_PIXELS) return;
    if (texture && !texture->isOpaque()) {
        float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
        auto texels = [&](const QuadVertex& v) { return Vec2(v.texCoord.x * tw, v.texCoord.y * th); };
        Vec2 t0 = texels(q.bl), across = texels(q.br) - t0, up = texels(q.tl) - t0;
        Vec2 t3 = texels(q.tr) - t0;
        if (!near(t3.x, across.x + up.x) || !near(t3.y, across.y + up.y)) return;
        // The texture's axes along the quad's sides, either way round.
        bool straight = near(across.y, 0) && near(up.x, 0) && !near(across.x, 0) && !near(up.y, 0);
        bool turned = near(across.x, 0) && near(up.y, 0) && !near(across.y, 0) && !near(up.x, 0);
        if (!straight && !turned) return;
        Texture2D::TexelRect within{int(std::floor(std::min(t0.x, t0.x + across.x + up.x))),
                                    int(std::floor(std::min(t0.y, t0.y + across.y + up.y))),
                                    int(std::ceil(std::max(t0.x, t0.x + across.x + up.x))),
                                    int(std::ceil(std::max(t0.y, t0.y + across.y + up.y)))};
        Texture2D::TexelRect c = texture->opaqueCore(within);
        // A texel in from each side: filtering reaches half a texel out.
        c = {c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y1 - 1};
        if (c.empty()) return;
        auto onScreen = [&](float u, float v) {
            float a = straight ? (u - t0.x) / across.x : (v - t0.y) / across.y;
            float b = straight ? (v - t0.y) / up.y : (u - t0.x) / up.x;
            return q.bl.position + (q.br.position - q.bl.position) * a + (q.tl.position - q.bl.position) * b;
        };
        Vec2 p0 = onScreen(float(c.x0), float(c.y0)), p1 = onScreen(float(c.x1), float(c.y1));
        core = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
    }
    // The pixels whose centres it covers with room to spare.
    PixelRect rect = PixelRect{int(std::ceil(core.x0)), int(std::ceil(core.y0)), int(std::floor(core.x1)),
                               int(std::floor(core.y1))}
                         .clippedTo({0, 0, _width, _height});
    if (!rect.empty()) _occluders.push_back({index, rect});
}

void GLRenderer::markHidden() {
    _hiddenQuads.assign(_quadRects.size(), 0);
    if (_occluders.empty()) return;
    // From the last quad back: the occluders recorded after a quad are the
    // ones that may hide it.
    std::vector<PixelRect>& later = _laterOccluders;
    later.clear();
    size_t waiting = _occluders.size();
    for (size_t i = _commands.size(); i-- > 0;) {
        const Command& c = _commands[i];
        if (c.op != Op::DRAW) continue;
        for (uint32_t q = c.firstQuad + c.quadCount; q-- > c.firstQuad;) {
            while (waiting > 0 && _occluders[waiting - 1].quad > q) later.push_back(_occluders[--waiting].rect);
            if (c.stencil) continue;  // a clip's shape writes no colour, and shapes what follows
            const PixelRect& b = _quadRects[q];
            for (const PixelRect& o : later)
                if (b.clippedTo(o) == b) {
                    _hiddenQuads[q] = 1;
                    break;
                }
        }
    }
}

GLRenderer::PixelRect GLRenderer::quadsBounds(const std::vector<PackedVertex>& vertices, size_t first) const {
    PixelRect bounds{};
    for (size_t v = first; v + 4 <= vertices.size(); v += 4) {
        PixelRect b = quadBounds(&vertices[v]);
        bounds = bounds.empty() ? b : bounds.joinedWith(b);
    }
    return bounds;
}

GLRenderer::PixelRect GLRenderer::quadBounds(const PackedVertex* v) const {
    float x0 = std::min({v[0].x, v[1].x, v[2].x, v[3].x}), x1 = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
    float y0 = std::min({v[0].y, v[1].y, v[2].y, v[3].y}), y1 = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
    return {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
}

// --- still layers ---------------------------------------------------------------
//
// A still layer's quads are recorded apart from the frame. When they are the
// ones its picture was drawn from, the picture stands for them: one quad in
// place of hundreds (a board's squares, lines and dots). When they differ,
// the picture is drawn again first. A layer that clips within itself, or
// one inside another, is drawn as it comes.

struct GLRenderer::StillPicture : LayerPicture {
    std::vector<PackedVertex> vertices;
    std::vector<Command> commands;
    PixelRect area;
    RefPtr<Texture2D> texture;
    unsigned framebuffer = 0;
    unsigned generation = 0;
    ~StillPicture() override {
        if (framebuffer && generation == s_liveGeneration) glDeleteFramebuffers(1, &framebuffer);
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
    bool current = picture->texture && picture->generation == s_liveGeneration && picture->area == area &&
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
    if (!picture.texture || picture.generation != s_liveGeneration || picture.area.x1 - picture.area.x0 != w ||
        picture.area.y1 - picture.area.y0 != h) {
        if (picture.framebuffer && picture.generation == s_liveGeneration) glDeleteFramebuffers(1, &picture.framebuffer);
        picture.texture = Texture2D::createDrawnInto(w, h);
        glGenFramebuffers(1, &picture.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               picture.texture ? picture.texture->getGLName() : 0, 0);
        picture.generation = s_liveGeneration;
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

// --- clipping -------------------------------------------------------------------
//
// Each open clip is either a scissor rectangle or a stencil bit of its own.
// A stencil clip's shape pass clears its bit and sets it wherever the shape
// draws; its content passes where every open stencil clip's bit matches
// what that clip wants (set, or clear when inverted) and inside every open
// scissor, so nested clips intersect.

namespace {


// The pixels whose centres an upright rectangle covers, as GL fills them.
struct Span {
    int lo, hi;
};
Span coveredPixels(float a, float b) {
    float lo = std::min(a, b), hi = std::max(a, b);
    return {int(std::ceil(lo - 0.5f)), int(std::ceil(hi - 0.5f))};
}

// The union of integer rectangles as disjoint rectangles (bands of rows,
// merged upward where a band repeats the one below); empty when it takes
// more than `limit`.
template <typename Rect>
std::vector<Rect> unionOf(const std::vector<Rect>& rects, size_t limit) {
    std::vector<int> xs, ys;
    for (const Rect& r : rects) {
        if (r.empty()) continue;
        xs.insert(xs.end(), {r.x0, r.x1});
        ys.insert(ys.end(), {r.y0, r.y1});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    if (xs.size() < 2 || ys.size() < 2) return {};
    size_t columns = xs.size() - 1, rows = ys.size() - 1;
    std::vector<uint8_t> covered(columns * rows, 0);
    auto index = [](const std::vector<int>& axis, int v) {
        return size_t(std::lower_bound(axis.begin(), axis.end(), v) - axis.begin());
    };
    for (const Rect& r : rects) {
        if (r.empty()) continue;
        size_t cx0 = index(xs, r.x0), cx1 = index(xs, r.x1), cy0 = index(ys, r.y0), cy1 = index(ys, r.y1);
        for (size_t cy = cy0; cy < cy1; ++cy)
            for (size_t cx = cx0; cx < cx1; ++cx) covered[cy * columns + cx] = 1;
    }
    std::vector<Rect> out, open;  // `open`: the runs of the band below, still growing upward
    for (size_t cy = 0; cy < rows; ++cy) {
        std::vector<Rect> band;
        for (size_t cx = 0; cx < columns;) {
            if (!covered[cy * columns + cx]) {
                ++cx;
                continue;
            }
            size_t start = cx;
            while (cx < columns && covered[cy * columns + cx]) ++cx;
            band.push_back({xs[start], ys[cy], xs[cx], ys[cy + 1]});
        }
        std::vector<Rect> grown;
        for (Rect& run : band) {
            auto below = std::find_if(open.begin(), open.end(), [&](const Rect& o) {
                return o.x0 == run.x0 && o.x1 == run.x1 && o.y1 == run.y0;
            });
            if (below != open.end()) {
                run.y0 = below->y0;
                below->x1 = below->x0;  // taken
            }
            grown.push_back(run);
        }
        for (const Rect& o : open)
            if (!o.empty()) out.push_back(o);
        open.swap(grown);
        if (out.size() + open.size() > limit) return {};
    }
    for (const Rect& o : open) out.push_back(o);
    return out;
}

}  // namespace

GLRenderer::PixelRect GLRenderer::enclosingScissor() const {
    PixelRect r{0, 0, _width, _height};
    for (const ClipLevel& level : _clips)
        if (level.scissor || level.bounded)
            r = r.clippedTo(level.rect);
    return r;
}

void GLRenderer::beginClipStencil(float alphaThreshold) {
    if (_stencilOpen) _clips.back().uprightShapes = false;  // a clip inside a shape: keep it as drawn
    ClipLevel level;
    level.commandStart = _commands.size();
    level.vertexStart = _vertices.size();
    level.threshold = alphaThreshold;
    int stencils = 0;
    for (const ClipLevel& open : _clips) stencils += !open.scissor;
    // Out of stencil bits the shape draws nowhere and the content is clipped
    // by the outer clips only.
    level.bit = stencils < STENCIL_BITS ? 1u << stencils : 0u;
    Command begin;
    begin.op = Op::STENCIL_BEGIN;
    begin.bit = level.bit;
    _commands.push_back(begin);
    _clips.push_back(level);
    _stencilOpen = true;
}

void GLRenderer::settleClipShape(ClipLevel& level) {
    // Only whole quads (no texel of the shape cuts) of upright rectangles
    // can be told apart as rectangles.
    if (level.inverted || !level.uprightShapes || level.threshold < 1) return;
    // A shape seen before (the board's, every frame) is not worked out again.
    const PackedVertex* shapeBegin = _vertices.data() + level.vertexStart;
    const PackedVertex* shapeEnd = _vertices.data() + _vertices.size();
    ShapeMemo* memo = nullptr;
    for (ShapeMemo& m : _shapeMemos)
        if (m.vertices.size() == size_t(shapeEnd - shapeBegin) && std::equal(shapeBegin, shapeEnd, m.vertices.begin()))
            memo = &m;
    if (!memo) {
        if (_shapeMemos.size() >= MAX_SHAPE_MEMOS) _shapeMemos.erase(_shapeMemos.begin());
        _shapeMemos.push_back({std::vector<PackedVertex>(shapeBegin, shapeEnd), {}, true});
        memo = &_shapeMemos.back();
        std::vector<PixelRect> pieces;
        for (const PackedVertex* q = shapeBegin; q + 4 <= shapeEnd; q += 4) {
            Span xs = coveredPixels(std::min({q[0].x, q[1].x, q[2].x, q[3].x}), std::max({q[0].x, q[1].x, q[2].x, q[3].x}));
            Span ys = coveredPixels(std::min({q[0].y, q[1].y, q[2].y, q[3].y}), std::max({q[0].y, q[1].y, q[2].y, q[3].y}));
            pieces.push_back({xs.lo, ys.lo, xs.hi, ys.hi});
        }
        memo->shape = unionOf(pieces, MAX_SHAPE_RECTS);
        memo->empty = std::all_of(pieces.begin(), pieces.end(), [](const PixelRect& r) { return r.empty(); });
    }
    const std::vector<PixelRect>& shape = memo->shape;
    bool emptyShape = memo->empty;
    if (shape.empty() && !emptyShape) return;  // too ragged: its own quads draw it
    if (shape.size() <= 1) {
        // One rectangle (or none): a scissor, and no stencil pass at all.
        PixelRect outer = enclosingScissor();
        PixelRect r = shape.empty() ? PixelRect{} : shape.front();
        level.scissor = true;
        level.rect = r.clippedTo(outer);
        level.bit = 0;
        _commands.resize(level.commandStart);
        _vertices.resize(level.vertexStart);
        return;
    }
    // A few solid rectangles in the stencil in place of the shape's quads.
    _commands.resize(level.commandStart + 1);
    _vertices.resize(level.vertexStart);
    for (const PixelRect& r : shape) {
        Quad q;
        Color4B white{255, 255, 255, 255};
        q.bl = {{float(r.x0), float(r.y0)}, {0.5f, 0.5f}, white};
        q.br = {{float(r.x1), float(r.y0)}, {0.5f, 0.5f}, white};
        q.tl = {{float(r.x0), float(r.y1)}, {0.5f, 0.5f}, white};
        q.tr = {{float(r.x1), float(r.y1)}, {0.5f, 0.5f}, white};
        record(_whiteTexture, 0, q, ShaderState::NORMAL, false, false, false);
    }
}

void GLRenderer::pushContentTest() {
    Command test;
    test.op = Op::CONTENT;
    for (const ClipLevel& level : _clips) {
        test.scissored = test.scissored || level.scissor || level.bounded;
        if (level.scissor) continue;
        test.mask |= level.bit;
        if (!level.inverted) test.ref |= level.bit;
    }
    if (test.scissored) test.scissor = enclosingScissor();
    _commands.push_back(test);
}

void GLRenderer::beginClipContent(bool inverted) {
    if (_clips.empty()) return;
    ClipLevel& level = _clips.back();
    level.inverted = inverted;
    _stencilOpen = false;
    settleClipShape(level);
    boundClipShape(level);
    pushContentTest();
}

void GLRenderer::boundClipShape(ClipLevel& level) {
    // Content shown through a shape shows nowhere outside the shape's
    // quads: the bit is cleared, and the content drawn, only within their
    // bounds (an effect's shine clipped to its ribbon clears the ribbon,
    // not every damaged rectangle of the frame).
    if (level.scissor || level.inverted || !level.bit) return;
    level.bounded = true;
    level.rect = quadsBounds(_vertices, level.vertexStart);
    Command& begin = _commands[level.commandStart];
    begin.scissored = true;
    begin.scissor = enclosingScissor();
}

void GLRenderer::endClip() {
    if (_clips.empty()) return;
    _clips.pop_back();
    _stencilOpen = false;
    pushContentTest();
}

// --- reordering -----------------------------------------------------------------
//
// Quads whose pixels are disjoint may be drawn in either order: the pixels
// come out the same. So a quad may leave its place for an earlier batch of
// its state when no quad recorded in between reaches any pixel it reaches.
// A level node on the map, then its label in another texture, then the next
// node: every node joins the first node's batch and every label the first
// label's, two draws in place of two a node.

bool GLRenderer::overlapsBatch(uint32_t batch, const PixelRect& rect) const {
    const Merged& m = _merged[batch];
    auto meets = [](const PixelRect& a, const PixelRect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    if (!meets(m.bounds, rect)) return false;
    for (uint32_t q = m.head; q != NO_QUAD; q = _nextQuad[q])
        if (meets(_quadRects[q], rect)) return true;
    return false;
}

void GLRenderer::mergeBatches() {
    const uint32_t quadCount = uint32_t(_vertices.size() / 4);
    _quadRects.resize(quadCount);
    _nextQuad.assign(quadCount, NO_QUAD);
    for (uint32_t q = 0; q < quadCount; ++q) _quadRects[q] = quadBounds(&_vertices[size_t(q) * 4]);
    markHidden();
    _mergedCommands.clear();
    _mergedVertices.clear();
    _mergedRects.clear();
    _commandBounds.clear();
    auto flush = [&] {
        for (Merged& m : _merged) {
            _commandBounds.push_back(m.bounds);
            m.state.firstQuad = uint32_t(_mergedVertices.size() / 4);
            m.state.quadCount = 0;
            for (uint32_t q = m.head; q != NO_QUAD; q = _nextQuad[q], ++m.state.quadCount) {
                _mergedVertices.insert(_mergedVertices.end(), &_vertices[size_t(q) * 4], &_vertices[size_t(q) * 4 + 4]);
                _mergedRects.push_back(_quadRects[q]);
            }
            _mergedCommands.push_back(m.state);
        }
        _merged.clear();
    };
    for (const Command& c : _commands) {
        if (c.op != Op::DRAW) {
            flush();
            _commandBounds.push_back({});
            _mergedCommands.push_back(c);
            continue;
        }
        for (uint32_t q = c.firstQuad; q < c.firstQuad + c.quadCount; ++q) {
            if (_hiddenQuads[q]) continue;
            const PixelRect& rect = _quadRects[q];
            size_t target = _merged.size();
            size_t stop = _merged.size() > MERGE_LOOKBACK ? _merged.size() - MERGE_LOOKBACK : 0;
            for (size_t b = _merged.size(); b-- > stop;) {
                if (sameState(_merged[b].state, c)) {
                    target = b;
                    break;
                }
                if (overlapsBatch(uint32_t(b), rect)) break;
            }
            if (target == _merged.size()) _merged.push_back({c, rect, q, q});
            Merged& m = _merged[target];
            if (m.tail != q) _nextQuad[m.tail] = q;
            m.tail = q;
            m.bounds = m.bounds.joinedWith(rect);
        }
    }
    flush();
    _commands.swap(_mergedCommands);
    _vertices.swap(_mergedVertices);
    _quadRects.swap(_mergedRects);
}

// --- drawing --------------------------------------------------------------------

namespace {
// Batches of one texture, shader and clip draw alike whether or not they are
// split for blending or sampling: a quad's opacity and whether it sits on
// whole pixels are its own, and show in its vertices.
template <typename Command>
bool drawAlike(const Command& a, const Command& b) {
    return a.texture == b.texture && a.shader == b.shader && a.stencil == b.stencil && a.threshold == b.threshold;
}
}  // namespace

void GLRenderer::runsOf(const std::vector<Command>& commands, std::vector<Run>& runs) {
    runs.clear();
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        bool joins = !runs.empty() && c.op == Op::DRAW && commands[runs.back().begin].op == Op::DRAW &&
                     drawAlike(commands[runs.back().begin], c) &&
                     commands[runs.back().end - 1].textureSerial == c.textureSerial;
        if (!joins) runs.push_back({i, i, 0});
        runs.back().end = i + 1;
        if (c.op == Op::DRAW) runs.back().quads += c.quadCount;
    }
}

bool GLRenderer::damageByRuns(std::vector<PixelRect>& damage) const {
    // Per-frame work: the buffers keep their capacity from frame to frame.
    std::vector<Run>& now = _runsNow;
    std::vector<Run>& before = _runsBefore;
    runsOf(_commands, now);
    runsOf(_previousCommands, before);
    auto alike = [&](const Run& x, const Run& y) {
        const Command &a = _commands[x.begin], &b = _previousCommands[y.begin];
        if (a.op != b.op) return false;
        return a.op == Op::DRAW ? drawAlike(a, b) : a == b;
    };
    // Pair the runs of the two frames in order, as many as can be (a longest
    // common subsequence): a run that came or went (an emitter that ran out
    // of particles) damages where its quads are, and the runs around it are
    // still told apart quad for quad.
    const size_t n = now.size(), m = before.size();
    if (n * m > MAX_RUN_PAIRS) return false;
    std::vector<uint16_t>& common = _runPairs;
    common.assign((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint16_t& { return common[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = alike(now[i], before[j]) ? uint16_t(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
    auto damageRun = [&](const std::vector<PackedVertex>& vertices, const std::vector<Command>& commands,
                         const Run& run) {
        if (commands[run.begin].op != Op::DRAW) return false;  // a clip that came or went
        const PackedVertex* q = &vertices[size_t(commands[run.begin].firstQuad) * 4];
        for (uint32_t k = 0; k < run.quads; ++k) damage.push_back(quadBounds(q + k * 4));
        return true;
    };
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && alike(now[i], before[j]) && at(i, j) == at(i + 1, j + 1) + 1) {
            compareRuns(now[i++], before[j++], damage);
        } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
            if (!damageRun(_previousVertices, _previousCommands, before[j++])) return false;
        } else {
            if (!damageRun(_vertices, _commands, now[i++])) return false;
        }
    }
    return true;
}

void GLRenderer::compareRuns(const Run& x, const Run& y, std::vector<PixelRect>& damage) const {
    const Command &a = _commands[x.begin], &b = _previousCommands[y.begin];
    if (a.op != Op::DRAW) return;
    const PackedVertex* qa = &_vertices[size_t(a.firstQuad) * 4];
    const PackedVertex* qb = &_previousVertices[size_t(b.firstQuad) * 4];
    // Quads come or gone, or a texture whose pixels changed (a label's
    // text): every quad of the run, where it is and where it was.
    if (x.quads != y.quads || a.textureSerial != b.textureSerial) {
        for (uint32_t q = 0; q < x.quads; ++q) damage.push_back(quadBounds(qa + q * 4));
        for (uint32_t q = 0; q < y.quads; ++q) damage.push_back(quadBounds(qb + q * 4));
        return;
    }
    // Quad for quad: the batch each falls in gives its blending and sampling.
    size_t ca = x.begin, cb = y.begin;
    uint32_t ia = 0, ib = 0;
    for (uint32_t q = 0; q < x.quads; ++q, qa += 4, qb += 4, ++ia, ++ib) {
        while (ia >= _commands[ca].quadCount) ++ca, ia = 0;
        while (ib >= _previousCommands[cb].quadCount) ++cb, ib = 0;
        const Command &ka = _commands[ca], &kb = _previousCommands[cb];
        if (ka.opaque == kb.opaque && ka.exact == kb.exact && std::equal(qa, qa + 4, qb)) continue;
        damage.push_back(quadBounds(qa));
        damage.push_back(quadBounds(qb));
    }
}

std::vector<GLRenderer::PixelRect> GLRenderer::damageAgainstPrevious() const {
    const std::vector<PixelRect> whole{{0, 0, _width, _height}};
    if (!_previousValid || _previousClear != _clearColor) return whole;
    std::vector<PixelRect> damage;
    if (!damageByRuns(damage)) return whole;
    // Clamp to the screen, then merge the pair that grows least until few remain.
    std::vector<PixelRect> rects;
    for (PixelRect r : damage) {
        r = r.clippedTo({0, 0, _width, _height});
        if (!r.empty()) rects.push_back(r);
    }
    auto overlaps = [](const PixelRect& a, const PixelRect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    std::vector<PixelRect> out;
    for (const PixelRect& r : rects) {
        PixelRect grown = r;
        // Swallow every rectangle it touches, again until none does.
        for (bool swallowed = true; swallowed;) {
            swallowed = false;
            for (size_t j = 0; j < out.size(); ++j)
                if (overlaps(out[j], grown)) {
                    grown = out[j].joinedWith(grown);
                    out.erase(out.begin() + long(j));
                    swallowed = true;
                    break;
                }
        }
        out.push_back(grown);
    }
    // Down to MAX_DAMAGE_RECTS by the pair that grows least, then on while a
    // merge saves more drawing than it adds.
    while (out.size() > MAX_DAMAGE_RECTS) {
        size_t bestA = 0, bestB = 1;
        long bestGrowth = -1;
        for (size_t a = 0; a < out.size(); ++a)
            for (size_t b = a + 1; b < out.size(); ++b) {
                long growth = out[a].joinedWith(out[b]).area() - out[a].area() - out[b].area();
                if (bestGrowth < 0 || growth < bestGrowth) bestGrowth = growth, bestA = a, bestB = b;
            }
        out[bestA] = out[bestA].joinedWith(out[bestB]);
        out.erase(out.begin() + long(bestB));
    }
    std::vector<long> cost(out.size());
    for (size_t i = 0; i < out.size(); ++i) cost[i] = drawingCost(out[i]);
    while (out.size() > 1) {
        size_t bestA = 0, bestB = 0;
        long bestSaving = 0, bestCost = 0;
        for (size_t a = 0; a < out.size(); ++a)
            for (size_t b = a + 1; b < out.size(); ++b) {
                long together = drawingCost(out[a].joinedWith(out[b]));
                long saving = cost[a] + cost[b] - together;
                if (saving > bestSaving) bestSaving = saving, bestA = a, bestB = b, bestCost = together;
            }
        if (bestSaving <= 0) break;
        out[bestA] = out[bestA].joinedWith(out[bestB]);
        cost[bestA] = bestCost;
        out.erase(out.begin() + long(bestB));
        cost.erase(cost.begin() + long(bestB));
    }
    long total = 0;
    for (long c : cost) total += c;
    if (total >= drawingCost(whole.front())) return whole;
    return out;
}

long GLRenderer::drawingCost(const PixelRect& area) const {
    long cost = 0;
    for (const PixelRect& b : _commandBounds) {
        PixelRect part = b.clippedTo(area);
        if (!part.empty()) cost += DRAW_COST + part.area();
    }
    return cost;
}

void GLRenderer::useProgram(const Program& program) {
    if (_currentProgram == &program) return;
    glUseProgram(program.id);
    _currentProgram = &program;
}

const GLRenderer::Program& GLRenderer::programFor(const Command& batch) const {
    if (batch.stencil) return _stencil;
    return batch.shader == ShaderState::GREY ? _grey : _normal;
}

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

bool GLRenderer::opaqueFromTheStart(const PixelRect& area) const {
    // The first quad to reach the area: when it fills the area without
    // blending (the sea, a level's background), it stands for the clear.
    for (const Command& c : _commands) {
        if (c.op != Op::DRAW) return false;
        for (uint32_t q = c.firstQuad; q < c.firstQuad + c.quadCount; ++q) {
            const PackedVertex* v = &_vertices[size_t(q) * 4];
            if (quadBounds(v).clippedTo(area).empty()) continue;
            // bl, br, tl, tr of an upright rectangle
            bool upright = v[0].x == v[2].x && v[1].x == v[3].x && v[0].y == v[1].y && v[2].y == v[3].y;
            Extent e{std::min(v[0].x, v[1].x), std::min(v[0].y, v[2].y), std::max(v[0].x, v[1].x),
                     std::max(v[0].y, v[2].y)};
            return c.opaque && !c.stencil && upright && e.x0 <= float(area.x0) && e.y0 <= float(area.y0) &&
                   e.x1 >= float(area.x1) && e.y1 >= float(area.y1);
        }
    }
    return false;
}

void GLRenderer::drawCommands(const PixelRect& area, bool whole) {
    glScissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glDisable(GL_STENCIL_TEST);
    // The stencil needs no clearing here: a clip clears its bit where it
    // draws its shape, before it tests it.
    if (!opaqueFromTheStart(area)) {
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

void GLRenderer::beginDrawing(unsigned framebuffer, int width, int height) {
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

void GLRenderer::setProjection(int width, int height) {
    if (_projectionWidth == width && _projectionHeight == height) return;
    for (const Program* p : {&_normal, &_grey, &_stencil}) {
        glUseProgram(p->id);
        glUniform2f(p->projection, 2.0f / float(width), 2.0f / float(height));
    }
    _currentProgram = nullptr;
    _projectionWidth = width;
    _projectionHeight = height;
}

void GLRenderer::submit() {
    mergeBatches();
    std::vector<PixelRect> damage = damageAgainstPrevious();
    _lastFrameChanged = !damage.empty();
    _lastFramePixels = 0;
    if (!damage.empty()) {
        beginDrawing(_framebuffer, _width, _height);
        bool whole = damage.size() == 1 && damage.front().area() == long(_width) * _height;
        for (const PixelRect& area : damage) {
            drawCommands(area, whole);
            _lastFramePixels += area.area();
        }
        endDrawing();
    }
    // The framebuffer now holds this frame: the next one is told against it.
    _previousVertices.swap(_vertices);
    _previousCommands.swap(_commands);
    _previousClear = _clearColor;
    _previousValid = true;
}

// --- frames out -------------------------------------------------------------------

bool GLRenderer::readPixels(std::vector<uint8_t>& rgba) {
    endFrame();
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
    endFrame();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

}  // namespace engine
