// A busy board's frame: a full-screen background and 300 pieces of 52 x 52
// points from one sheet (some stored rotated in it, all turned, tinted, half
// of them semi-transparent), drawn headless and read back like a screenshot.
// The median frame time is reported as the counter median_ms; run with
// LP_NUM_THREADS=1 for the one-core figure. layers:3 is the whole frame;
// 1 (background), 2 (pieces) and 0 (only the clear and the readback) show
// where the time goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/gl_renderer.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/app/window.h"

using namespace engine;

namespace {

constexpr int PIECE_COUNT = 300;
constexpr int PIECE_SIZE = 52;
constexpr int SHEET_SIZE = 256;
constexpr int SCREEN_W = 480, SCREEN_H = 800;

// A sheet of six 52 x 52 pieces in a 3 x 2 grid, every other one stored
// rotated (square frames occupy the same box either way).
RefVector<SpriteFrame> makeSheet() {
    std::vector<uint8_t> pixels(size_t(SHEET_SIZE) * SHEET_SIZE * 4, 0);
    for (int y = 0; y < SHEET_SIZE; ++y)
        for (int x = 0; x < SHEET_SIZE; ++x) {
            uint8_t* p = &pixels[(size_t(y) * SHEET_SIZE + size_t(x)) * 4];
            int cx = x % PIECE_SIZE - PIECE_SIZE / 2, cy = y % PIECE_SIZE - PIECE_SIZE / 2;
            bool inside = cx * cx + cy * cy < (PIECE_SIZE / 2 - 2) * (PIECE_SIZE / 2 - 2);
            p[0] = uint8_t(x * 3);
            p[1] = uint8_t(y * 3);
            p[2] = 180;
            p[3] = inside ? 255 : 0;
        }
    Texture2D* sheet = Texture2D::createWithPixels(pixels.data(), SHEET_SIZE, SHEET_SIZE);
    RefVector<SpriteFrame> frames;
    for (int i = 0; i < 6; ++i) {
        Rect r{float(i % 3 * PIECE_SIZE), float(i / 3 * PIECE_SIZE), float(PIECE_SIZE), float(PIECE_SIZE)};
        frames.pushBack(SpriteFrame::create(sheet, r, i % 2 == 1, {}, {float(PIECE_SIZE), float(PIECE_SIZE)}));
    }
    return frames;
}

Sprite* makeBackground() {
    std::vector<uint8_t> pixels(size_t(SCREEN_W) * SCREEN_H * 4);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            uint8_t* p = &pixels[(size_t(y) * SCREEN_W + size_t(x)) * 4];
            p[0] = uint8_t(x / 2);
            p[1] = uint8_t(y / 4);
            p[2] = 90;
            p[3] = 255;
        }
    Sprite* background = Sprite::createWithTexture(Texture2D::createWithPixels(pixels.data(), SCREEN_W, SCREEN_H));
    background->setAnchorPoint({0, 0});
    return background;
}

// What a frame holds: the whole scene, or parts of it to see where the time
// goes (the frame's clear and readback are always there).
enum Layers { BACKGROUND = 1, PIECES = 2 };

void BM_BoardFrameWithReadback(benchmark::State& state) {
    const int layers = int(state.range(0));
    setLogEnabled(false);
    std::string error;
    std::unique_ptr<Window> window = Window::create(true, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    RefPtr<Node> root(Node::create());
    if (layers & BACKGROUND) root->addChild(makeBackground());
    RefVector<SpriteFrame> frames = makeSheet();
    for (int i = 0; i < ((layers & PIECES) ? PIECE_COUNT : 0); ++i) {
        Sprite* piece = Sprite::createWithSpriteFrame(frames[size_t(i) % frames.size()]);
        piece->setPosition(float(32 + (i * 52) % 416), float(167 + (i / 8) * 17 % 468));
        piece->setRotation(float(i * 7 % 360));
        piece->setColor({uint8_t(155 + i % 100), 255, uint8_t(200 + i % 55)});
        if (i % 2) piece->setOpacity(128);
        root->addChild(piece);
    }
    AutoreleasePool::getInstance().drain();

    GLRenderer& renderer = window->getGLRenderer();
    std::vector<uint8_t> pixels;
    std::vector<double> frameMs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        renderer.beginFrame();
        root->visit(renderer, AffineTransform::IDENTITY);
        renderer.drawDeferredNodes();
        renderer.endFrame();
        renderer.readPixels(pixels);
        benchmark::DoNotOptimize(pixels.data());
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frameMs.begin(), frameMs.end());
    if (!frameMs.empty()) state.counters["median_ms"] = frameMs[frameMs.size() / 2];
    state.counters["draw_calls"] = renderer.getDrawCallCount();
    root.reset();
    window.reset();
}
BENCHMARK(BM_BoardFrameWithReadback)
    ->ArgName("layers")
    ->Arg(BACKGROUND | PIECES)
    ->Arg(BACKGROUND)
    ->Arg(PIECES)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
