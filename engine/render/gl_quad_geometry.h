#pragma once
// Small measures of quads shared by the GL renderer's files: nearness of
// positions (to a thousandth of a pixel) and a quad's extent.
#include <algorithm>
#include <cmath>

#include "engine/core/renderer.h"

namespace engine::quad_geometry {

inline constexpr float SLACK = 1e-3f;
inline bool near(float a, float b) { return std::fabs(a - b) <= SLACK; }
inline bool whole(float v) { return near(v, std::round(v)); }

struct Extent {
    float x0, y0, x1, y1;
};
inline Extent extentOf(const Quad& q) {
    return {std::min({q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x}),
            std::min({q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y}),
            std::max({q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x}),
            std::max({q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y})};
}

}  // namespace engine::quad_geometry
