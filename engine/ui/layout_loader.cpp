/*
 * Turns a JSON layout file into a widget tree and its timeline or, for checks, into a list of what
 * is wrong with it. readDocument refuses a file that is unusable as a whole; then buildWidget
 * walks the tree depth first, giving an object to the reader of its kind, then to the fields
 * shared by all kinds, then to its children. FieldReader replaces a bad member by its default and
 * reports it to the BuildContext, so one bad field does not cost the layout. Documents and
 * timelines are cached by file name, while widgets are built anew on every load. check runs the
 * same builders past the caches.
 */
#include "engine/ui/layout_loader.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "engine/core/director.h"
#include "engine/core/files.h"
#include "engine/core/limits.h"
#include "engine/core/log.h"
#include "engine/render/sprite_frame.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/page_view.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"

namespace engine {

namespace {

// Ranges of the format's numbers; a value outside is a bad field.
constexpr float MAX_COORDINATE = 100000;
constexpr float MAX_EXTENT = 100000;
constexpr float MAX_ANCHOR = 10;
constexpr float MAX_SCALE = 100;
// A hundred full turns either way.
constexpr float MAX_ROTATION = 36000;
constexpr int MAX_Z = 100000;
constexpr float MAX_FONT_SIZE = 500;
constexpr int MAX_GLYPH_EXTENT = 4096;
constexpr float MAX_FRAME_RATE = 240;
constexpr int MAX_FRAME = 1000000;
// A track moves one property of one widget; a designer's track holds a few
// dozen keyframes.
constexpr size_t MAX_KEYFRAMES = 4096;
// Problems of one file listed in the log; the rest are counted in one line.
constexpr size_t MAX_LOGGED_PROBLEMS = 20;
constexpr float FULL_PERCENT = 100;
constexpr const char* COMMENT_KEY = "comment";
const std::string EXPORT_JSON_SUFFIX = ".ExportJson";

// Where problems go: a report (checks) or the log (loading).
struct BuildContext {
    explicit BuildContext(std::string file_, std::vector<std::string>* problems_ = nullptr, bool checkPictures_ = false)
        : file(std::move(file_)), problems(problems_), checkPictures(checkPictures_) {}

    std::string file;
    std::vector<std::string>* problems;
    bool checkPictures;
    // How many widgets carry each name that is not empty. buildWidget counts; check reads the
    // totals once the tree is complete.
    std::map<std::string, int> nameCounts;
    size_t logged = 0;

    // With a problem list every line is kept. In the log the count goes on past the limit:
    // problems 1 to 20 are written out, number 21 gives the closing line, and later ones are
    // silent.
    void report(const std::string& where, const std::string& what) {
        std::string line = where.empty() ? what : where + ": " + what;
        if (problems) problems->push_back(line);
        else if (logged++ < MAX_LOGGED_PROBLEMS) log("layout %s: %s", file.c_str(), line.c_str());
        else if (logged == MAX_LOGGED_PROBLEMS + 1) log("layout %s: more problems, not listed", file.c_str());
    }
};

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Typed reads of one JSON object's members. Each read marks its key; a
// member of the wrong type or out of range is reported and gives the
// fallback. finish() reports the members nobody read.
class FieldReader {
public:
    // Keeps references to the object and the context, not copies, so a reader must not outlive
    // either.
    FieldReader(const Json& object, std::string where, BuildContext& context)
        : _object(object), _where(std::move(where)), _context(context) {}

    const std::string& where() const { return _where; }
    BuildContext& context() { return _context; }
    bool has(const char* key) const { return _object.contains(key); }
    bool wasRead(const char* key) const { return _read.count(key) > 0; }

    // Marks the key even when the member is absent; finish relies on this mark alone. The pointer
    // leads into the JSON object itself and is null for a missing member, which the typed reads
    // take as "use the fallback" without a report.
    const Json* get(const char* key) {
        _read.insert(key);
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }

    void problem(const char* key, const std::string& what) {
        _context.report(_where, std::string(key) + ": " + what + "; the default is used");
    }

    float number(const char* key, float fallback, float min, float max) {
        const Json* v = get(key);
        if (!v) return fallback;
        // The range is tested on the double, before narrowing, so a value too large for a float
        // never reaches the conversion.
        if (v->is_number() && inRange(v->get<double>(), min, max)) return v->get<float>();
        problem(key, "expected a number from " + describe(min) + " to " + describe(max));
        return fallback;
    }

