// Checks the tutorial script "game/game_guide.txt" against the levels it
// teaches, with the game's own readers and rules:
//
//   tidepool_guide_check [--data DIR]... [--elements FILE]
//
// For every entry: the level it names exists (a level beyond the map's last
// one is waiting for its level file and only noted); every listed swipe is a
// swap the board takes on that level's start board and that makes a line (or
// sets off two specials), judged by the board's swap and match rules; the
// start board cannot line up by itself around the fixed pieces a step needs;
// a later step stands where the earlier steps' crushes, falls and cascades
// cannot reach; every prop step points at a square the prop may take; every
// button highlight falls on its button in the layout under it; counts, groups
// and texts keep to the script's limits; every text shown is a key of the
// strings table (where each text has its languages) and fits its box, and
// every picture drawn in a text is the one the text means.
//
// With --elements (the list of every element, tools/levels/elements.json,
// shared with the level designs): each element's first level has a
// tutorial with a step whose text names the element and whose highlight
// lands on it; the list of elements, their first levels and the steps
// that teach them is printed.
//
// One line per problem, naming the entry and the step; exit status 0 when
// all is clean, 1 when not, 2 for bad options.
#include <cctype>
#include <cstdio>
#include <map>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/game_map.h"
#include "model/match_grid.h"
#include "model/rules.h"
#include "model/tile_code.h"
#include "engine/core/files.h"
#include "tools/data_folders.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/render/font.h"
#include "engine/render/sprite_frame.h"
#include "engine/ui/layout_loader.h"
#include "profile/level_map_data.h"
#include "model/hud_rules.h"
#include "popups/pop_layer_enter.h"
#include "shell/res_string.h"
#include "tutorial/game_guide_data.h"
#include "tutorial/game_guide_layer.h"
#include "tutorial/guide_places.h"
#include "tutorial/guide_speech.h"

using engine::Json;

