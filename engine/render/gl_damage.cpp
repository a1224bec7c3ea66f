// Damage: where this frame differs from the one the framebuffer holds,
// merged into a few rectangles by what drawing them costs.
#include "engine/render/gl_renderer.h"

#include <algorithm>

namespace engine {

namespace {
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

}  // namespace engine