    // A number the parser holds as floating point is refused even when its value is whole. The
    // fallback is returned unchecked, so a caller may pass one outside the range, such as -1, to
    // recognise a missing or bad member.
    int integer(const char* key, int fallback, int min, int max) {
        const Json* v = get(key);
        if (!v) return fallback;
        if (v->is_number_integer() && v->get<long long>() >= min && v->get<long long>() <= max) return v->get<int>();
        problem(key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return fallback;
    }

    bool boolean(const char* key, bool fallback) {
        const Json* v = get(key);
        if (!v) return fallback;
        if (v->is_boolean()) return v->get<bool>();
        problem(key, "expected true or false");
        return fallback;
    }

    std::string text(const char* key, const std::string& fallback) {
        const Json* v = get(key);
        if (!v) return fallback;
        if (v->is_string()) return v->get<std::string>();
        problem(key, "expected a string");
        return fallback;
    }

    // [a, b], each within min..max.
    Vec2 pair(const char* key, Vec2 fallback, float min, float max) {
        const Json* v = get(key);
        if (!v) return fallback;
        if (v->is_array() && v->size() == 2 && isNumberIn((*v)[0], min, max) && isNumberIn((*v)[1], min, max))
            return {(*v)[0].get<float>(), (*v)[1].get<float>()};
        problem(key, "expected two numbers from " + describe(min) + " to " + describe(max));
        return fallback;
    }

    // A number for both, or [x, y].
    Vec2 pairOrNumber(const char* key, Vec2 fallback, float min, float max) {
        // A plain 2 gives (2, 2). Another value that is not an array is reported here, where the
        // message can name both accepted forms. Only a missing key or an array goes on to pair,
        // which gives the fallback or checks the two numbers.
        const Json* v = get(key);
        if (v && v->is_number() && inRange(v->get<double>(), min, max)) return {v->get<float>(), v->get<float>()};
        if (v && !v->is_array()) {
            problem(key, "expected a number or two numbers from " + describe(min) + " to " + describe(max));
            return fallback;
        }
        _read.erase(key);
        return pair(key, fallback, min, max);
    }

    // [r, g, b] or, with alpha, [r, g, b] or [r, g, b, a]; each 0..255.
    Color4B color(const char* key, Color4B fallback, bool withAlpha) {
        const Json* v = get(key);
        if (!v) return fallback;
        // The length is settled before any element is looked at, so an empty array is not taken
        // for a colour. Four numbers are refused where no alpha is wanted, instead of dropping the
        // fourth in silence.
        bool sized = v->is_array() && (v->size() == 3 || (withAlpha && v->size() == 4));
        if (sized && std::all_of(v->begin(), v->end(), [](const Json& c) {
                return c.is_number_integer() && c.get<long long>() >= 0 && c.get<long long>() <= 255;
            })) {
            auto c = [&](size_t i) { return uint8_t((*v)[i].get<int>()); };
            // Three numbers mean an opaque colour: [255, 0, 0] is read as (255, 0, 0, 255).
            return {c(0), c(1), c(2), v->size() == 4 ? c(3) : uint8_t(255)};
        }
        problem(key, withAlpha ? "expected [r, g, b] or [r, g, b, a], each 0 to 255" : "expected [r, g, b], each 0 to 255");
        return fallback;
    }

    // Names must match exactly, case included. A value that is not a string gets the same report
    // as an unknown name, with the accepted names listed in the order given.
    template <class E>
    E choice(const char* key, std::initializer_list<std::pair<const char*, E>> options, E fallback) {
        const Json* v = get(key);
        if (!v) return fallback;
        if (v->is_string())
            for (const auto& [name, value] : options)
                if (*v == name) return value;
        std::string names;
        for (const auto& option : options) names += (names.empty() ? "" : ", ") + inQuotes(option.first);
        problem(key, "expected one of " + names);
        return fallback;
    }

    // Call it after the last read of the object: a member read later would already have been
    // reported as unknown. A "comment" member is exempt, so notes can stand in any object that is
    // read this way.
    void finish() {
        for (auto it = _object.begin(); it != _object.end(); ++it)
            if (!_read.count(it.key()) && it.key() != COMMENT_KEY)
                _context.report(_where, "unknown field " + inQuotes(it.key()) + " is ignored");
    }

private:
    static bool inRange(double v, float min, float max) { return std::isfinite(v) && v >= min && v <= max; }
    static bool isNumberIn(const Json& v, float min, float max) {
        return v.is_number() && inRange(v.get<double>(), min, max);
    }
    static std::string describe(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(v));
        return text;
    }