namespace {

constexpr const char* RESOURCE_LIST = "respath.json";
constexpr const char* ENTRY_LAYOUT = "csb/Game3UI_ENTER.csb";
constexpr const char* HUD_LAYOUT = "csb/Game3UI_GAMEPLAY.csb";
constexpr int GATE_GUIDE = 10007;
constexpr int CLOCK_TARGET = 19;
constexpr int GATE_LEVEL = 16;
constexpr int ELEVEN_ROWS = 11;
constexpr const char* KNOWN_MODES[] = {"move", "prop", "time", "target", "0"};
constexpr const char* MOVE_SUB_MODES[] = {"move", "dailyfight", "dailyfight_start", "update_player", "shengji"};
constexpr const char* TALK_SUB_MODES[] = {"target", "haiouTalk", "pop", "popShop", "popActivity"};
// The prop bar's buttons, by prop number, and the prop each arms.
constexpr const char* PROP_BAR_BUTTONS[] = {"CheckBox_daoju1", "CheckBox_daoju2", "CheckBox_daoju4",
                                            "CheckBox_daoju3", "CheckBox_daoju5"};
// What a prop asks of the square it is used on: Piece is judged by the hammer rule, Refreshable by
// the refresh rule, Pair needs two squares for a swap, and None is used on no square.
enum class PropUse { Piece, Refreshable, Pair, None };
// Indexed by prop number minus one, like PROP_BAR_BUTTONS, so the two arrays must stay in step.
// Prop 3 reads index 2: use Pair, button CheckBox_daoju4. Prop 4 reads index 3: use None, button
// CheckBox_daoju3. The button names do not run in prop order.
constexpr PropUse PROP_USES[] = {PropUse::Piece, PropUse::Refreshable, PropUse::Pair, PropUse::None,
                                 PropUse::Refreshable};

// Takes the array by reference so that N is deduced from the list itself; a name added to a list
// needs no change here. The comparison is by content, since one side is a std::string.
template <size_t N>
bool among(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Raised by report() alone. It gives both the closing count and the exit status, so a message
// printed in another way does not make the run fail.
int problems = 0;

// Returns nothing, which lets void checks write "return report(...)" to report and leave in one
// statement. checkSwipe, which has a value to return, joins the two with a comma.
void report(const std::string& where, const std::string& what) {
    std::printf("%s: %s\n", where.c_str(), what.c_str());
    ++problems;
}

// A negative mode or step leaves that part out. Modes come in counted from 0 and are printed from
// 1, to agree with the keys in the script, while steps are printed as given: ("lv_7", 1, 0)
// becomes "lv_7 sub-mode 2 step 0".
std::string stepName(const std::string& entry, int mode, int step) {
    std::string s = entry;
    if (mode >= 0) s += " sub-mode " + std::to_string(mode + 1);
    if (step >= 0) s += " step " + std::to_string(step);
    return s;
}

std::string squareName(Coord c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// --- the start board -------------------------------------------------------------

// One square at start: whether it holds a piece, whether its colour is fixed
// by the level, and the colours it may take.
struct StartSquare {
    // The level's raw code is kept beside the decoded piece because a square without a piece still
    // has to be told apart: absent from the board, unable to take a piece, or a gap that will
    // fill.
    CoordType code = 0;
    bool piece = false;
    bool fixed = false;
    CellForm form{ColorNone, TypeNormal, CrushNormal};
    // Empty for a square without a piece and for a fixed piece that has no colour, so such a
    // square can never count towards a line.
    std::set<int> colours;
};

struct StartBoard {
    int level = 0;
    int rows = board::ROWS;
    int mode = GameMap::ModeClassic;
    bool extraRows = false;
    StartSquare squares[board::COLUMNS][board::ROWS];

    // Null for a square off the board, which callers use as their bounds test. The upper bound is
    // this level's own row count, not the size of the array, so unused rows above it count as off
    // the board too.
    const StartSquare* at(Coord c) const {
        if (c.x < 0 || c.x >= board::COLUMNS || c.y < 0 || c.y >= rows) return nullptr;
        return &squares[c.x][c.y];
    }
    // Only the pieces the level fixes: a random colour never helps a line.
    match::Grid fixedGrid() const {
        // Pieces of random colour are still placed, but without their colour. They fill their
        // square and keep their type, yet a line found on this grid exists whatever colours the
        // level deals.
        match::Grid grid(rows);
        for (int x = 0; x < board::COLUMNS; ++x)
            for (int y = 0; y < rows; ++y) {
                const StartSquare& s = squares[x][y];
                if (!s.piece) continue;
                CellForm form = s.form;
                if (!s.fixed) form.color = ColorNone;
                grid.place(Coord(x, y), form);
            }
        return grid;
    }
};

std::optional<StartBoard> readStartBoard(int level) {
    if (!engine::FileUtils::getInstance().isFileExist(GameMap::levelFileName(1, level))) return std::nullopt;
    GameMap::purgeGameMap();
    GameMap* map = GameMap::getInstance();
    if (!map->initMap(1, level)) return std::nullopt;
    StartBoard start;
    start.level = level;
    start.rows = map->getEffectiveRows();
    start.mode = map->getGameMode();
    start.extraRows = map->hasExtraRows();
    int colours = map->getNumberOfColours();
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < start.rows; ++y) {
            StartSquare& s = start.squares[x][y];
            s.code = map->getTileMapValue(x, y);
            auto piece = tile::decodeStartPiece(s.code);
            if (!piece) continue;
            s.piece = true;
            s.form = piece->form;
            s.fixed = !piece->randomColor;
            if (s.fixed) {
                if (s.form.color != ColorNone) s.colours.insert(s.form.color);
            } else if ((x + y) % 3 == 1) {
                s.colours = {ColorYellow, ColorPink};
            } else {
                for (int c = ColorRed; c <= colours; ++c) s.colours.insert(c);
            }
        }
    return start;
}

// Accepts null, so callers can pass the result of at() directly. Keys, ice, stones and pieces that
// crush all are ruled out whatever colour they carry; for the others the answer is "could have
// this colour", not "has it".
bool mayMatch(const StartSquare* s, int colour) {
    return s && s->piece && s->form.type != TypeKey && s->form.type != TypeIce && s->form.type != TypeStone &&
           s->form.crushType != CrushAll && s->colours.count(colour);
}

// Three squares in a row or column whose pieces could share a colour, at
// least one of them fixed: the start pattern keeps random colours apart, a
// fixed piece it knows nothing of.
void checkStartLines(const StartBoard& start, const std::string& where) {
    // Each run is looked at once, from its left or lowest square, because only the directions of
    // growing x and y are tried. A run that leaves the board gets a null square and is skipped.
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < start.rows; ++y)
            for (Coord step : {Coord(1, 0), Coord(0, 1)}) {
                Coord c[3] = {Coord(x, y), Coord(x + step.x, y + step.y), Coord(x + 2 * step.x, y + 2 * step.y)};
                const StartSquare* s[3] = {start.at(c[0]), start.at(c[1]), start.at(c[2])};
                if (!s[0] || !s[1] || !s[2] || !(s[0]->fixed || s[1]->fixed || s[2]->fixed)) continue;
                // A shared colour has to be in the first square's set, so trying only those is
                // enough. The break keeps it to one report per run, even when several colours
                // would fit.
                for (int colour : s[0]->colours)
                    if (mayMatch(s[0], colour) && mayMatch(s[1], colour) && mayMatch(s[2], colour)) {
                        report(where, "the start board may line up by itself at " + squareName(c[0]) + " to " +
                                          squareName(c[2]));
                        break;
                    }
            }
}

// --- one swipe -------------------------------------------------------------------

struct SwipeResult {
    bool ok = false;
    // Every square whose piece the swipe crushes or moves.
    std::vector<Coord> touched;
    bool special = false;  // it earns or sets off a special
    std::set<int> makes;   // the crush kinds of the specials it earns
    bool pair = false;     // it swaps two specials, or a colour bomb with a piece
    CellForm pieces[2]{};  // the two pieces it swaps
};

SwipeResult checkSwipe(const StartBoard& start, GuideCell cell, const std::string& where) {
    SwipeResult result;
    Coord from(cell.x, cell.y);
    Coord to = from + directionOffset(MDirection(cell.d));
    const StartSquare* a = start.at(from);
    const StartSquare* b = start.at(to);
    std::string swipe = "the swipe from " + squareName(from);
    if (!a || !a->piece) return report(where, swipe + " starts on no piece"), result;
    if (!b || !b->piece) return report(where, swipe + " leads to no piece"), result;
    if (!a->fixed || !b->fixed)
        return report(where, swipe + " moves a piece of random colour: fix both in the level"), result;
    match::Grid grid = start.fixedGrid();
    match::Cross onFrom = match::checkCross(grid, from, to);
    match::Cross onTo = match::checkCross(grid, to, from);
    rules::SwapCase swap{a->form, b->form, b->form.type == TypeStone, onFrom.line, onTo.line};
    rules::SwapVerdict verdict = rules::swapVerdict(swap);
    if (verdict == rules::SwapVerdict::Refuse || verdict == rules::SwapVerdict::Ignore)
        return report(where, swipe + " is refused by the board: it makes no line"), result;
    result.ok = true;
    result.touched = {from, to};
    result.pieces[0] = a->form;
    result.pieces[1] = b->form;
    for (const match::Cross* cross : {&onFrom, &onTo}) {
        result.touched.insert(result.touched.end(), cross->group.begin(), cross->group.end());
        result.special = result.special || cross->special.has_value();
        if (cross->special) result.makes.insert(cross->special->form.crushType);
    }
    result.pair = verdict == rules::SwapVerdict::ExchangeBomb || verdict == rules::SwapVerdict::ExchangeSpecials;
    result.special = result.special || verdict == rules::SwapVerdict::ExchangeBomb ||
                     verdict == rules::SwapVerdict::ExchangeSpecials;
    return result;
}

// What the earlier steps of one tutorial have stirred: every square at or
// above a crushed one in its column falls, and a cascade may start there.
struct Stirred {
    // Set once a special is earned or set off. Its effect is not followed square by square, so
    // from then on every later step with a valid swipe is reported as reachable.
    bool everything = false;
    bool squares[board::COLUMNS][board::ROWS] = {};

