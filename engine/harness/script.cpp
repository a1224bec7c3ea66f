#include "engine/harness/script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/director.h"

namespace engine {

namespace {

// Board square (0, 0) and the squares' pitch, in design points.
constexpr Vec2 FIRST_SQUARE_CENTRE{32, 167};
constexpr float SQUARE_PITCH = 52;
// The squares along each side of the board. The message in readSquare spells the range out as 0 to
// 8 and must change with this.
constexpr int BOARD_SQUARES = 9;

// The carriage return counts as blank because getline leaves it at the end of a line that ends in
// CR LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// There is no quoting: "press a#b" keeps its name whole, while "press a #b" becomes "press a".
std::string stripCommentAndTrailingBlanks(const std::string& line) {
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) {
            end = i;
            break;
        }
    }
    while (end > 0 && isBlank(line[end - 1])) --end;
    return line.substr(0, end);
}

// A run of blanks separates words just as one does, so no word is empty. Text of blanks alone
// gives an empty list, by which parseScript knows a line to skip.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The text after the first `count` words, leading blanks skipped.
std::string restAfterWords(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t w = 0; w < count; ++w) {
        while (i < text.size() && isBlank(text[i])) ++i;
        while (i < text.size() && !isBlank(text[i])) ++i;
    }
    while (i < text.size() && isBlank(text[i])) ++i;
    // Here i is at most text.size(), for which substr gives an empty string and does not throw.
    // With too few words the result is thus empty, and parseFileCommand reports that as a missing
    // name.
    return text.substr(i);
}

