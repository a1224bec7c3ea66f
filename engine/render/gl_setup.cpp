// The GL renderer's set-up: its offscreen framebuffer, vertex layout and
// shader programs, and what it gives back when it goes.
#include "engine/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <optional>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// What the vertex and index buffers hold at first; they grow with the frame.
constexpr size_t INITIAL_QUADS = 4096;
constexpr const char* GREY_SHADER_FILE = "Shaders/grey.fsh";

// These numbers are shared by every program and by the one vertex array: link binds them to
// attribute names, and initGL points them at PackedVertex fields. A program with other locations
// would read the wrong fields.
enum Attribute : unsigned { ATTRIB_POSITION = 0, ATTRIB_TEXCOORD = 1, ATTRIB_COLOR = 2 };

// The live generation is 0 while no renderer is up. The last one only counts upwards, so a
// renderer created after another was destroyed gets 2, not 1 again, and what was uploaded under 1
// is recognisably stale.
unsigned s_liveGeneration = 0;
unsigned s_lastGeneration = 0;

// Positions arrive in pixels and u_scale is 2 / size, so on a target 800 wide x = 0 lands at -1,
// 400 at 0 and 800 at +1. All programs share this stage, so a fragment shader loaded from a file
// has to use these varying names.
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

// Both factors are premultiplied, so one multiplication of all four channels keeps the result
// premultiplied: a texel (0.5, 0, 0, 0.5) under white at half opacity (0.5 in each channel) gives
// (0.25, 0, 0, 0.25).
constexpr const char* NORMAL_FRAGMENT = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// An opaque picture shown texel for texel, untinted: the texel itself.
constexpr const char* COPY_FRAGMENT = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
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

// On failure the driver's log, cut to 1023 characters, goes into `error` behind `what`, which
// names the shader. A null `error` drops the message.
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

// Returns 0 on any failure, which callers take as "no program". The fragment shader is compiled
// only if the vertex shader was, so `error` tells of the first thing that failed.
unsigned link(const char* fragmentSource, const char* what, std::string* error) {
    unsigned vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    unsigned program = 0;
    if (compile(vs, VERTEX_SHADER, "vertex shader", error) && compile(fs, fragmentSource, what, error)) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute locations take effect at the next link, so they must be bound before
        // glLinkProgram.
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
    // GL keeps a deleted shader for as long as a program has it attached, so this is right after a
    // successful link as well as after a failure.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}
}  // namespace

unsigned GLRenderer::getContextGeneration() { return s_liveGeneration; }

std::unique_ptr<GLRenderer> GLRenderer::create(int width, int height, std::string* error) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    // Returning null destroys the half-built renderer, and its destructor gives back whatever
    // initGL had made by then.
    if (!r->initGL(width, height, error)) return nullptr;
    return r;
}

GLRenderer::~GLRenderer() {
    // Object names mean something only in the context that made them. Once another generation is
    // live, or none, deleting these numbers could hit someone else's objects. Names still 0 after
    // an early failure are harmless, since GL ignores 0 when deleting.
    if (_generation != s_liveGeneration) return;
    for (const Program* p : {&_normal, &_grey, &_stencil, &_copy})
        if (p->id) glDeleteProgram(p->id);
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteTextures(1, &_whiteTexture);
    glDeleteSamplers(1, &_nearestSampler);
    glDeleteRenderbuffers(1, &_colorBuffer);
    glDeleteRenderbuffers(1, &_stencilBuffer);
    glDeleteFramebuffers(1, &_framebuffer);
    if (_copySource) glDeleteFramebuffers(1, &_copySource);
    s_liveGeneration = 0;
}