    void add(const SwipeResult& swipe, int rows) {
        if (swipe.special) everything = true;
        // Row 0 is the bottom, so whatever lies above a crushed square has a greater y. On a board
        // of 9 rows a touched (3, 2) marks (3, 2) up to (3, 8) and leaves (3, 0) and (3, 1) alone.
        for (Coord c : swipe.touched)
            for (int y = std::max(c.y, 0); y < rows && c.x >= 0 && c.x < board::COLUMNS; ++y) squares[c.x][y] = true;
    }
    // Squares that start without a piece fill from above once anything
    // falls: everything over them moves.
    void addStartGaps(const StartBoard& start) {
        for (int x = 0; x < board::COLUMNS; ++x)
            for (int y = 0; y < start.rows; ++y) {
                const StartSquare& s = start.squares[x][y];
                // Only a square that belongs to the board and can take a piece is a gap. Pieces do
                // not fall into the others, so they stir nothing.
                if (s.piece || !tile::isBoardSquare(s.code) || !tile::admitsPiece(s.code)) continue;
                for (int above = y; above < start.rows; ++above) squares[x][above] = true;
            }
    }
    bool at(Coord c) const { return everything || (board::isOnBoard(c) && squares[c.x][c.y]); }
};

// A square the later step needs is safe when nothing stirred can reach it
// or the squares under it: none of them falls, and no line of any colour can
// run from a stirred square through one of them.
void checkUnstirred(const StartBoard& start, const Stirred& stirred, const std::vector<Coord>& needed,
                    const std::string& where) {
    std::set<std::pair<int, int>> reported;
    for (Coord top : needed)
        for (Coord c = top; c.y >= 0; c.y -= 1) {
            // Needed squares often share a column, so a square already examined is passed over.
            // The walk still goes on to those below it.
            if (!reported.insert({c.x, c.y}).second) continue;
            if (stirred.at(c)) {
                report(where, "the earlier steps' crushes and falls reach " + squareName(c));
                // One report is enough for this column; what lies further down would only repeat
                // it.
                break;
            }
            const StartSquare* s = start.at(c);
            if (!s || !s->piece) continue;
            for (Coord dir : {Coord(1, 0), Coord(-1, 0), Coord(0, 1), Coord(0, -1)}) {
                // A line through c has one of c's colours: a square that can
                // hold none of them, or no piece, ends it.
                const StartSquare* n = start.at(c + dir);
                for (Coord m = c + dir; n && n->piece; m = m + dir, n = start.at(m)) {
                    // This is asked before the colours are compared: another piece may have come
                    // to a stirred square, so its colour at the start says nothing about what
                    // stands there now.
                    if (stirred.at(m)) {
                        report(where, "a cascade of the earlier steps may line up through " + squareName(c));
                        break;
                    }
                    bool joins = false;
                    // Squares that could share a colour with c carry the walk onward, since a line
                    // may run through them. With c red, a neighbour that may be red and a stirred
                    // square behind it, a cascade could take all three.
                    for (int colour : s->colours) joins = joins || mayMatch(n, colour);
                    if (!joins) break;
                }
            }
        }
}

// --- the entry's raw limits ------------------------------------------------------

void checkCellsLimits(const Json& owner, const std::string& where) {
    auto it = owner.find("cells");
    if (it == owner.end()) return;
    if (!it->is_array()) return report(where, "\"cells\" is not an array");
    if (it->empty()) report(where, "\"cells\" has no group");
    if (it->size() > size_t(GameGuideData::MAX_GROUPS))
        report(where, "\"cells\" has more than " + std::to_string(GameGuideData::MAX_GROUPS) + " groups");
    for (size_t g = 0; g < it->size(); ++g) {
        const Json& group = (*it)[g];
        std::string at = where + " group " + std::to_string(g);
        if (!group.is_array() || group.empty()) {
            report(at, "a group is a non-empty array of squares");
            continue;
        }
        if (group.size() > size_t(GameGuideData::MAX_GROUP_CELLS))
            report(at, "more than " + std::to_string(GameGuideData::MAX_GROUP_CELLS) + " squares");
        for (const Json& square : group) {
            // The shape is settled first, and the loop stops at the first element that is not an
            // integer. The range tests below read the numbers only when ok is true, because
            // get<int>() on a string would throw.
            bool ok = square.is_array() && square.size() == 3;
            for (size_t i = 0; ok && i < 3; ++i) ok = square[i].is_number_integer();
            if (!ok || square[0].get<int>() < 0 || square[0].get<int>() > 8 || square[1].get<int>() < 0 ||
                square[1].get<int>() > 8 || square[2].get<int>() < DirNone || square[2].get<int>() > DirDown)
                report(at, "a square is [x, y, d] with x and y 0 to 8 and d 0 to 4: " + square.dump());
        }
    }
}

void checkTextLimits(const Json& owner, const std::string& where) {
    for (const char* key : {"descs", "pos", "dimen", "icons"}) {
        auto it = owner.find(key);
        if (it == owner.end()) continue;
        if (!it->is_array() || it->size() > size_t(GameGuideData::MAX_STEPS)) {
            report(where, std::string("\"") + key + "\" is an array of at most " +
                              std::to_string(GameGuideData::MAX_STEPS) + " elements");
            continue;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& v = (*it)[i];
            std::string at = where + " " + key + "[" + std::to_string(i) + "]";
            std::string k = key;
            if (k == "descs") {
                if (!v.is_string() || v.get<std::string>().empty()) report(at, "a text is a non-empty string");
            } else if (k == "icons") {
                if (!(v.is_string() && v.get<std::string>() == GameGuideData::NO_TEXT) &&
                    !(v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_number_integer()))
                    report(at, "an icon is [\"frame.png\", k] (k font sizes in) or \"0\"");
            } else if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
                report(at, "a point or size is [a, b]");
            }
        }
    }
    auto spots = owner.find("spots");
    if (spots == owner.end()) return;
    if (!spots->is_array() || spots->empty() || spots->size() > size_t(GameGuideData::MAX_GROUP_CELLS))
        return report(where, "\"spots\" is an array of 1 to " + std::to_string(GameGuideData::MAX_GROUP_CELLS) +
                                 " squares");
    for (const Json& v : *spots)
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
            !board::isOnBoard(Coord(v[0].get<int>(), v[1].get<int>())))
            report(where, "a spot is a board square [x, y]: " + v.dump());
}

