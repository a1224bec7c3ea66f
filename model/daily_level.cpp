#include "model/daily_level.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <sstream>
#include <vector>

#include "model/hint_rules.h"
#include "model/tile_code.h"
#include "engine/core/clock.h"

namespace daily {

namespace {

constexpr int N = 9;
// Five colours: with four, cascades of specials chain so often that one
// move can run on for twenty seconds, a third of a timed level's clock.
constexpr int COLOURS = 5;
constexpr int MIN_SECONDS = 60;
constexpr int SECONDS_STEP = 15;
constexpr int SECONDS_CHOICES = 3;
// The bottom corners may be cut away up to this many squares along an edge;
// the top row always stays whole, since new pieces enter there.
constexpr int CORNER_CUT_CHOICES = 4;
constexpr int ICE_PAIR_CHOICES = 3;
constexpr int ICE_FIRST_ROW = 3, ICE_ROWS = 4;
// A frozen overlay on a piece of colour c has the code 400 + 2 + c.
constexpr CoordType OVERLAY_ON_COLOUR = 400;
constexpr CoordType COLOUR_DIGIT_BASE = 2;
// The first target: points for every second and for every overlay on the
// board; the others double and triple it. The autoplayer reaches the third
// with time to spare, a player taking their time the first.
constexpr int TARGET_POINTS_PER_SECOND = 40;
constexpr int TARGET_POINTS_PER_OVERLAY = 400;
constexpr int TARGET_ROUNDING = 100;
constexpr int ATTEMPTS = 32;
constexpr const char* TIME_MODE = "Classic time";

// SplitMix64: small, and the same numbers on every machine and compiler.
class DayRandom {
public:
    explicit DayRandom(uint64_t seed) : _state(seed) {}
    uint64_t next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }

private:
    uint64_t _state;
};

enum class Square { Absent, Piece, Overlay, Ice };

// Indexed [x][y], y counted from the bottom as on the board.
using Shape = std::array<std::array<Square, N>, N>;
using Colours = std::array<std::array<int, N>, N>;

struct Draft {
    int colours = COLOURS;
    int seconds = MIN_SECONDS;
    Shape shape{};
    Colours colour{};
};

Shape drawShape(DayRandom& random) {
    Shape shape;
    for (auto& column : shape) column.fill(Square::Piece);
    int cut = random.below(CORNER_CUT_CHOICES);
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            if (x + y < cut || (N - 1 - x) + y < cut) shape[size_t(x)][size_t(y)] = Square::Absent;

    // Overlays: none, a diamond in the middle, or a band across the bottom.
    int overlays = random.below(3);
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            bool diamond = overlays == 1 && std::abs(x - 4) + std::abs(y - 4) <= 2;
            bool band = overlays == 2 && (y == 1 || y == 2) && x >= 2 && x <= 6;
            Square& s = shape[size_t(x)][size_t(y)];
            if ((diamond || band) && s == Square::Piece) s = Square::Overlay;
        }

    // Ice blocks in mirrored pairs at the sides.
    int pairs = random.below(ICE_PAIR_CHOICES);
    for (int i = 0; i < pairs; ++i) {
        int x = random.below(3);
        int y = ICE_FIRST_ROW + random.below(ICE_ROWS);
        for (int side : {x, N - 1 - x})
            if (shape[size_t(side)][size_t(y)] == Square::Piece) shape[size_t(side)][size_t(y)] = Square::Ice;
    }
    return shape;
}

bool holdsPiece(Square s) { return s == Square::Piece || s == Square::Overlay; }

// Colours 1..colours with no three in a line: each square avoids the
// colour that its two neighbours to the left, or its two below, share.
void drawColours(Draft& d, DayRandom& random) {
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            int& c = d.colour[size_t(x)][size_t(y)];
            c = 0;
            if (!holdsPiece(d.shape[size_t(x)][size_t(y)])) continue;
            auto at = [&](int i, int j) { return d.colour[size_t(i)][size_t(j)]; };
            int left = x >= 2 && at(x - 1, y) != 0 && at(x - 1, y) == at(x - 2, y) ? at(x - 1, y) : 0;
            int below = y >= 2 && at(x, y - 1) != 0 && at(x, y - 1) == at(x, y - 2) ? at(x, y - 1) : 0;
            do c = 1 + random.below(d.colours);
            while (c == left || c == below);
        }
}

CoordType codeOf(const Draft& d, int x, int y) {
    CoordType colourDigit = COLOUR_DIGIT_BASE + d.colour[size_t(x)][size_t(y)];
    switch (d.shape[size_t(x)][size_t(y)]) {
        case Square::Absent: return tile::ABSENT;
        case Square::Ice: return tile::ICE;
        case Square::Overlay: return OVERLAY_ON_COLOUR + colourDigit;
        case Square::Piece: break;
    }
    return colourDigit;
}

int roundUp(int value, int step) { return (value + step - 1) / step * step; }