    const Json& _object;
    std::string _where;
    BuildContext& _context;
    std::set<std::string> _read;
};

// --- pictures ---------------------------------------------------------------

PictureSource readPictureSource(FieldReader& f) {
    // One field governs the pictures of the whole widget, so a widget cannot mix frames and files.
    return f.choice("pictureSource", {{"frame", PictureSource::Frame}, {"file", PictureSource::File}},
                    PictureSource::Frame);
}

// A picture field; checks report pictures that the game would not find.
std::string readPicture(FieldReader& f, const char* key, PictureSource source) {
    std::string name = f.text(key, "");
    // An empty name means "no picture" and is not a problem. The lookups run only for checks that
    // ask for them; a normal load passes the name straight on.
    if (name.empty() || !f.context().checkPictures) return name;
    bool found = source == PictureSource::Frame ? SpriteFrameCache::getInstance().getSpriteFrameByName(name) != nullptr
                                                : FileUtils::getInstance().isFileExist(name);
    if (!found)
        f.context().report(f.where(), std::string(key) + ": " + inQuotes(name) +
                                          (source == PictureSource::Frame ? " is not a frame of the loaded sheets"
                                                                          : " is not a file on the search path"));
    // A name that was not found is still returned, so the widget is built the same way with and
    // without the picture check.
    return name;
}

// --- the kinds --------------------------------------------------------------

Widget* readPanel(FieldReader& f) {
    // Also the reader for objects without a kind or with an unknown one. The background colour
    // defaults to alpha 0, so a plain grouping panel paints no colour.
    Panel* p = Panel::create();
    p->setBackgroundColor(f.color("backgroundColor", {0, 0, 0, 0}, true));
    PictureSource source = readPictureSource(f);
    p->setBackgroundPicture(readPicture(f, "background", source), source);
    p->setClippingEnabled(f.boolean("clipping", false));
    return p;
}

Widget* readButton(FieldReader& f) {
    Button* b = Button::create();
    PictureSource source = readPictureSource(f);
    // Read into locals on purpose of order: C++ leaves the order in which call arguments are
    // evaluated open, and reading inside the call could list the problems in a different order
    // from one build to the next.
    std::string normal = readPicture(f, "normal", source);
    std::string pressed = readPicture(f, "pressed", source);
    std::string disabled = readPicture(f, "disabled", source);
    b->loadTextures(normal, pressed, disabled, source);
    b->setPressedActionEnabled(f.boolean("zoomOnPress", false));
    // The pressed picture is drawn at 1 plus this value, so -0.1 shrinks it to 0.9 and -1 shrinks
    // it to nothing.
    b->setZoomScale(f.number("zoomScale", Button::DEFAULT_ZOOM_SCALE, -1, 1));
    return b;
}

Widget* readCheckBox(FieldReader& f) {
    CheckBox* c = CheckBox::create();
    PictureSource source = readPictureSource(f);
    c->loadTextureBackground(readPicture(f, "background", source), source);
    c->loadTextureFrontCross(readPicture(f, "cross", source), source);
    c->loadTextureBackgroundDisabled(readPicture(f, "backgroundDisabled", source), source);
    c->setSelected(f.boolean("selected", false));
    return c;
}

Widget* readImageView(FieldReader& f) {
    ImageView* i = ImageView::create();
    PictureSource source = readPictureSource(f);
    i->loadTexture(readPicture(f, "picture", source), source);
    return i;
}

Widget* readTextAtlas(FieldReader& f) {
    std::string text = f.text("text", "");
    // The character map is always a file. "pictureSource" is not read for this kind, so finish
    // reports it as unknown.
    std::string charMap = readPicture(f, "charMap", PictureSource::File);
    // The default (0, 0) lies outside the accepted range and so stands for a missing or bad size.
    // Fractions pass the check and are cut off below: 12.7 becomes 12.
    Vec2 item = f.pair("itemSize", {0, 0}, 1, MAX_GLYPH_EXTENT);
    std::string start = f.text("startChar", "0");
    // The size counts bytes, so a character that takes several bytes in UTF-8 is refused as well
    // as an empty or longer string.
    if (start.size() != 1) {
        f.problem("startChar", "expected one character");
        start = "0";
    }
    TextAtlas* t = TextAtlas::create();
    t->setProperty(text, charMap, int(item.x), int(item.y), start);
    return t;
}

Widget* readText(FieldReader& f) {
    Text* t = Text::create();
    t->setFontName(f.text("font", ""));
    t->setFontSize(f.number("fontSize", Text::DEFAULT_FONT_SIZE, 1, MAX_FONT_SIZE));
    t->setTextColor(f.color("textColor", {255, 255, 255, 255}, true));
    t->setTextHorizontalAlignment(f.choice("hAlign",
                                           {{"left", TextHAlignment::LEFT},
                                            {"center", TextHAlignment::CENTER},
                                            {"right", TextHAlignment::RIGHT}},
                                           TextHAlignment::LEFT));
    t->setTextVerticalAlignment(f.choice("vAlign",
                                         {{"top", TextVAlignment::TOP},
                                          {"center", TextVAlignment::CENTER},
                                          {"bottom", TextVAlignment::BOTTOM}},
                                         TextVAlignment::TOP));
    // A text's size is the box it wraps in.
    Vec2 box = f.pair("size", {0, 0}, 0, MAX_EXTENT);
    // Reading "size" above also marks it as read, and readCommon then leaves the content size
    // alone. Without that mark a text at the root would be given the window size.
    t->setTextAreaSize({box.x, box.y});
    t->setString(f.text("text", ""));
    return t;
}

Widget* readLoadingBar(FieldReader& f) {
    LoadingBar* b = LoadingBar::create();
    PictureSource source = readPictureSource(f);
    b->loadTexture(readPicture(f, "picture", source), source);
    b->setPercent(f.number("percent", 0, 0, FULL_PERCENT));
    b->setDirection(f.choice("direction", {{"left", LoadingBar::Direction::Left}, {"right", LoadingBar::Direction::Right}},
                             LoadingBar::Direction::Left));
    return b;
}

void readScrolling(ScrollView* s, FieldReader& f, bool bounce) {
    // Shared by scroll views and page views, which differ here only in the default for bouncing.
    // Clipping defaults to on, unlike a panel's.
    s->setBounceEnabled(f.boolean("bounce", bounce));
    s->setClippingEnabled(f.boolean("clipping", true));
}

Widget* readScrollView(FieldReader& f) {
    ScrollView* s = ScrollView::create();
    s->setDirection(f.choice("direction",
                             {{"vertical", ScrollView::Direction::Vertical},
                              {"horizontal", ScrollView::Direction::Horizontal},
                              {"both", ScrollView::Direction::Both},
                              {"none", ScrollView::Direction::None}},
                             ScrollView::Direction::Vertical));
    readScrolling(s, f, false);
    return s;
}

Widget* readPageView(FieldReader& f) {
    // A page view does not read "direction", so a layout that gives one gets it reported as
    // unknown.
    PageView* p = PageView::create();
    readScrolling(p, f, true);
    return p;
}

using KindReader = Widget* (*)(FieldReader&);

// The keys are the exact "kind" strings of the layout files. A new kind needs a reader and an
// entry here; renaming a key makes existing files fall back to panels for it. The map is built on
// the first call and shared from then on.
const std::map<std::string, KindReader>& kindReaders() {
    static const std::map<std::string, KindReader> readers = {
        {"Panel", readPanel},         {"Button", readButton},         {"CheckBox", readCheckBox},
        {"ImageView", readImageView}, {"TextAtlas", readTextAtlas},   {"Text", readText},
        {"LoadingBar", readLoadingBar}, {"ScrollView", readScrollView}, {"PageView", readPageView},
    };
    return readers;
}

// --- the tree ---------------------------------------------------------------

void readCommon(Widget* w, FieldReader& f, bool isRoot) {
    // Runs after the kind's own reader, because several defaults are taken from the widget as that
    // reader left it: the anchor, the content size, and whether it takes touches (a button does
    // from the start).
    w->setTag(f.integer("tag", Node::INVALID_TAG, INT_MIN, INT_MAX));
    if (!f.wasRead("size")) {
        Size fallback = isRoot ? Director::getInstance().getWinSize() : w->getContentSize();
        // Without a "size" the setter is not called at all, even with the present size: a size set
        // from outside would stop a picture widget from taking its picture's size. The root is the
        // exception and falls back to the window size.
        if (f.has("size") || isRoot) {
            Vec2 size = f.pair("size", {fallback.width, fallback.height}, 0, MAX_EXTENT);
            w->setContentSize({size.x, size.y});
        }
    }
    // Must follow the size above, since the inner area defaults to the view's own size. Page views
    // are scroll views too but are left out; an "innerSize" on one stays unread and is reported.
    if (auto* s = dynamic_cast<ScrollView*>(w); s && !dynamic_cast<PageView*>(w)) {
        Size view = s->getContentSize();
        Vec2 inner = f.pair("innerSize", {view.width, view.height}, 0, MAX_EXTENT);
        s->setInnerContainerSize({inner.x, inner.y});
    }
    w->setAnchorPoint(f.pair("anchor", w->getAnchorPoint(), -MAX_ANCHOR, MAX_ANCHOR));
    w->setPosition(f.pair("position", {0, 0}, -MAX_COORDINATE, MAX_COORDINATE));
    // A negative factor is accepted and mirrors the widget on that axis.
    Vec2 scale = f.pairOrNumber("scale", {1, 1}, -MAX_SCALE, MAX_SCALE);
    w->setScale(scale.x, scale.y);
    w->setRotation(f.number("rotation", 0, -MAX_ROTATION, MAX_ROTATION));
    w->setLocalZOrder(f.integer("z", 0, -MAX_Z, MAX_Z));
    w->setVisible(f.boolean("visible", true));
    // The range check comes before the cast; otherwise 256 would wrap round to 0 and hide the
    // widget.
    w->setOpacity(uint8_t(f.integer("opacity", 255, 0, 255)));
    // Alpha is refused here because transparency has its own field, "opacity".
    Color4B color = f.color("color", {255, 255, 255, 255}, false);
    w->setColor({color.r, color.g, color.b});
    w->setTouchEnabled(f.boolean("touchEnabled", w->isTouchEnabled()));
    w->setEnabled(f.boolean("enabled", true));
    w->setSwallowTouches(f.boolean("swallowTouches", true));
}

// Declared ahead because buildChildren and buildWidget call each other.
Widget* buildWidget(const Json& spec, const std::string& parentPath, int index, BuildContext& context, int depth);

void buildChildren(Widget* parent, FieldReader& f, int depth) {
    const Json* children = f.get("children");
    if (!children) return;
    if (!children->is_array()) {
        f.problem("children", "expected an array of widgets");
        return;
    }
    // The root is at depth 0, so with a bound of N the depths 0 to N - 1 are built. A widget at
    // depth N - 1 is itself kept and loses only its children, with one report for the lot.
    if (depth + 1 >= LayoutLoader::MAX_DEPTH) {
        f.context().report(f.where(), "children deeper than " + std::to_string(LayoutLoader::MAX_DEPTH) +
                                          " levels are left out");
        return;
    }
    auto* pages = dynamic_cast<PageView*>(parent);
    int index = 0;
    for (const Json& spec : *children) {
        // The index moves on even when a child is left out, so the number in a problem's path is
        // always the child's place in the file's array.
        Widget* child = buildWidget(spec, f.where(), index++, f.context(), depth + 1);
        if (!child) continue;
        // A page view takes its children as pages and not as plain child nodes.
        if (pages) pages->addPage(child);
        else parent->addChild(child);
    }
}

Widget* buildWidget(const Json& spec, const std::string& parentPath, int index, BuildContext& context, int depth) {
    // Problems name the widget by its path of names (or places among its
    // parent's children, for unnamed ones) from the root.
    auto pathTo = [&](const std::string& name) {
        // A root named "menu" whose third child has no name and holds "ok" gives the path
        // "menu/2/ok": places count from 0. An unnamed root is called "root".
        std::string step = name.empty() ? (depth == 0 ? "root" : std::to_string(index)) : name;
        return parentPath.empty() ? step : parentPath + "/" + step;
    };
    if (!spec.is_object()) {
        context.report(pathTo(""), "a widget must be an object; left out");
        return nullptr;
    }
    // The name is needed for the path before the reader exists, so it is fetched directly here.
    // The later read through the reader marks the field as known and reports a name of the wrong
    // type.
    FieldReader f(spec, pathTo(jsonString(spec, "name", "")), context);
    std::string kind = f.text("kind", "Panel");
    auto reader = kindReaders().find(kind);
    bool known = reader != kindReaders().end();
    if (!known) f.problem("kind", "unknown kind " + inQuotes(kind) + ", read as a Panel");
    // An unknown kind still yields a widget, so its children and the shared fields survive and the
    // rest of the layout keeps its structure.
    Widget* w = known ? reader->second(f) : readPanel(f);
    std::string name = f.text("name", "");
    w->setName(name);
    if (!name.empty()) ++context.nameCounts[name];
    readCommon(w, f, depth == 0);
    buildChildren(w, f, depth);
    // The fields of an unknown kind are not known either.
    if (known) f.finish();
    return w;
}

// --- the timeline -----------------------------------------------------------

bool readKeyframeValue(const Json& v, TimelineProperty property, float value[2]) {
    // Fills value[0], and value[1] as well for position and scale. On false the array may already
    // hold a refused number, so the caller must drop the keyframe and not use what was written.
    switch (property) {
        case TimelineProperty::Position:
        case TimelineProperty::Scale:
            if (v.is_number() && property == TimelineProperty::Scale) {
                // A single number scales both axes: 1.5 is stored as (1.5, 1.5).
                value[0] = value[1] = v.get<float>();
                return true;
            }
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
            value[0] = v[0].get<float>();
            value[1] = v[1].get<float>();
            return std::fabs(value[0]) <= MAX_COORDINATE && std::fabs(value[1]) <= MAX_COORDINATE;
        case TimelineProperty::Rotation:
            if (!v.is_number()) return false;
            value[0] = v.get<float>();
            return std::fabs(value[0]) <= MAX_ROTATION;
        case TimelineProperty::Opacity:
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 255) return false;
            value[0] = v.get<float>();
            return true;
        case TimelineProperty::Visible:
            if (!v.is_boolean()) return false;
            // Visibility is kept as 1 or 0 because keyframes of every property share the same
            // float array.
            value[0] = v.get<bool>() ? 1 : 0;
            return true;
    }
    return false;
}

// Completes the message "value: expected ...", so the wording has to follow the forms that
// readKeyframeValue accepts.
const char* describeValue(TimelineProperty property) {
    switch (property) {
        case TimelineProperty::Position: return "[x, y]";
        case TimelineProperty::Scale: return "a number or [x, y]";
        case TimelineProperty::Rotation: return "degrees";
        case TimelineProperty::Opacity: return "a whole number from 0 to 255";
        case TimelineProperty::Visible: return "true or false";
    }
    return "";
}

void readKeyframes(TimelineTrack& track, FieldReader& f) {
    // track.property must be set before the call, as it decides which values are valid. On failure
    // the track keeps no keyframes, and readTimeline then drops it.
    const Json* keys = f.get("keyframes");
    if (!keys || !keys->is_array()) {
        f.context().report(f.where(), "keyframes: expected an array of keyframes; the track is left out");
        return;
    }
    // Too many keyframes cost the whole track; cutting the list short would leave an animation
    // that stops partway.
    if (keys->size() > MAX_KEYFRAMES) {
        f.context().report(f.where(), "keyframes: " + std::to_string(keys->size()) + " keyframes, more than " +
                                          std::to_string(MAX_KEYFRAMES) + "; the track is left out");
        return;
    }
    std::set<int> framesTaken;
    int index = 0;
    for (const Json& key : *keys) {
        std::string where = f.where() + "/keyframes/" + std::to_string(index++);
        if (!key.is_object()) {
            f.context().report(where, "a keyframe must be an object; left out");
            continue;
        }
        FieldReader k(key, where, f.context());
        TimelineKeyframe frame;
        // -1 cannot come from the file, as the range starts at 0, so below it means that the frame
        // number is missing or was refused.
        frame.frame = k.integer("frame", -1, 0, MAX_FRAME);
        const Json* value = k.get("value");
        bool valueOk = value && readKeyframeValue(*value, track.property, frame.value);
        frame.ease = k.choice("ease",
                              {{"linear", TimelineEase::Linear}, {"in", TimelineEase::In}, {"out", TimelineEase::Out},
                               {"inOut", TimelineEase::InOut}, {"sineIn", TimelineEase::SineIn},
                               {"sineOut", TimelineEase::SineOut}, {"sineInOut", TimelineEase::SineInOut},
                               {"backIn", TimelineEase::BackIn}, {"backOut", TimelineEase::BackOut},
                               {"step", TimelineEase::Step}},
                              TimelineEase::Linear);
        // Comes before the keyframe is judged, so unknown fields are reported even on one that is
        // then left out.
        k.finish();
        // The order of these tests matters: only a sound keyframe claims its frame. If the first
        // keyframe on frame 10 has a bad value, a later good one on frame 10 is still taken; of
        // two good ones the first in the file wins.
        bool duplicate = frame.frame >= 0 && valueOk && !framesTaken.insert(frame.frame).second;
        if (frame.frame < 0 || !valueOk || duplicate) {
            std::string why = frame.frame < 0 ? "no frame number" : !valueOk ? std::string("value: expected ") +
                                                                                   describeValue(track.property)
                                                                             : "a second keyframe on the same frame";
            f.context().report(where, why + "; the keyframe is left out");
            continue;
        }
        track.keyframes.push_back(frame);
    }
    // Keyframes may stand in the file in any order: 30, 0, 15 becomes 0, 15, 30. Duplicates are
    // gone by now, so the comparison has no ties to settle.
    std::sort(track.keyframes.begin(), track.keyframes.end(),
              [](const TimelineKeyframe& a, const TimelineKeyframe& b) { return a.frame < b.frame; });
}

std::shared_ptr<TimelineData> readTimeline(const Json* spec, BuildContext& context) {
    auto data = std::make_shared<TimelineData>();
    // The result is never null: a layout without a timeline, or with an unusable one, gets data
    // without animations or tracks.
    if (!spec) return data;
    if (!spec->is_object()) {
        context.report("timeline", "expected an object; the layout has no animations");
        return data;
    }
    FieldReader f(*spec, "timeline", context);
    data->frameRate = f.number("frameRate", TimelineData::DEFAULT_FRAME_RATE, 1, MAX_FRAME_RATE);
    const Json* animations = f.get("animations");
    if (animations && !animations->is_array()) f.problem("animations", "expected an array");
    int index = 0;
    // The conditional yields a temporary, either a copy of the array or an empty one, which lives
    // as long as the loop. References into it must not be kept afterwards; what is stored in the
    // data is copied out.
    for (const Json& a : animations && animations->is_array() ? *animations : Json::array()) {
        std::string where = "timeline/animations/" + std::to_string(index++);
        if (!a.is_object()) {
            context.report(where, "an animation must be an object; left out");
            continue;
        }
        FieldReader af(a, where, context);
        // Members in braces are evaluated from left to right, so problems come in the order name,
        // from, to.
        TimelineAnimation animation{af.text("name", ""), af.integer("from", -1, 0, MAX_FRAME),
                                    af.integer("to", -1, 0, MAX_FRAME)};
        af.finish();
        std::string why;
        if (animation.name.empty()) why = "no name";
        else if (animation.from < 0 || animation.to < animation.from)
            why = inQuotes(animation.name) + " needs frames \"from\" <= \"to\"";
        else if (std::any_of(data->animations.begin(), data->animations.end(),
                             [&](const TimelineAnimation& o) { return o.name == animation.name; }))
            why = "a second animation named " + inQuotes(animation.name);
        if (!why.empty()) {
            context.report(where, why + "; the animation is left out");
            continue;
        }
        data->animations.push_back(animation);
    }
    const Json* tracks = f.get("tracks");
    if (tracks && !tracks->is_array()) f.problem("tracks", "expected an array");
    // Paths number tracks from 0 again, apart from the animations.
    index = 0;
    for (const Json& t : tracks && tracks->is_array() ? *tracks : Json::array()) {
        std::string where = "timeline/tracks/" + std::to_string(index++);
        if (!t.is_object()) {
            context.report(where, "a track must be an object; left out");
            continue;
        }
        FieldReader tf(t, where, context);
        TimelineTrack track;
        track.widget = tf.text("widget", "");
        std::optional<TimelineProperty> property;
        const Json* p = tf.get("property");
        static const std::pair<const char*, TimelineProperty> properties[] = {
            {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
            {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
            {"visible", TimelineProperty::Visible}};
        for (const auto& [name, value] : properties)
            if (p && *p == name) property = value;
        if (track.widget.empty() || !property) {
            // Read only to mark the field, so that a track dropped for its widget or property does
            // not also have its keyframes called unknown.
            tf.get("keyframes");
            tf.finish();
            context.report(where, track.widget.empty() ? "no widget; the track is left out"
                                                       : "property: expected \"position\", \"scale\", \"rotation\", "
                                                         "\"opacity\" or \"visible\"; the track is left out");
            continue;
        }
        track.property = *property;
        readKeyframes(track, tf);
        tf.finish();
        // Every track that gets into the data therefore has at least one keyframe, and its
        // keyframes are sorted with no frame taken twice.
        if (!track.keyframes.empty()) data->tracks.push_back(std::move(track));
    }
    f.finish();
    return data;
}

// --- the file ---------------------------------------------------------------

// Widgets in the tree under `spec`, counted up to one past the bound, before
// any of them is built.
size_t countWidgets(const Json& spec, size_t counted = 0) {
    // `counted` is the running total, passed down and handed back. A root with two children, the
    // first of which has a child, counts 1, 2, 3 and then 4 for the second child. Entries that are
    // not objects are not counted, just as buildWidget leaves them out; widgets nested too deep to
    // be built do count.
    if (!spec.is_object() || ++counted > MAX_LAYOUT_WIDGETS) return counted;
    auto children = spec.find("children");
    if (children == spec.end() || !children->is_array()) return counted;
    for (const Json& child : *children) {
        counted = countWidgets(child, counted);
        // Stopping at one past the bound keeps the walk short for a huge file, and also limits how
        // deep the recursion can go.
        if (counted > MAX_LAYOUT_WIDGETS) break;
    }
    return counted;
}

std::optional<Json> readDocument(const std::string& file, std::string* fault) {
    // Each refusal below sets *fault, which must not be null, and returns nothing. Problems inside
    // single widgets are not looked for here, as those do not stop a layout from being built.
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        reportMissingResource(file);
        *fault = "no such file";
        return std::nullopt;
    }
    std::string error;
    std::optional<Json> json = parseJson(*text, &error);
    if (!json) {
        *fault = "not JSON (" + error + ")";
        return std::nullopt;
    }
    if (!json->is_object()) {
        *fault = "the file must hold one object";
        return std::nullopt;
    }
    // A file without a version is accepted. The test comes before the one for "root", so a file in
    // a newer format is reported as such and not as lacking a root.
    const Json* version = json->contains("version") ? &(*json)["version"] : nullptr;
    if (version && (!version->is_number_integer() || version->get<long long>() < 1 ||
                    version->get<long long>() > LayoutLoader::FORMAT_VERSION)) {
        *fault = "format version " + version->dump() + " is not one this game reads (up to " +
                 std::to_string(LayoutLoader::FORMAT_VERSION) + ")";
        return std::nullopt;
    }
    if (!json->contains("root") || !(*json)["root"].is_object()) {
        *fault = "no \"root\" widget";
        return std::nullopt;
    }
    // Counted on the JSON, so an oversized layout is refused before it costs any widgets or
    // pictures.
    if (countWidgets((*json)["root"]) > MAX_LAYOUT_WIDGETS) {
        *fault = "more than " + std::to_string(MAX_LAYOUT_WIDGETS) + " widgets";
        return std::nullopt;
    }
    return json;
}

// The area the built tree covers when drawn, in screens (see limits.h).
double screensDrawn(const Node* node, float scaleX, float scaleY) {
    // Scales multiply on the way down: a 500 by 250 child under a parent scaled by 2 covers 1000
    // by 500.
    scaleX *= node->getScaleX();
    scaleY *= node->getScaleY();
    Size size = node->getContentSize();
    Size screen = Director::getInstance().getWinSize();
    // The lower bound of 1 avoids a division by zero when the window has no size.
    double screenArea = std::max(1.0, double(screen.width) * screen.height);
    // Mirrored widgets have negative scales, hence the absolute value. Position, rotation and
    // visibility play no part, so hidden widgets count too.
    double area = std::fabs(double(size.width) * scaleX * size.height * scaleY);
    // One node adds at most one screen, however large it is. On a 1000 by 500 screen a 2000 by
    // 1000 background adds 1 and a 500 by 250 picture adds 0.25. Overlapping nodes are summed,
    // since what is covered is drawn as well.
    double screens = std::min(area, screenArea) / screenArea;
    for (const Node* child : node->getChildren()) screens += screensDrawn(child, scaleX, scaleY);
    return screens;
}

// Empty, or why the built layout is too costly to draw.
std::string checkDrawnArea(const Widget* root) {
    double screens = root ? screensDrawn(root, 1, 1) : 0;
    if (screens <= MAX_LAYOUT_SCREENS) return {};
    char text[96];
    std::snprintf(text, sizeof text, "its widgets cover %.0f screens, more than %.0f", screens, MAX_LAYOUT_SCREENS);
    return text;
}

// The top level's own fields, reported once per file.
void readTopLevel(const Json& document, BuildContext& context) {
    // These reads only mark the three known members so that finish reports the others; the values
    // are used elsewhere. The empty path leaves the problem lines without a prefix.
    FieldReader f(document, "", context);
    f.get("version");
    f.get("root");
    f.get("timeline");
    f.finish();
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Gives a reference to the pointer itself, so getInstance can fill it and purge can clear it. It
// creates nothing, which lets other code ask whether a loader exists.
LayoutLoader*& instance() {
    static LayoutLoader* loader = nullptr;
    return loader;
}

}  // namespace

LayoutLoader* LayoutLoader::getInstance() {
    if (!instance()) instance() = new LayoutLoader();
    return instance();
}

// The caches go with the loader, and pointers obtained from getInstance dangle afterwards.
// Documents and timeline data still shared by others stay alive until their last holder lets go.
// The next getInstance starts with empty caches.
void LayoutLoader::purge() {
    delete instance();
    instance() = nullptr;
}

void LayoutLoader::releaseSharedState(const std::string& layoutName) {
    // Without a loader there is nothing to release, and none is made just to be deleted. Otherwise
    // the whole loader goes in the end, so the caches of all layouts are emptied, not just that of
    // layoutName.
    if (!instance()) return;
    instance()->_documents.clear();
    instance()->removeTimeline(layoutName);
    instance()->purgeTimelineCache();
    purge();
}

// Returns the cached document, or reads it and caches it. `fault` is written only on failure.
// Failures are not cached, so the next call tries the file again.
std::shared_ptr<const Json> LayoutLoader::document(const std::string& file, std::string* fault) {
    auto it = _documents.find(file);
    if (it != _documents.end()) return it->second;
    std::optional<Json> json = readDocument(file, fault);
    if (!json) return nullptr;
    BuildContext context{file};
    // Must come before the move below, which empties `json`. It runs only when the file was not
    // cached, so repeated loads do not log the same unknown top-level fields again.
    readTopLevel(*json, context);
    auto shared = std::make_shared<const Json>(std::move(*json));
    _documents[file] = shared;
    return shared;
}

std::shared_ptr<const TimelineData> LayoutLoader::timelineOf(const std::string& file, const Json& document) {
    auto it = _timelines.find(file);
    if (it != _timelines.end()) return it->second;
    BuildContext context{file};
    auto timeline = document.find("timeline");
    std::shared_ptr<const TimelineData> data = readTimeline(timeline == document.end() ? nullptr : &*timeline, context);
    // Empty data is cached too, so the section is read and its problems logged once, until
    // removeTimeline or purgeTimelineCache drops it.
    _timelines[file] = data;
    return data;
}

LoadedLayout LayoutLoader::load(const std::string& file, bool withTimeline) {
    std::string fault;
    std::shared_ptr<const Json> doc = document(file, &fault);
    if (!doc) {
        log("layout %s cannot be read: %s", file.c_str(), fault.c_str());
        return {};
    }
    // A fresh context for each load: widget problems are logged again every time the layout is
    // built, and the limit on logged lines starts over.
    BuildContext context{file};
    LoadedLayout layout;
    layout.root = buildWidget(doc->at("root"), "", 0, context, 0);
    // Can only be judged on the built tree, because widgets without a size of their own take it
    // from their pictures. A layout that covers too much is given up as a whole, and the caller
    // gets an empty result.
    if (std::string costly = checkDrawnArea(layout.root.get()); !costly.empty()) {
        log("layout %s cannot be read: %s", file.c_str(), costly.c_str());
        return {};
    }
    // Without the timeline its section is neither read nor cached, and none of its problems are
    // logged.
    layout.timeline = Timeline::create(withTimeline ? timelineOf(file, *doc) : nullptr);
    return layout;
}

Widget* LayoutLoader::createNode(const std::string& file) {
    LoadedLayout layout = load(file, false);
    return layout.root.get();
}

Timeline* LayoutLoader::createTimeline(const std::string& file) {
    std::string fault;
    // Builds no widgets, so neither widget problems nor the drawn area come up here; only the
    // file's own faults make it return null.
    std::shared_ptr<const Json> doc = document(file, &fault);
    if (!doc) {
        log("layout %s cannot be read: %s", file.c_str(), fault.c_str());
        return nullptr;
    }
    return Timeline::create(timelineOf(file, *doc));
}

// Drops only the cache's share of the data. The document stays cached, so the next timelineOf
// reads the section again from there and not from the file.
void LayoutLoader::removeTimeline(const std::string& file) { _timelines.erase(file); }

void LayoutLoader::purgeTimelineCache() { _timelines.clear(); }

LayoutReport LayoutLoader::check(const std::string& file, bool checkPictures) {
    LayoutReport report;
    std::string fault;
    // Reads the file afresh and leaves both caches alone, so a check sees the file as it is now,
    // even if an earlier load cached another state of it.
    std::optional<Json> json = readDocument(file, &fault);
    if (!json) {
        report.problems.push_back("cannot be read: " + fault);
        return report;
    }
    // Set before the widgets are built: a layout that proves too costly to draw is listed as a
    // problem here but still counts as readable, although load refuses it.
    report.readable = true;
    BuildContext context{file, &report.problems, checkPictures};
    readTopLevel(*json, context);
    // Held until the end of the check, because the track lookup below searches this tree.
    RefPtr<Widget> root = buildWidget(json->at("root"), "", 0, context, 0);
    if (std::string costly = checkDrawnArea(root.get()); !costly.empty()) context.report("", costly);
    const Json* timelineSpec = json->contains("timeline") ? &(*json)["timeline"] : nullptr;
    if (timelineSpec && endsWith(file, EXPORT_JSON_SUFFIX))
        context.report("timeline", "layouts read as " + EXPORT_JSON_SUFFIX + " have no timeline; it is ignored");
    // Read even when it was just reported as ignored, so mistakes inside it are listed as well.
    std::shared_ptr<TimelineData> timeline = readTimeline(timelineSpec, context);
    // Besides the pictures, this flag also decides whether repeated names and the tracks' targets
    // are looked at.
    if (!checkPictures) return report;
    for (const auto& [name, count] : context.nameCounts)
        if (count > 1)
            context.report("", "name " + inQuotes(name) + " is carried by " + std::to_string(count) +
                                   " widgets; lookups find only the first");
    // Only tracks that readTimeline kept are tested; the others have already been reported with
    // their own reason.
    for (const TimelineTrack& track : timeline->tracks)
        if (!findWidget(root.get(), track.widget))
            context.report("timeline", "a track animates " + inQuotes(track.widget) + ", which no widget is called");
    return report;
}

}  // namespace engine