// A script's text: a key of the strings table (which holds its languages),
// laid out as the overlay's label lays it out, inside its box.
void checkTextFits(const std::string& desc, engine::Size box, const std::string& where) {
    ResString* strings = ResString::getInstance();
    bool key = strings && strings->has(desc);
    if (!key) report(where, "\"" + desc + "\" is no key of the strings table: write the text there and name its key");
    for (Language language : LANGUAGES) {
        std::string text = key ? strings->get(desc, language) : desc;
        GameGuideLayer::replace_all(text, guide::WORD_GAP, " ");
        engine::TextLayout layout = engine::layoutText(text, engine::fontFileForSystemFont(guide::SPEECH_FONT),
                                                       int(guide::SPEECH_FONT_SIZE), box.width);
        if (layout.size.height > box.height || layout.size.width > box.width)
            report(where, std::string("the text (") + getLanguageCode(language) + ") needs " +
                              std::to_string(int(layout.size.width)) + " x " + std::to_string(int(layout.size.height)) +
                              " points, its box is " + std::to_string(int(box.width)) + " x " +
                              std::to_string(int(box.height)));
        if (!key) break;
    }
}

// --- buttons under the overlay ---------------------------------------------------

// The button of a layout, by name, whose box holds `place`.
bool buttonHolds(const std::string& layout, const std::string& button, Point2 place) {
    engine::Widget* root = engine::LayoutLoader::getInstance()->createNode(layout);
    if (!root) return false;
    // Holds the root until the function returns, as widget points into its tree.
    engine::RefPtr<engine::Widget> keep(root);
    // The root is compared separately because a search among descendants does not look at the root
    // itself.
    auto* widget = root->getName() == button ? root : root->findDescendantByName(button);
    return widget && widget->getWorldBoundingBox().containsPoint(place);
}

// The entry popup button that gives a level's free prop (or its free roll).
const char* freeButtonOf(int level) {
    for (const PopLayerEnter::PropSlot& slot : PopLayerEnter::getPropSlots())
        if (slot.guideLevel == level) return slot.button;
    return level == PopLayerEnter::RANDOM_GUIDE_LEVEL ? PopLayerEnter::RANDOM_BUTTON : nullptr;
}

// --- entries -----------------------------------------------------------------

// A step the overlay shows with a text: what it says (lower case), what it
// highlights and what its swipes do.
struct ShownStep {
    std::string where;
    std::string text;
    std::vector<Coord> squares;      // uncovered squares, spots and swipes
    std::vector<SwipeResult> swipes;
    int target = -1;                 // the id of a "target" step without spots
    bool clock = false;              // a timed level's message beside the clock
};

struct EntryContext {
    int id = 0;
    int level = 0;          // the level it teaches on
    bool waiting = false;   // the level is beyond the map's last one
    std::optional<StartBoard> start;
    std::string name;
    // What the swipes checked so far have stirred, and how many there were.
    Stirred stirred;
    int steps = 0;
    std::vector<ShownStep> shown;
};

void checkIcon(const EntryContext& e, const ShownStep& shown, const GuideIcon& icon);

// The finger swipes from the step's first touch hole to its last, so a step
// lists the two squares of its swap, each pointing at the other.
void checkFingerPath(const GameGuideData* data, int group, const std::string& where) {
    std::vector<GuideCell> holes;
    for (int i = 0; i < data->groupCellCount[size_t(group)]; ++i)
        if (data->getGuideCell(group, i).d != DirNone) holes.push_back(data->getGuideCell(group, i));
    bool facing = holes.size() == 2 &&
                  Coord(holes[0].x, holes[0].y) + directionOffset(MDirection(holes[0].d)) ==
                      Coord(holes[1].x, holes[1].y) &&
                  oppositeDirection(MDirection(holes[0].d)) == MDirection(holes[1].d);
    if (!facing) report(where, "the finger needs the swap's two squares, each with d pointing at the other");
}