std::string writeLevel(const Draft& d) {
    int overlays = 0;
    for (const auto& column : d.shape)
        for (Square s : column) overlays += s == Square::Overlay;
    int first = roundUp(d.seconds * TARGET_POINTS_PER_SECOND + overlays * TARGET_POINTS_PER_OVERLAY, TARGET_ROUNDING);
    std::ostringstream out;
    out << "{\n"
        << "  \"gameModeName\": \"" << TIME_MODE << "\",\n"
        << "  \"lasttime\": " << d.seconds << ",\n"
        << "  \"score\": " << first << ",\n"
        << "  \"moveLimit\": 0,\n"
        << "  \"numberOfColours\": " << d.colours << ",\n"
        << "  \"scoreTargets\": [" << first << ", " << first * 2 << ", " << first * 3 << "],\n"
        << "  \"task\": [],\n"
        << "  \"tileMap\": [\n";
    // File rows run from the top of the board down.
    for (int row = 0; row < N; ++row) {
        int y = N - 1 - row;
        out << "    [";
        for (int x = 0; x < N; ++x) out << (x ? ", " : "") << codeOf(d, x, y);
        out << "]" << (row + 1 < N ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return out.str();
}

// --- reading a level back for the check ---------------------------------------

const engine::Json* member(const engine::Json& doc, const char* key) {
    auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
}

int intMember(const engine::Json& doc, const char* key) {
    const engine::Json* v = member(doc, key);
    return v && v->is_number_integer() ? v->get<int>() : 0;
}

}  // namespace

int dayNumber(int year, int month, int day) { return year * 10000 + month * 100 + day; }

int today() {
    engine::LocalDateTime now = engine::getLocalDateTime();
    return dayNumber(now.year, now.month, now.day);
}

int secondsUntilTomorrow() {
    // Through the calendar, so that a day that changes the clocks (23 or
    // 25 hours long) still ends at midnight.
    auto now = std::time_t(std::floor(engine::getWallClockSeconds()));
    std::tm midnight{};
    localtime_r(&now, &midnight);
    midnight.tm_mday += 1;
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    midnight.tm_isdst = -1;
    return int(std::mktime(&midnight) - now);
}

std::string levelText(int day) {
    DayRandom random(uint64_t(uint32_t(day)) * 0x2545F4914F6CDD1DULL);
    std::string text;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        Draft d;
        d.seconds = MIN_SECONDS + SECONDS_STEP * random.below(SECONDS_CHOICES);
        d.shape = drawShape(random);
        drawColours(d, random);
        text = writeLevel(d);
        auto document = engine::parseJson(text, nullptr);
        if (document && checkPlayable(*document).empty()) return text;
    }
    // Five colours on these shapes almost always leave a move, so the
    // attempts do not run out in practice; if they did, the last draft
    // would stand rather than no level at all.
    return text;
}

std::string checkPlayable(const engine::Json& level) {
    if (!level.is_object()) return "not a JSON object";
    const engine::Json* mode = member(level, "gameModeName");
    if (!mode || !mode->is_string() || mode->get<std::string>() != TIME_MODE) return "not a timed level";
    int seconds = intMember(level, "lasttime");
    if (seconds <= 0) return "no time to play";
    const engine::Json* map = member(level, "tileMap");
    if (!map || !map->is_array() || map->size() != size_t(N)) return "the tile map is not 9 rows";

    hint::Grid grid(N);
    std::array<std::array<int, N>, N> colour{};
    int overlays = 0;
    for (int row = 0; row < N; ++row) {
        const engine::Json& line = (*map)[size_t(row)];
        if (!line.is_array() || line.size() != size_t(N)) return "a row of the tile map is not 9 squares";
        int y = N - 1 - row;
        for (int x = 0; x < N; ++x) {
            if (!line[size_t(x)].is_number_integer()) return "a square is not a tile code";
            CoordType code = line[size_t(x)].get<CoordType>();
            hint::Square& square = grid.set({x, y});
            square.code = code;
            overlays += tile::hasFrozenOverlay(code);
            auto piece = tile::decodeStartPiece(code);
            if (!piece) continue;
            square.piece = piece->form;
            // Colours the board draws itself cannot be checked here.
            if (piece->randomColor) return "a piece of random colour";
            if (piece->form.type == TypeNormal) colour[size_t(x)][size_t(y)] = int(piece->form.color);
        }
    }
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            int c = colour[size_t(x)][size_t(y)];
            if (c == 0) continue;
            bool row = x + 2 < N && colour[size_t(x + 1)][size_t(y)] == c && colour[size_t(x + 2)][size_t(y)] == c;
            bool column = y + 2 < N && colour[size_t(x)][size_t(y + 1)] == c && colour[size_t(x)][size_t(y + 2)] == c;
            if (row || column) return "the starting pieces hold a line of three";
        }
    if (hint::findMoves(grid).empty()) return "no move to make";

    const engine::Json* targets = member(level, "scoreTargets");
    if (!targets || !targets->is_array() || targets->empty() || !(*targets)[0].is_number_integer())
        return "no score target";
    int first = (*targets)[0].get<int>();
    if (first <= 0 || first > seconds * REACHABLE_POINTS_PER_SECOND + overlays * OVERLAY_POINTS)
        return "the first score target is out of reach";
    return "";
}

}  // namespace daily
