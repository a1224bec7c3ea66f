// The game's own screens against a reference loop, in one run.
//
// The reference is the naive loop a newcomer would write with raw GL ES and
// no engine: every frame clears, builds the vertices of 300 turned,
// half-transparent 52-point sprites of one texture, draws them in one call
// with linear filtering and blending, and waits for the rasteriser. Each
// screen is the game itself, headless and drawn, timed by its --timedemo
// (the median of drawing and presenting a frame, which also waits for the
// rasteriser). The counter `ratio` is the screen's median frame over the
// reference's, measured side by side in PAIRS pairs, one run after the
// other, and the median of the pairs' ratios taken: a machine whose speed
// drifts (a shared host) moves both runs of a pair alike. Run with
// LP_NUM_THREADS=1 for the one-thread figures, and with
// TIDEPOOL_BENCH_GAME=PATH to time another build of the game against the
// same reference.
#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "engine/app/window.h"
#include "engine/core/log.h"

namespace {

constexpr int SPRITES = 300;
constexpr float SPRITE_SIZE = 52;
constexpr int TEXTURE_SIZE = 64;
constexpr int SCREEN_W = 480, SCREEN_H = 800;
constexpr int REFERENCE_FRAMES = 240;
constexpr int PAIRS = 5;

const char* VERTEX = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position / vec2(240.0, 400.0) - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
})";
const char* FRAGMENT = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; })";

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

unsigned program() {
    auto shader = [](unsigned kind, const char* source) {
        unsigned s = glCreateShader(kind);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        return s;
    };
    unsigned p = glCreateProgram();
    glAttachShader(p, shader(GL_VERTEX_SHADER, VERTEX));
    glAttachShader(p, shader(GL_FRAGMENT_SHADER, FRAGMENT));
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_texCoord");
    glBindAttribLocation(p, 2, "a_color");
    glLinkProgram(p);
    return p;
}

// The reference frame's median in milliseconds, drawn into the window's
// offscreen framebuffer (0 when no context could be made).
double referenceFrameMs() {
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::create(true, &error);
    if (!window) return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    unsigned fbo = 0, colour = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, SCREEN_W, SCREEN_H);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, SCREEN_W, SCREEN_H);

    std::vector<uint8_t> texels(TEXTURE_SIZE * TEXTURE_SIZE * 4);
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            uint8_t* t = &texels[size_t(y * TEXTURE_SIZE + x) * 4];
            int dx = x - TEXTURE_SIZE / 2, dy = y - TEXTURE_SIZE / 2;
            bool inside = dx * dx + dy * dy < 30 * 30;
            t[0] = uint8_t(x * 4), t[1] = uint8_t(y * 4), t[2] = 180, t[3] = inside ? 255 : 0;
        }
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TEXTURE_SIZE, TEXTURE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    unsigned p = program();
    glUseProgram(p);
    unsigned buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<Vertex> vertices;
    std::vector<double> frames;
    for (int frame = 0; frame < REFERENCE_FRAMES; ++frame) {
        auto start = std::chrono::steady_clock::now();
        glClearColor(0.1f, 0.2f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        vertices.clear();
        for (int i = 0; i < SPRITES; ++i) {
            float cx = float(32 + (i * 52) % 416), cy = float(167 + (i / 8) * 17 % 468);
            float angle = float(i * 7 + frame) * 0.0174533f, c = std::cos(angle), s = std::sin(angle);
            uint8_t alpha = i % 2 ? 128 : 255;
            const float corners[6][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0},
                                         {-1, 1, 0, 0},  {1, -1, 1, 1}, {1, 1, 1, 0}};
            for (const auto& k : corners) {
                float hx = k[0] * SPRITE_SIZE / 2, hy = k[1] * SPRITE_SIZE / 2;
                vertices.push_back({cx + hx * c - hy * s, cy + hx * s + hy * c, k[2], k[3], 255, 255, 255, alpha});
            }
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, r)));
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        glFinish();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(p);
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    std::sort(frames.begin(), frames.end());
    return frames[frames.size() / 2];
}

struct Screen {
    const char* name;
    const char* start;  // --level N or --map
    const char* script;
    const char* prepare = nullptr;  // a script run first on the profile (see prepareProfile)
};

// The median render_ms of a --timedemo run of the game (0 when it failed).
double screenFrameMs(const Screen& screen) {
    char pattern[] = "/tmp/tidepool_screens_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 0;
    std::string dir = pattern;
    std::ofstream(dir + "/script.txt") << screen.script;
    bool ready = true;
    if (screen.prepare) {
        std::ofstream(dir + "/prepare.txt") << screen.prepare;
        ready = prepareProfile(dir + "/profile.db", dir + "/prepare.txt");
    }
    std::string command = std::string(gameBinary()) + " --headless --seed 1 --clock 1700000000 --profile " +
                          dir + "/profile.db " + screen.start + " --script " + dir + "/script.txt --timedemo 2>/dev/null";
    double ms = 0;
    if (FILE* out = ready ? popen(command.c_str(), "r") : nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, out)) {
            int frames = 0;
            double update = 0, render = 0;
            if (std::sscanf(line, "frames %d update_ms %lf render_ms %lf", &frames, &update, &render) == 3) ms = render;
        }
        pclose(out);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return ms;
}

// The level screens play a full 9 x 9 board with no tutorial: a tutorial
// level holds the board under its veil until its own move is made.
constexpr const char* LEVEL = "--level 12";

const Screen SCREENS[] = {
    // Pieces swapped, lines crushed, cascades and refills, most frames busy.
    {"level_mid_play", LEVEL, "wait 1.5\nautoplay 8\n"},
    // The task popup gone, the board waits for a move: the hint and the prop
    // buttons' bobbing are all that moves. Its player has seen the level's
    // tutorial, whose notice would otherwise hold the board under its veil
    // until a tap (mid-play's first move takes it away).
    {"level_at_rest", LEVEL, "wait 4\nwait 8\n", LEVEL_12_TUTORIAL_SEEN},
    // The sea map dragged up and down.
    {"map_scrolling", "--map",
     "wait 1\nswipe 240 200 240 700\nswipe 240 700 240 200\nswipe 240 200 240 700\nswipe 240 700 240 200\n"
     "swipe 240 200 240 700\nswipe 240 700 240 200\n"},
    // Level 1's entry popup open over the map.
    {"popup_over_map", "--map", "wait 1\ntap 232 260\nwait 6\n"},
};

void BM_Screen(benchmark::State& state) {
    const Screen& screen = SCREENS[state.range(0)];
    state.SetLabel(screen.name);
    engine::setLogEnabled(false);
    std::vector<double> references, frames, ratios;
    for (auto _ : state)
        for (int pair = 0; pair < PAIRS; ++pair) {
            double reference = referenceFrameMs(), frame = screenFrameMs(screen);
            if (reference <= 0 || frame <= 0) break;
            references.push_back(reference);
            frames.push_back(frame);
            ratios.push_back(frame / reference);
        }
    engine::setLogEnabled(true);
    if (ratios.size() != PAIRS) {
        state.SkipWithError("the reference or the game could not draw");
        return;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["reference_ms"] = median(references);
    state.counters["frame_ms"] = median(frames);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_Screen)->DenseRange(0, int(std::size(SCREENS)) - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