std::vector<std::vector<SwipeResult>> checkMoveGroups(EntryContext& e, int mode, int firstStep, int groups) {
    GameGuideData* data = GameGuideData::getInstance();
    Stirred& stirred = e.stirred;
    std::vector<std::vector<SwipeResult>> swipesOf;
    for (int g = 0; g < groups; ++g) {
        std::string where = stepName(e.name, mode, firstStep + g);
        bool swipes = false;
        std::vector<SwipeResult> results;
        std::vector<Coord> needed;
        for (int i = 0; i < data->groupCellCount[size_t(g)]; ++i) {
            GuideCell cell = data->getGuideCell(g, i);
            const StartSquare* s = e.start->at(Coord(cell.x, cell.y));
            if (!s || s->code == tile::ABSENT)
                report(where, "square " + squareName(Coord(cell.x, cell.y)) + " is not on the board");
            if (cell.d == DirNone) continue;
            swipes = true;
            SwipeResult result = checkSwipe(*e.start, cell, where);
            if (!result.ok) continue;
            needed.insert(needed.end(), result.touched.begin(), result.touched.end());
            results.push_back(result);
        }
        if (!swipes) report(where, "the step lists no swipe (a square with d 1 to 4)");
        else checkFingerPath(data, g, where);
        if (e.steps++ > 0) checkUnstirred(*e.start, stirred, needed, where);
        for (const SwipeResult& r : results) stirred.add(r, e.start->rows);
        stirred.addStartGaps(*e.start);
        swipesOf.push_back(results);
    }
    return swipesOf;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The steps of the current sub-mode that show a text: each is checked for
// its box and remembered with what it highlights.
void recordShownSteps(EntryContext& e, const GameGuideData* data, const std::string& where,
                      const std::vector<std::vector<SwipeResult>>& swipes, bool squareGroups) {
    for (int step = 0; step < std::min(data->number, GameGuideData::MAX_STEPS); ++step) {
        const std::string& desc = data->descs[size_t(step)];
        if (desc == GameGuideData::NO_TEXT) continue;
        ShownStep shown;
        shown.where = where + " step " + std::to_string(step);
        checkTextFits(desc, data->dimen[size_t(step)], shown.where);
        shown.text = lowerCase(guide::textOf(desc));
        if (squareGroups && step < GameGuideData::MAX_GROUPS)
            for (int i = 0; i < data->groupCellCount[size_t(step)]; ++i) {
                GuideCell cell = data->getGuideCell(step, i);
                shown.squares.push_back(Coord(cell.x, cell.y));
            }
        if (size_t(step) < swipes.size()) shown.swipes = swipes[size_t(step)];
        if (!squareGroups) {
            for (int i = 0; i < data->spotCount; ++i) shown.squares.push_back(data->spots[size_t(i)]);
            if (data->spotCount == 0) shown.target = data->id;
        }
        const GuideIcon& icon = data->icons[size_t(step)];
        shown.text += "\n";  // ends the words searched for
        if (!icon.frame.empty()) checkIcon(e, shown, icon);
        e.shown.push_back(shown);
    }
}

void checkPropGroups(const EntryContext& e, int prop, int groups) {
    GameGuideData* data = GameGuideData::getInstance();
    // Must come before PROP_USES is read, because the number is used as an index into five
    // elements.
    if (prop < 1 || prop > 5) return report(e.name, "\"prop\" is a prop button 1 to 5");
    PropUse use = PROP_USES[prop - 1];
    if (use == PropUse::None && groups > 0) report(e.name, "this prop is used on no square: list no \"cells\"");
    for (int g = 0; g < groups; ++g) {
        // A prop tutorial's step 0 has no group of squares, so group 0 belongs to step 1. The
        // group count passed in is one less than the step count for the same reason.
        std::string where = stepName(e.name, -1, g + 1);
        int count = data->groupCellCount[size_t(g)];
        if (use == PropUse::Pair && count != 2) report(where, "the swap prop takes two squares");
        for (int i = 0; i < count; ++i) {
            GuideCell cell = data->getGuideCell(g, i);
            const StartSquare* s = e.start->at(Coord(cell.x, cell.y));
            std::string square = "square " + squareName(Coord(cell.x, cell.y));
            if (!s || !s->piece) {
                report(where, square + " holds no piece for the prop");
                continue;
            }
            // At most one prop is armed, so the game's rule answers for that prop alone. The swap
            // prop does not go through this rule: it takes any piece but a key.
            rules::ArmedProps armed;
            armed.hammer = use == PropUse::Piece;
            armed.refresh = use == PropUse::Refreshable;
            bool takes = use == PropUse::Pair ? s->form.type != TypeKey
                                              : rules::propTargetFor(armed, s->form) != rules::PropTarget::None;
            // A random colour is a plain piece, which every prop takes.
            if (!s->fixed && s->form.type == TypeNormal && s->form.crushType == CrushNormal) takes = true;
            if (!takes) report(where, square + " holds a piece the prop does not take");
        }
    }
}

void checkSequence(EntryContext& e, const Json& entry) {
    GameGuideData* data = GameGuideData::getInstance();
    auto modes = entry.find("modes");
    if (modes == entry.end() || !modes->is_array() || modes->empty())
        return report(e.name, "a sequence lists its sub-modes in \"modes\"");
    for (int m = 0; m < int(modes->size()); ++m) {
        const Json& name = (*modes)[size_t(m)];
        std::string where = stepName(e.name, m, -1);
        if (!name.is_string()) {
            report(where, "a sub-mode name is a string");
            continue;
        }
        std::string mode = name.get<std::string>();
        auto sub = entry.find(std::to_string(m + 1));
        if (sub == entry.end() || !sub->is_object()) {
            report(where, "sub-mode \"" + mode + "\" has no object \"" + std::to_string(m + 1) + "\"");
            continue;
        }
        data->modeIndex = m;
        checkTextLimits(*sub, where);
        if (among(MOVE_SUB_MODES, mode)) {
            checkCellsLimits(*sub, where);
            data->ReadMoveModeFModes();
            if (data->number < 1) report(where, "the sub-mode has no group of squares");
            std::vector<std::vector<SwipeResult>> swipes;
            if (mode == "move" && e.start && data->number > 0)
                swipes = checkMoveGroups(e, m, 0, std::min(data->number, GameGuideData::MAX_GROUPS));
            recordShownSteps(e, data, where, swipes, true);
        } else if (among(TALK_SUB_MODES, mode)) {
            data->ReadTargetModeFModes();
            if (data->number < 1) report(where, "\"number\" is the sub-mode's step count, 1 or more");
            if (data->spotCount > 0 && mode != "target") report(where, "only a \"target\" step shows \"spots\"");
            for (int i = 0; e.start && i < data->spotCount; ++i) {
                const StartSquare* spot = e.start->at(data->spots[size_t(i)]);
                if (!spot || spot->code == tile::ABSENT)
                    report(where, "spot " + squareName(data->spots[size_t(i)]) + " is not on the board");
            }
            recordShownSteps(e, data, where, {}, false);
            if (data->number > GameGuideData::MAX_STEPS) report(where, "more steps than texts");
            if (mode == "target" && m + 1 < int(modes->size()))
                report(where, "a \"target\" step ends the tutorial: nothing after it is shown");
            if (mode == "pop") {
                const Point2* place = guide::placeOf(guide::POP_PLACES, data->id);
                const char* button = freeButtonOf(e.level);
                if (!place) report(where, "\"id\" is an entry popup button 1 to 6");
                else if (!button) report(where, "level " + std::to_string(e.level) + " gives no prop in its popup");
                else if (!buttonHolds(ENTRY_LAYOUT, button, *place))
                    report(where, std::string("the highlight of id ") + std::to_string(data->id) + " is not on " +
                                      button + ", the button of this level's free prop");
            }
        } else {
            report(where, "unknown sub-mode \"" + mode + "\"");
        }
    }
}

// Checks one entry; what its steps show goes to `shown`.
void checkEntry(EntryContext e, const Json& script, std::vector<ShownStep>* shown = nullptr) {
    auto it = script.find(e.name);
    if (it == script.end() || !it->is_object()) return report(e.name, "no entry object");
    const Json& entry = *it;
    auto mode = entry.find("mode");
    if (mode == entry.end() || !mode->is_string() || !among(KNOWN_MODES, mode->get<std::string>()))
        return report(e.name, "\"mode\" is one of move, prop, time, target, 0");
    std::string m = mode->get<std::string>();
    if (m == "target") return report(e.name, "a bare \"target\" entry shows nothing: give it a sequence");

    int maxLevel = LevelMapData::getInstance()->getMaxLevel();
    e.waiting = e.level > maxLevel;
    e.start = readStartBoard(e.level);
    if (!e.start && !e.waiting) return report(e.name, "level " + std::to_string(e.level) + " cannot be read");
    if (!e.start) std::printf("%s: waits for level %d (the map ends at %d)\n", e.name.c_str(), e.level, maxLevel);

    // Only a swipe needs the start board quiet around its pieces.
    bool swipes = m == "move";
    if (auto modes = entry.find("modes"); m == "0" && modes != entry.end() && modes->is_array())
        for (const Json& name : *modes) swipes = swipes || (name.is_string() && name.get<std::string>() == "move");
    if (e.start && e.id < GameGuideLayer::SELF_LOADED_ABOVE && swipes) checkStartLines(*e.start, e.name);
    GameGuideData* data = GameGuideData::getInstance();
    data->readGuide(e.id);
    if (m == "move" || m == "prop") {
        checkCellsLimits(entry, e.name);
        if (m == "move" && data->stepCount < 1) report(e.name, "the tutorial has no step");
        int groups = std::min(data->stepCount - (m == "prop" ? 1 : 0), GameGuideData::MAX_GROUPS);
        if (e.start && m == "move") checkMoveGroups(e, -1, 0, groups);
        if (e.start && m == "prop") checkPropGroups(e, data->propNumber, groups);
        if (m == "prop") {
            const Point2* place = guide::placeOf(guide::PROP_BUTTONS, data->propNumber);
            if (place && !buttonHolds(HUD_LAYOUT, PROP_BAR_BUTTONS[data->propNumber - 1], *place))
                report(e.name, "the highlight is not on the prop bar's button");
            std::string layout = std::string("csb/") + data->desc;
            engine::LoadedLayout teaching = engine::LayoutLoader::getInstance()->load(layout, true);
            if (data->desc.empty() || !teaching.root) report(e.name, "\"desc\" names no teaching layout");
            else if (!teaching.timeline || !teaching.timeline->hasAnimation(GameGuideLayer::TEACHING_ANIMATION))
                report(e.name, layout + " has no animation \"act\"");
        }
    } else if (m == "time") {
        if (data->desc.empty()) {
            report(e.name, "a time tutorial has a message in \"desc\"");
        } else {
            checkTextFits(data->desc, GameGuideData::DEFAULT_DIMEN, e.name);
            ShownStep shown;
            shown.where = e.name;
            shown.text = lowerCase(guide::textOf(data->desc)) + "\n";
            shown.clock = true;
            e.shown.push_back(shown);
        }
        if (e.start && !GameMap::getInstance()->isTimerMode()) report(e.name, "the level is not a timed level");
    } else {
        checkSequence(e, entry);
    }
    if (shown) *shown = std::move(e.shown);
}

// --- the elements ----------------------------------------------------------------

// One element of the journey, from the element list.
struct Element {
    std::string name;
    std::vector<std::string> words;
    std::string icon;
    std::vector<std::pair<int, int>> codes;  // tile code ranges
    std::set<int> types, crushes;            // piece kinds, crush kinds
    std::string mode;                        // "time", "bomb"
    int rows = 0;
    std::string swipe;                       // the special a swipe makes
    std::vector<std::string> pair;           // the two kinds of special a swipe swaps
    int level = 0;                           // given for specials made in play
    bool gate = false;
    std::string highlight;                   // "clock", "bottom row", "gate"
};

struct PieceWords {
    std::vector<std::string> words;
    std::string icon;
};

std::vector<Element> elements;
std::vector<PieceWords> pieceWords;

std::vector<std::string> stringsOf(const Json& owner, const char* key) {
    std::vector<std::string> out;
    auto it = owner.find(key);
    if (it != owner.end() && it->is_array())
        for (const Json& v : *it)
            if (v.is_string()) out.push_back(lowerCase(v.get<std::string>()));
    return out;
}

// The kinds of special a pair element names.
constexpr const char* PAIR_KINDS[] = {"stripe", "area", "special", "colour bomb"};

bool isKind(const CellForm& form, const std::string& kind) {
    bool stripe = form.crushType == CrushRow || form.crushType == CrushColumn;
    bool area = form.crushType == CrushArea;
    if (kind == "stripe") return stripe;
    if (kind == "area") return area;
    if (kind == "special") return stripe || area;
    return kind == "colour bomb" && form.crushType == CrushAll;
}

// The swipe swaps the two kinds of the pair, in either order.
bool swapsPair(const SwipeResult& swipe, const std::vector<std::string>& pair) {
    if (!swipe.pair || pair.size() != 2) return false;
    const CellForm* p = swipe.pieces;
    return (isKind(p[0], pair[0]) && isKind(p[1], pair[1])) || (isKind(p[0], pair[1]) && isKind(p[1], pair[0]));
}

bool readElements(const std::string& file) {
    std::string error;
    std::optional<Json> list = engine::parseJson(engine::readWholeFile(file).value_or(""), &error);
    if (!list || !list->is_object() || !list->contains("elements") || !(*list)["elements"].is_array()) {
        std::printf("%s: %s\n", file.c_str(), list ? "no list of \"elements\"" : error.c_str());
        return false;
    }
    for (const Json& v : (*list)["elements"]) {
        if (!v.is_object()) continue;
        Element e;
        e.name = engine::jsonString(v, "name", "");
        e.words = stringsOf(v, "words");
        e.icon = engine::jsonString(v, "icon", "");
        if (auto it = v.find("codes"); it != v.end() && it->is_array())
            for (const Json& range : *it)
                if (range.is_array() && range.size() == 2 && range[0].is_number_integer() && range[1].is_number_integer())
                    e.codes.push_back({range[0].get<int>(), range[1].get<int>()});
        for (const char* key : {"types", "crush"})
            if (auto it = v.find(key); it != v.end() && it->is_array())
                for (const Json& n : *it)
                    if (n.is_number_integer()) (std::string(key) == "types" ? e.types : e.crushes).insert(n.get<int>());
        e.mode = engine::jsonString(v, "mode", "");
        e.rows = engine::jsonInt(v, "rows", 0);
        e.swipe = engine::jsonString(v, "swipe", "");
        e.pair = stringsOf(v, "pair");
        bool kinds = e.pair.empty() || e.pair.size() == 2;
        for (const std::string& kind : e.pair) kinds = kinds && among(PAIR_KINDS, kind);
        if (!kinds) report(file, "a \"pair\" names two of stripe, area, special, colour bomb: " + v.dump());
        e.level = engine::jsonInt(v, "level", 0);
        e.gate = engine::jsonBool(v, "gate", false);
        e.highlight = engine::jsonString(v, "highlight", "");
        if (e.name.empty() || e.words.empty()) report(file, "an element has a \"name\" and \"words\": " + v.dump());
        else elements.push_back(e);
    }
    if (auto it = list->find("pieces"); it != list->end() && it->is_array())
        for (const Json& v : *it)
            if (v.is_object()) pieceWords.push_back({stringsOf(v, "words"), engine::jsonString(v, "icon", "")});
    return true;
}

bool namesWord(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        // A whole word or its plural: "key" in "keys", not in "monkey".
        bool starts = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        if (starts) return true;
    }
    return false;
}