// The whole word must be the number: for "1.5s" strtod stops at the s, and the word is refused.
std::optional<double> parseDouble(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    // strtod also reads "inf" and "nan", and gives infinity for a number too large. The finite
    // check refuses all of these.
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads straight to float instead of through parseDouble, so the text is rounded once and what
// formatFloat wrote comes back as the same float.
std::optional<float> parseFloat(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    float value = std::strtof(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// from_chars takes no leading plus sign, so one is stepped over first. A number beyond long long
// sets ec, and "7x" leaves ptr short of the end; both give nullopt.
std::optional<long long> parseInteger(const std::string& word) {
    long long value = 0;
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
}

// Reads one line's command; every failure leaves its message in `error`.
class LineParser {
public:
    // _text is declared before _words and so is initialised first: splitWords reads the member,
    // not the parameter that has been moved from.
    LineParser(int number, std::string text) : _text(std::move(text)), _words(splitWords(_text)) {
        _command.line = number;
        _command.text = _text;
    }

    std::variant<ScriptCommand, std::string> parse();

private:
    using Kind = ScriptCommand::Kind;
    // Needs at least one word in the line; parseScript skips lines without any.
    const std::string& verb() const { return _words[0]; }
    size_t argumentCount() const { return _words.size() - 1; }
    // Argument 0 is the word after the verb. There is no range check here, so a handler tests the
    // number of arguments before it reads one.
    const std::string& argument(size_t i) const { return _words[i + 1]; }

    // Returns false so that a handler can end with "return fail(...)". The verb goes in front, as
    // in "wait: expected wait SECONDS".
    bool fail(const std::string& message) {
        _error = verb() + ": " + message;
        return false;
    }
    bool expectArguments(size_t least, size_t most, const char* usage) {
        if (argumentCount() >= least && argumentCount() <= most) return true;
        return fail(std::string("expected ") + usage);
    }
    bool readSeconds(size_t i, bool zeroAllowed, long long* frames);
    bool readPoint(size_t i, Vec2* point);
    bool readSquare(size_t i, int* x, int* y);

    bool parseWait();
    bool parseUntil();
    bool parseUntilAny();
    bool parseTouch();
    bool parseTapOrSwipe();
    bool parseSquareCommand();
    bool parsePress();
    bool parseKey();
    bool parseSet();
    bool parseAutoplay();
    bool parseFileCommand(Kind kind, size_t wordsBeforeFile);
    bool parseDump();
    bool parseBare(Kind kind);

    std::string _text;
    std::vector<std::string> _words;
    ScriptCommand _command;
    std::string _error;
};

// The limits are tested before the conversion, so secondsToFrames gets at most a day. Zero makes
// sense for a wait, which then runs no frames, but as a time limit it would give up before the
// first frame.
bool LineParser::readSeconds(size_t i, bool zeroAllowed, long long* frames) {
    auto seconds = parseDouble(argument(i));
    if (!seconds) return fail("'" + argument(i) + "' is not a number of seconds");
    if (*seconds < 0 || (!zeroAllowed && *seconds == 0))
        return fail(std::string("the seconds must be ") + (zeroAllowed ? "0 or more" : "more than 0"));
    // The limit prints as "86400".
    if (*seconds > MAX_WAIT_SECONDS)
        return fail("'" + argument(i) + "' seconds is too long (at most " + formatFloat(float(MAX_WAIT_SECONDS)) + ")");
    *frames = secondsToFrames(*seconds);
    return true;
}

// Takes two words, i and i + 1, so the second point of a swipe starts at argument 2. Points are
// not held to the screen: negative coordinates pass.
bool LineParser::readPoint(size_t i, Vec2* point) {
    auto x = parseFloat(argument(i));
    auto y = parseFloat(argument(i + 1));
    if (!x || !y) return fail("'" + argument(i) + " " + argument(i + 1) + "' is not a point X Y");
    *point = {*x, *y};
    return true;
}

bool LineParser::readSquare(size_t i, int* x, int* y) {
    auto sx = parseInteger(argument(i));
    auto sy = parseInteger(argument(i + 1));
    // Compares as long long, before the narrowing to int: 4294967296 would otherwise turn into
    // square 0 on the usual 32-bit int.
    auto inBoard = [](const std::optional<long long>& v) { return v && *v >= 0 && *v < BOARD_SQUARES; };
    if (!inBoard(sx) || !inBoard(sy))
        return fail("'" + argument(i) + " " + argument(i + 1) + "' is not a board square (0 to 8 each)");
    *x = int(*sx);
    *y = int(*sy);
    return true;
}

bool LineParser::parseWait() {
    _command.kind = Kind::Wait;
    return expectArguments(1, 1, "wait SECONDS") && readSeconds(0, true, &_command.frames);
}

bool LineParser::parseUntil() {
    _command.kind = Kind::Until;
    if (!expectArguments(1, 2, "until EVENT [SECONDS]")) return false;
    _command.name = argument(0);
    _command.events = {argument(0)};
    _command.frames = secondsToFrames(DEFAULT_UNTIL_SECONDS);
    return argumentCount() == 1 || readSeconds(1, false, &_command.frames);
}

// As `until`, for whichever of several events comes first (a level ends on
// a victory or on a defeat). No event is named by a number: a last word that
// reads as one is the seconds.
bool LineParser::parseUntilAny() {
    _command.kind = Kind::Until;
    size_t count = argumentCount();
    if (count > 0 && parseDouble(argument(count - 1))) --count;
    if (count == 0) return fail("expected untilany EVENT... [SECONDS]");
    for (size_t i = 0; i < count; ++i) {
        _command.events.push_back(argument(i));
        _command.name += (i ? " " : "") + argument(i);
    }
    _command.frames = secondsToFrames(DEFAULT_UNTIL_SECONDS);
    return count == argumentCount() || readSeconds(count, false, &_command.frames);
}

// The verb is one of the three in this map because the table in parse() sends no other here. A new
// touch verb needs an entry in both, or at() throws.
bool LineParser::parseTouch() {
    static const std::map<std::string, InputEvent::Kind> kinds = {
        {"down", InputEvent::Kind::TouchBegan},
        {"move", InputEvent::Kind::TouchMoved},
        {"up", InputEvent::Kind::TouchEnded}};
    _command.kind = Kind::Input;
    Vec2 point;
    if (!expectArguments(2, 2, "X Y") || !readPoint(0, &point)) return false;
    _command.inputs = {{kinds.at(verb()), point}};
    return true;
}

bool LineParser::parseTapOrSwipe() {
    _command.kind = Kind::Input;
    Vec2 from, to;
    if (verb() == "tap") {
        if (!expectArguments(2, 2, "tap X Y") || !readPoint(0, &from)) return false;
        _command.inputs = makeTap(from);
        return true;
    }
    if (!expectArguments(4, 4, "swipe X1 Y1 X2 Y2") || !readPoint(0, &from) || !readPoint(2, &to))
        return false;
    _command.inputs = makeSwipe(from, to);
    return true;
}

// The y axis points up, as in getSquareCentre: "up" is +1, toward the row with the next higher y.
bool LineParser::parseSquareCommand() {
    static const std::map<std::string, Vec2> directions = {
        {"left", {-1, 0}}, {"up", {0, 1}}, {"right", {1, 0}}, {"down", {0, -1}}};
    _command.kind = Kind::Input;
    int x = 0, y = 0;
    if (verb() == "tapcell") {
        if (!expectArguments(2, 2, "tapcell X Y") || !readSquare(0, &x, &y)) return false;
        _command.inputs = makeTap(getSquareCentre(x, y));
        return true;
    }
    if (!expectArguments(3, 3, "swipecell X Y DIR") || !readSquare(0, &x, &y)) return false;
    auto direction = directions.find(argument(2));
    if (direction == directions.end())
        return fail("'" + argument(2) + "' is not a direction (left, up, right, down)");
    _command.inputs = makeSquareSwipe(x, y, direction->second);
    return true;
}

// The name is the rest of the line, so it may hold blanks, and those inside it stay as typed.
bool LineParser::parsePress() {
    _command.kind = Kind::Press;
    if (argumentCount() == 0) return fail("expected press NAME");
    _command.name = restAfterWords(_text, 1);
    return true;
}

bool LineParser::parseKey() {
    _command.kind = Kind::Input;
    if (!expectArguments(1, 1, "key back")) return false;
    if (argument(0) != "back") return fail("'" + argument(0) + "' is not a key (only back is)");
    _command.inputs = {{InputEvent::Kind::KeyBack, {}}};
    return true;
}

// A string value is the raw rest of the line. Two arguments are enough for it: "set KEY s" stores
// an empty string. The other types take exactly one word as their value.
bool LineParser::parseSet() {
    _command.kind = Kind::Set;
    if (argumentCount() < 2) return fail("expected set KEY TYPE VALUE");
    _command.name = argument(0);
    const std::string& type = argument(1);
    if (type == "s") {
        _command.value = restAfterWords(_text, 3);
        return true;
    }
    if (type != "b" && type != "i" && type != "f")
        return fail("'" + type + "' is not a type (b, i, f or s)");
    if (!expectArguments(3, 3, "set KEY TYPE VALUE")) return false;
    const std::string& text = argument(2);
    if (type == "b") {
        if (text != "true" && text != "false") return fail("'" + text + "' is not true or false");
        // The comparison gives a bool, so the variant holds its bool alternative; the runner
        // chooses the store's setter by the alternative held.
        _command.value = text == "true";
    } else if (type == "i") {
        auto value = parseInteger(text);
        // Without the range check 2147483648 would wrap to a negative int.
        if (!value || *value < INT32_MIN || *value > INT32_MAX)
            return fail("'" + text + "' is not a 32-bit integer");
        _command.value = int(*value);
    } else {
        auto value = parseFloat(text);
        if (!value) return fail("'" + text + "' is not a number");
        _command.value = *value;
    }
    return true;
}

bool LineParser::parseAutoplay() {
    _command.kind = Kind::Autoplay;
    if (!expectArguments(1, 3, "autoplay MOVES [SECONDS [judge|casual]]")) return false;
    auto moves = parseInteger(argument(0));
    if (!moves || *moves < 0 || *moves > INT32_MAX)
        return fail("'" + argument(0) + "' is not a number of moves");
    _command.moves = int(*moves);
    _command.frames = secondsToFrames(DEFAULT_AUTOPLAY_SECONDS);
    if (argumentCount() > 1 && !readSeconds(1, false, &_command.frames)) return false;
    if (argumentCount() < 3 || argument(2) == "judge") return true;
    if (argument(2) != "casual") return fail("'" + argument(2) + "' is not a player (judge or casual)");
    _command.player = AutoplayPlayer::Casual;
    return true;
}

// wordsBeforeFile counts the verb too: 1 for "screenshot FILE", 2 for "dump board FILE". The file
// name may contain blanks.
bool LineParser::parseFileCommand(Kind kind, size_t wordsBeforeFile) {
    _command.kind = kind;
    _command.name = restAfterWords(_text, wordsBeforeFile);
    if (_command.name.empty()) return fail("expected a file name");
    return true;
}

bool LineParser::parseDump() {
    static const std::map<std::string, Kind> kinds = {
        {"board", Kind::DumpBoard}, {"profile", Kind::DumpProfile}, {"scene", Kind::DumpScene}};
    if (argumentCount() == 0) return fail("expected dump board|profile|scene FILE");
    auto kind = kinds.find(argument(0));
    if (kind == kinds.end()) return fail("'" + argument(0) + "' cannot be dumped (board, profile or scene)");
    return parseFileCommand(kind->second, 2);
}

bool LineParser::parseBare(Kind kind) {
    _command.kind = kind;
    return expectArguments(0, 0, "no arguments");
}

std::variant<ScriptCommand, std::string> LineParser::parse() {
    using Handler = std::function<bool(LineParser&)>;
    static const std::map<std::string, Handler> handlers = {
        {"wait", &LineParser::parseWait},
        {"until", &LineParser::parseUntil},
        {"untilany", &LineParser::parseUntilAny},
        {"down", &LineParser::parseTouch},
        {"move", &LineParser::parseTouch},
        {"up", &LineParser::parseTouch},
        {"tap", &LineParser::parseTapOrSwipe},
        {"swipe", &LineParser::parseTapOrSwipe},
        {"tapcell", &LineParser::parseSquareCommand},
        {"swipecell", &LineParser::parseSquareCommand},
        {"press", &LineParser::parsePress},
        {"key", &LineParser::parseKey},
        {"set", &LineParser::parseSet},
        {"autoplay", &LineParser::parseAutoplay},
        {"screenshot", [](LineParser& p) { return p.parseFileCommand(Kind::Screenshot, 1); }},
        {"dump", &LineParser::parseDump},
        {"background", [](LineParser& p) { return p.parseBare(Kind::Background); }},
        {"foreground", [](LineParser& p) { return p.parseBare(Kind::Foreground); }},
        {"quit", [](LineParser& p) { return p.parseBare(Kind::Quit); }},
    };
    auto handler = handlers.find(verb());
    if (handler == handlers.end()) return "unknown command '" + verb() + "'";
    if (!handler->second(*this)) return _error;
    return _command;
}

}  // namespace

std::string ScriptError::format() const { return "script:" + std::to_string(line) + ": " + message; }

std::variant<Script, ScriptError> parseScript(const std::string& text) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so the number is the one an editor shows.
        ++number;
        std::string line = stripCommentAndTrailingBlanks(raw);
        if (splitWords(line).empty()) continue;
        auto parsed = LineParser(number, line).parse();
        if (auto* message = std::get_if<std::string>(&parsed)) return ScriptError{number, *message};
        script.commands.push_back(std::get<ScriptCommand>(std::move(parsed)));
    }
    return script;
}