bool GLRenderer::initGL(int width, int height, std::string* error) {
    _width = width;
    _height = height;
    // Taken before the first GL object is made, so that the destructor finds its generation live
    // and cleans up even when a later step fails.
    _generation = s_liveGeneration = ++s_lastGeneration;

    glGenRenderbuffers(1, &_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // Stencil alone: clips are drawn through it, and nothing tests depth
    // (a depth buffer would be 3 bytes a pixel held for nothing).
    glGenRenderbuffers(1, &_stencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _stencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _stencilBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the offscreen framebuffer is incomplete";
        return false;
    }
    if (!buildPrograms(error)) return false;

    // The vertex layout is set once: every frame's vertices go into the same
    // buffer, drawn by offsets into one index buffer.
    glGenVertexArrays(1, &_vertexArray);
    // The vertex array must be bound first: it records the index buffer binding and the attribute
    // set-up that follow. Each glVertexAttribPointer also captures the buffer bound to
    // GL_ARRAY_BUFFER at that moment.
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
    // Normalised, so the bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, r)));
    _vertices.reserve(INITIAL_QUADS * 4);
    _previousVertices.reserve(INITIAL_QUADS * 4);

    const uint8_t white[4] = {255, 255, 255, 255};
    // A sampler bound to a texture unit overrides the texture's own filtering, so one texture can
    // be drawn smooth in one batch and nearest in another without its parameters being touched.
    glGenSamplers(1, &_nearestSampler);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // A single white texel multiplies to 1, so the sprite program gives the vertex colour
    // unchanged.
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

bool GLRenderer::buildPrograms(std::string* error) {
    // The sprite program draws nearly every quad: it is built now, so that a
    // context that cannot build it fails here. The grey, stencil and copy
    // programs are built when a frame first needs one: each costs a few
    // milliseconds, and a screen's first frame often needs none of them.
    _normal.id = link(NORMAL_FRAGMENT, "sprite shader", error);
    if (!_normal.id) return false;
    locateUniforms(_normal);
    return true;
}

// Programs are told apart by address, so `program` must be one of the members. The result can
// always be drawn with: a program that fails to build is marked and replaced by the sprite
// program, and is not compiled again at each use.
const GLRenderer::Program& GLRenderer::ready(Program& program) {
    if (program.id) return program;
    if (program.failed) return _normal;
    std::string error;
    if (&program == &_grey) {
        // A missing file and one that does not compile are reported differently, but both leave
        // the id at 0 and lead to the built-in source. Only if that fails too does grey count as
        // failed.
        std::optional<std::string> grey = FileUtils::getInstance().getStringFromFile(GREY_SHADER_FILE);
        if (!grey) reportMissingResource(GREY_SHADER_FILE);
        std::string greyError;
        if (grey) program.id = link(grey->c_str(), GREY_SHADER_FILE, &greyError);
        if (grey && !program.id) log("shader %s: %s; using the built-in grey", GREY_SHADER_FILE, greyError.c_str());
        if (!program.id) program.id = link(GREY_FRAGMENT_FALLBACK, "grey shader", &error);
    } else if (&program == &_stencil) {
        program.id = link(STENCIL_FRAGMENT, "stencil shader", &error);
    } else {
        program.id = link(COPY_FRAGMENT, "copy shader", &error);
    }
    if (!program.id) {
        log("renderer: %s; drawn with the sprite shader instead", error.c_str());
        program.failed = true;
        return _normal;
    }
    locateUniforms(program);
    return program;
}

// A uniform the program lacks gets location -1, which glUniform calls silently ignore; u_threshold
// is declared by the stencil shader alone among the built-in ones.
void GLRenderer::locateUniforms(Program& program) {
    program.projection = glGetUniformLocation(program.id, "u_scale");
    program.texture = glGetUniformLocation(program.id, "u_texture");
    program.threshold = glGetUniformLocation(program.id, "u_threshold");
    glUseProgram(program.id);
    glUniform1i(program.texture, 0);
    // glUseProgram was called here behind useProgram's back; forgetting the current program forces
    // the next useProgram to bind again.
    _currentProgram = nullptr;
}

// Uniform values belong to each program, so each remembers the size it was last given and is
// updated only when that differs. The binding comes first because glUniform2f writes to the
// program in use.
void GLRenderer::useProgram(const Program& program) {
    if (_currentProgram != &program) glUseProgram(program.id);
    _currentProgram = &program;
    if (program.projectedWidth == _projectionWidth && program.projectedHeight == _projectionHeight) return;
    glUniform2f(program.projection, 2.0f / float(_projectionWidth), 2.0f / float(_projectionHeight));
    program.projectedWidth = _projectionWidth;
    program.projectedHeight = _projectionHeight;
}

const GLRenderer::Program& GLRenderer::programFor(const Command& batch) {
    // The order matters: a stencil batch ignores its shader state, since only its shape counts,
    // and a copied batch is never grey.
    if (batch.stencil) return ready(_stencil);
    if (batch.copied) return ready(_copy);
    return batch.shader == ShaderState::GREY ? ready(_grey) : _normal;
}

// Each program takes the new size when it is next used.
void GLRenderer::setProjection(int width, int height) {
    _projectionWidth = width;
    _projectionHeight = height;
}

}  // namespace engine