// The text names one of `words`; "striped+glowing" wants both words.
bool names(const std::string& text, const std::vector<std::string>& words) {
    for (const std::string& w : words) {
        bool all = true;
        for (size_t start = 0, plus; all; start = plus + 1) {
            plus = w.find('+', start);
            all = namesWord(text, w.substr(start, plus == std::string::npos ? plus : plus - start));
            if (plus == std::string::npos) break;
        }
        if (all) return true;
    }
    return false;
}

// A picture in a text is the one the text means: the picture of a piece or
// element that the text names, or of the piece its swipe moves.
void checkIcon(const EntryContext& e, const ShownStep& shown, const GuideIcon& icon) {
    if (!engine::SpriteFrameCache::getInstance().getSpriteFrameByName(icon.frame)) {
        report(shown.where, "the icon " + icon.frame + " is no picture of the game");
        return;
    }
    for (const PieceWords& p : pieceWords)
        if (p.icon == icon.frame && names(shown.text, p.words)) return;
    for (const Element& el : elements)
        if (el.icon == icon.frame && names(shown.text, el.words)) return;
    for (const SwipeResult& swipe : shown.swipes) {
        const StartSquare* moved = e.start && !swipe.touched.empty() ? e.start->at(swipe.touched[0]) : nullptr;
        if (moved && moved->fixed && hud::colourPicture(CellColor(moved->form.color)) == icon.frame) return;
    }
    report(shown.where, "the icon " + icon.frame + " is not what the text names, nor the piece its swipe moves");
}