// Rounds to nearest, halves upward for positive times: half a frame gives 1 frame, anything
// shorter gives 0.
long long secondsToFrames(double seconds) { return std::llround(seconds * Director::FRAMES_PER_SECOND); }

// to_chars without a precision writes the shortest exact form, whatever the locale. A float needs
// about half of this buffer. No terminating zero is written, so the string is built from the end
// pointer.
std::string formatFloat(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Square (2, 3) is centred at (32 + 2 * 52, 167 + 3 * 52) = (136, 323). The indices are not
// checked here.
Vec2 getSquareCentre(int x, int y) {
    return FIRST_SQUARE_CENTRE + Vec2(SQUARE_PITCH * float(x), SQUARE_PITCH * float(y));
}

std::vector<InputEvent> makeTap(Vec2 at) {
    return {{InputEvent::Kind::TouchBegan, at}, {InputEvent::Kind::TouchEnded, at}};
}

// From (0, 0) to (25, 0) the quotient is 2.5, so 3 moves go to x = 8.33, 16.67 and 25, between the
// down and the up. A swipe of no length has 0 steps and comes out as a tap.
std::vector<InputEvent> makeSwipe(Vec2 from, Vec2 to) {
    std::vector<InputEvent> inputs{{InputEvent::Kind::TouchBegan, from}};
    // The small allowance keeps a length of exactly n steps from gaining one
    // through rounding.
    int steps = int(std::ceil(from.distance(to) / SWIPE_STEP - 1e-4f));
    for (int i = 1; i <= steps; ++i) {
        // The last move uses `to` itself, so that rounding cannot leave it beside the point where
        // the touch ends.
        Vec2 point = i == steps ? to : from + (to - from) * (float(i) / float(steps));
        inputs.push_back({InputEvent::Kind::TouchMoved, point});
    }
    inputs.push_back({InputEvent::Kind::TouchEnded, to});
    return inputs;
}

// With centres 52 points apart, the 30 points end 4 beyond the midpoint between the square and its
// neighbour.
std::vector<InputEvent> makeSquareSwipe(int x, int y, Vec2 direction) {
    Vec2 from = getSquareCentre(x, y);
    return makeSwipe(from, from + direction * SWIPECELL_LENGTH);
}

}  // namespace engine