bool hasElement(const Element& el, const StartSquare* s) {
    if (!s) return false;
    for (auto [lo, hi] : el.codes)
        if (s->code >= lo && s->code <= hi) return true;
    return s->piece && (el.types.count(s->form.type) || el.crushes.count(s->form.crushType));
}

bool onBoard(const Element& el) { return !el.codes.empty() || !el.types.empty() || !el.crushes.empty(); }

// The first level of the journey that holds the element.
int firstLevelOf(const Element& el, const std::vector<std::optional<StartBoard>>& boards) {
    if (el.level > 0) return el.level;
    if (el.gate) {
        const std::vector<int>& gates = LevelMapData::getInstance()->getLockLevels();
        return gates.empty() ? 0 : gates.front();
    }
    for (size_t level = 1; level < boards.size(); ++level) {
        const std::optional<StartBoard>& b = boards[level];
        if (!b) continue;
        if (!el.mode.empty()) {
            int mode = el.mode == "time" ? GameMap::ModeTime : el.mode == "bomb" ? GameMap::ModeBomb : GameMap::ModeBoss;
            if (b->mode == mode) return int(level);
            continue;
        }
        if (el.rows == ELEVEN_ROWS) {
            if (b->extraRows) return int(level);
            continue;
        }
        for (int x = 0; x < board::COLUMNS; ++x)
            for (int y = 0; y < b->rows; ++y)
                if (hasElement(el, &b->squares[x][y])) return int(level);
    }
    return 0;
}

// The step names the element and its highlight lands on it.
bool teaches(const Element& el, const ShownStep& step, const StartBoard* start) {
    if (!names(step.text, el.words)) return false;
    if (el.highlight == "clock") return step.clock || step.target == CLOCK_TARGET;
    if (el.highlight == "gate") return step.target == GATE_GUIDE;
    if (el.highlight == "bottom row") {
        for (Coord c : step.squares)
            if (c.y == 0) return true;
        return false;
    }
    if (!el.pair.empty()) {
        for (const SwipeResult& swipe : step.swipes)
            if (swapsPair(swipe, el.pair)) return true;
        return false;
    }
    if (!el.swipe.empty()) {
        for (const SwipeResult& swipe : step.swipes) {
            if (el.swipe == "stripe" && (swipe.makes.count(CrushRow) || swipe.makes.count(CrushColumn))) return true;
            if (el.swipe == "area" && swipe.makes.count(CrushArea)) return true;
            if (el.swipe == "colour bomb" && swipe.makes.count(CrushAll)) return true;
        }
        return false;
    }
    if (!onBoard(el) || !start) return false;
    for (Coord c : step.squares)
        if (hasElement(el, start->at(c))) return true;
    return false;
}

void checkElements(const std::map<int, std::vector<ShownStep>>& shown) {
    int maxLevel = LevelMapData::getInstance()->getMaxLevel();
    std::vector<std::optional<StartBoard>> boards(size_t(std::max(maxLevel, 0) + 1));
    for (int level = 1; level <= maxLevel; ++level) boards[size_t(level)] = readStartBoard(level);
    // Where each special made in play is first taught: a pair comes after both of its pieces.
    std::map<std::string, int> taughtAt;
    for (const Element& el : elements)
        if (!el.swipe.empty()) taughtAt[el.swipe] = firstLevelOf(el, boards);
    auto taught = [&](const std::string& kind) {
        auto at = [&](const char* k) { return taughtAt.count(k) ? taughtAt[k] : 0; };
        if (kind != "special") return at(kind.c_str());
        int stripe = at("stripe"), area = at("area");
        return stripe && area ? std::min(stripe, area) : std::max(stripe, area);
    };
    std::printf("elements: first level, tutorial step\n");
    for (const Element& el : elements) {
        int level = firstLevelOf(el, boards);
        std::string where = "element " + el.name;
        if (level < 1 || level > maxLevel) {
            report(where, "no level of the journey has it");
            continue;
        }
        for (const std::string& kind : el.pair)
            if (level < taught(kind))
                report(where, "its first level, " + std::to_string(level) + ", comes before the " + kind +
                                  " is taught on level " + std::to_string(taught(kind)));
        int id = el.gate ? GATE_GUIDE : level;
        auto it = shown.find(id);
        const StartBoard* start = el.gate || !boards[size_t(level)] ? nullptr : &*boards[size_t(level)];
        const ShownStep* step = nullptr;
        if (it != shown.end())
            for (const ShownStep& s : it->second)
                if (teaches(el, s, start)) {
                    step = &s;
                    break;
                }
        if (!step) {
            report(where, "its first level, " + std::to_string(level) + ", has no tutorial step (lv_" +
                              std::to_string(id) + ") whose text names it and whose highlight lands on it");
            continue;
        }
        std::printf("  %-26s level %3d  %s\n", el.name.c_str(), level, step->where.c_str());
    }
}

int usage() {
    std::fprintf(stderr, "usage: tidepool_guide_check [--data DIR]... [--elements FILE]\n");
    return 2;
}

// Registers the sprite sheets before any layout is built. Each listed path gets ".plist" added, so
// "a/b" loads "a/b.plist". A missing or misshapen list is passed over without a report.
void loadSheets() {
    std::optional<Json> list = engine::readJsonFile(RESOURCE_LIST);
    if (!list || !list->contains("path") || !(*list)["path"].is_array()) return;
    for (const auto& path : (*list)["path"])
        if (path.is_string()) engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(path.get<std::string>() + ".plist");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> folders;
    std::string elementList;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) folders.push_back(argv[++i]);
        else if (arg == "--elements" && i + 1 < argc) elementList = argv[++i];
        else return usage();
    }
    if (!elementList.empty() && !std::filesystem::is_regular_file(elementList)) {
        std::fprintf(stderr, "no such file: %s\n", elementList.c_str());
        return 2;
    }
    if (!useDataFolders(folders)) return 2;
    engine::setLogSink([](const std::string&) {});
    loadSheets();
    if (!elementList.empty() && !readElements(elementList)) return 1;

    std::string error;
    std::optional<Json> script = engine::readJsonFile(GameGuideData::FILE_NAME, &error);
    if (!script || !script->is_object()) {
        std::printf("%s: %s\n", GameGuideData::FILE_NAME, script ? "not one JSON object" : error.c_str());
        return 1;
    }
    std::set<int> ids;
    std::map<int, std::vector<ShownStep>> shown;
    for (const char* list : {"guide_lv", "guide_pop_lv"}) {
        auto it = script->find(list);
        if (it == script->end()) continue;
        if (!it->is_array() || it->size() > size_t(GameGuideData::MAX_LEVELS)) {
            report(list, "an array of at most " + std::to_string(GameGuideData::MAX_LEVELS) + " ids");
            continue;
        }
        bool pop = std::string(list) == "guide_pop_lv";
        for (const Json& v : *it) {
            int id = v.is_number_integer() ? v.get<int>() : 0;
            bool inRange = pop ? id > GameGuideLayer::SELF_LOADED_ABOVE && id < GATE_GUIDE
                               : id >= 1 && id <= GameGuideLayer::SELF_LOADED_ABOVE;
            if (!inRange || !ids.insert(id).second) {
                report(list, "not a fresh guide id of this list: " + v.dump());
                continue;
            }
            EntryContext e;
            e.id = id;
            e.level = pop ? id - PopLayerEnter::PROP_GUIDE_BASE : id;
            e.name = "lv_" + std::to_string(id);
            checkEntry(e, *script, &shown[id]);
        }
    }
    if (script->contains("lv_" + std::to_string(GATE_GUIDE))) {
        EntryContext gate;
        gate.id = GATE_GUIDE;
        gate.level = GATE_LEVEL;
        gate.name = "lv_" + std::to_string(GATE_GUIDE);
        checkEntry(gate, *script, &shown[GATE_GUIDE]);
    }
    if (!elementList.empty()) checkElements(shown);
    GameGuideData::purgeData();
    ResString::purge();
    GameMap::purgeGameMap();
    LevelMapData::purge();
    engine::LayoutLoader::purge();
    engine::AutoreleasePool::getInstance().drain();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::closeFonts();
    std::printf("%zu tutorials checked, %d problems\n", ids.size(), problems);
    return problems == 0 ? 0 : 1;
}
