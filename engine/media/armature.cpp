/*
 * Loads jointed figures and their keyframe animations from JSON and plays them on a tree of nodes.
 * parseArmatureFile checks a whole file and turns it into plain data, which ArmatureDataManager
 * keeps by file name together with the file's sprite sheets. An Armature shares ownership of its
 * data and builds one Bone per entry, in the same order, so that one index serves both lists. Its
 * update drives an ArmatureAnimation, which advances the time, fires callbacks and poses the
 * bones. Callbacks may start or stop playback, so a generation counter tells the running update
 * when to give up.
 */
#include "engine/media/armature.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/action.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// The reader enforces these limits, and playback relies on them: a rate above zero and a duration
// of at least one frame keep its divisions and loops sound.
constexpr float MAX_FRAME_RATE = 240;
constexpr int MAX_DURATION = 100000;  // frames
constexpr size_t MAX_BONES = 256;
// A long stall may not loop a short animation without end.
constexpr int MAX_LOOPS_PER_UPDATE = 1000;

// --- reading -----------------------------------------------------------------

// Reads one JSON object member by member, naming where a fault is.
class JsonReader {
public:
    // Holds references to the object and the error string, so both must outlive the reader. The
    // typed getters treat a missing member as success and leave `out` alone: the caller puts the
    // default there beforehand.
    JsonReader(const Json& object, std::string where, std::string& error)
        : _object(object), _where(std::move(where)), _error(error) {}

    bool fail(const std::string& why) {
        // Only the first fault is kept, since later ones may just follow from it.
        if (_error.empty()) _error = _where + ": " + why;
        return false;
    }
    // A member that is present but null is not missing: it comes back as a pointer and then fails
    // the getters' type checks.
    const Json* member(const char* key) const {
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    bool number(const char* key, float& out, double min = -1e9, double max = 1e9) {
        const Json* v = member(key);
        if (!v) return true;
        // The range is tested on the double, before the narrowing to float. Whole numbers are
        // accepted as well.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min || v->get<double>() > max)
            return fail(std::string("\"") + key + "\" must be a number in range");
        out = v->get<float>();
        return true;
    }
    bool integer(const char* key, int& out, int min, int max) {
        const Json* v = member(key);
        if (!v) return true;
        // Asks for an integer as JSON writes it: 12 passes, 12.0 is refused.
        if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max)
            return fail(std::string("\"") + key + "\" must be a whole number in range");
        out = v->get<int>();
        return true;
    }
    bool boolean(const char* key, bool& out) {
        const Json* v = member(key);
        if (!v) return true;
        if (!v->is_boolean()) return fail(std::string("\"") + key + "\" must be true or false");
        out = v->get<bool>();
        return true;
    }
    bool string(const char* key, std::string& out) {
        const Json* v = member(key);
        if (!v) return true;
        if (!v->is_string()) return fail(std::string("\"") + key + "\" must be a string");
        out = v->get<std::string>();
        return true;
    }
    bool point(const char* key, Vec2& out) {
        const Json* v = member(key);
        if (!v) return true;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
            return fail(std::string("\"") + key + "\" must be an array of 2 numbers");
        out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
        // Tested after the narrowing, so a value that turned into infinity as a float is caught
        // too.
        if (!std::isfinite(out.x) || !std::isfinite(out.y)) return fail(std::string("\"") + key + "\" must be finite");
        return true;
    }
    // A member that must be an array of objects (missing: empty).
    bool objects(const char* key, std::vector<const Json*>& out) {
        const Json* v = member(key);
        if (!v) return true;
        if (!v->is_array()) return fail(std::string("\"") + key + "\" must be an array");
        for (const Json& item : *v) {
            if (!item.is_object()) return fail(std::string("\"") + key + "\" must hold objects");
            // The pointers lead into the JSON document, which must stay alive and unchanged while
            // they are in use.
            out.push_back(&item);
        }
        return true;
    }

private:
    const Json& _object;
    std::string _where;
    std::string& _error;
};

// The easing belongs to the stretch that starts at its keyframe; sample() ignores that of the
// later one.
bool readEasing(JsonReader& r, ArmatureEasing& out) {
    std::string name;
    if (!r.string("easing", name)) return false;
    if (name.empty() || name == "linear") out = ArmatureEasing::LINEAR;
    else if (name == "easeIn") out = ArmatureEasing::EASE_IN;
    else if (name == "easeOut") out = ArmatureEasing::EASE_OUT;
    else if (name == "easeInOut") out = ArmatureEasing::EASE_IN_OUT;
    else return r.fail("unknown \"easing\" \"" + name + "\"");
    return true;
}

// The pose fields of a bone or a keyframe; missing ones keep `pose`'s.
bool readPose(JsonReader& r, BoneKeyframe& pose) {
    return r.number("x", pose.position.x) && r.number("y", pose.position.y) && r.number("scaleX", pose.scaleX) &&
           r.number("scaleY", pose.scaleY) && r.number("rotation", pose.rotation) &&
           r.number("opacity", pose.opacity, 0, 255) && r.string("display", pose.display);
}

// `earlier` holds the names of the bones already read. Requiring the parent among them rules out
// cycles and lets Armature::initWithName build the tree in a single pass. A bone without a parent
// hangs from the armature itself.
bool readBone(const Json& j, size_t index, const std::set<std::string>& earlier, BoneData& bone,
              std::string& error) {
    JsonReader r(j, "bone " + std::to_string(index), error);
    if (!r.string("name", bone.name) || !r.string("parent", bone.parent) ||
        !r.integer("z", bone.z, -100000, 100000) || !r.point("anchor", bone.anchor) || !readPose(r, bone.rest))
        return false;
    if (bone.name.empty()) return r.fail("a bone needs a name");
    if (earlier.count(bone.name)) return r.fail("a second bone \"" + bone.name + "\"");
    if (!bone.parent.empty() && !earlier.count(bone.parent))
        return r.fail("parent \"" + bone.parent + "\" must be a bone listed before it");
    return true;
}

bool readTrack(const Json& keys, const BoneData& bone, const std::string& where, int duration,
               std::vector<BoneKeyframe>& track, std::string& error) {
    if (!keys.is_array() || keys.empty())
        return JsonReader(keys, where, error).fail("a track must be a non-empty array of keyframes");
    for (size_t i = 0; i < keys.size(); ++i) {
        JsonReader r(keys[i], where + " keyframe " + std::to_string(i), error);
        if (!keys[i].is_object()) return r.fail("a keyframe must be an object");
        // A keyframe starts from the bone's rest pose, not from the keyframe before it. With a
        // rest x of 10, a keyframe with x = 50 followed by one without x moves the bone back to
        // 10.
        BoneKeyframe k = bone.rest;
        // -1 lies outside the permitted range and so marks a frame that was not given.
        k.frame = -1;
        if (!r.integer("frame", k.frame, 0, duration) || !readPose(r, k) || !r.boolean("tween", k.tween) ||
            !readEasing(r, k.easing) || !r.string("event", k.event))
            return false;
        if (k.frame < 0) return r.fail("\"frame\" is required");
        // Frames must strictly rise: sample() searches the track by bisection and divides by the
        // distance between neighbours, which two equal frames would make 0.
        if (!track.empty() && k.frame <= track.back().frame) return r.fail("keyframes must be in frame order");
        track.push_back(std::move(k));
    }
    return true;
}

// Begins with a reader that knows only the armature and goes on with one that has the animation's
// name, so that later messages can say which one is at fault. Tracks are optional: a bone without
// one keeps its rest pose.
bool readAnimation(const Json& j, const ArmatureData& armature, AnimationData& a, std::string& error) {
    std::string where = "armature \"" + armature.name + "\": animation";
    JsonReader r(j, where, error);
    if (!r.string("name", a.name) || !r.integer("duration", a.duration, 1, MAX_DURATION) ||
        !r.boolean("loop", a.loop))
        return false;
    where += " \"" + a.name + "\"";
    JsonReader named(j, where, error);
    if (a.name.empty()) return named.fail("an animation needs a name");
    if (armature.animations.count(a.name)) return named.fail("a second animation of this name");
    const Json* tracks = named.member("tracks");
    if (!tracks) return true;
    if (!tracks->is_object()) return named.fail("\"tracks\" must be an object of bone names");
    for (const BoneData& bone : armature.bones) {
        auto it = tracks->find(bone.name);
        if (it == tracks->end()) continue;
        // Indexing a.tracks creates the bone's entry, which the loop below relies on.
        if (!readTrack(*it, bone, where + " bone \"" + bone.name + "\"", a.duration, a.tracks[bone.name], error))
            return false;
    }
    // Every track of a known bone has its entry by now, so a key without one names no bone.
    // Without this check a misspelt bone name would simply not move anything.
    for (auto it = tracks->begin(); it != tracks->end(); ++it)
        if (!a.tracks.count(it.key())) return named.fail("a track for no bone \"" + it.key() + "\"");
    return true;
}

std::shared_ptr<ArmatureData> readArmature(const Json& j, std::string& error) {
    auto data = std::make_shared<ArmatureData>();
    JsonReader r(j, "armature", error);
    if (!r.string("name", data->name)) return nullptr;
    if (data->name.empty()) {
        r.fail("an armature needs a name");
        return nullptr;
    }
    JsonReader named(j, "armature \"" + data->name + "\"", error);
    std::vector<const Json*> bones, animations;
    if (!named.number("frameRate", data->frameRate, 1e-3, MAX_FRAME_RATE) || !named.objects("bones", bones) ||
        !named.objects("animations", animations))
        return nullptr;
    if (bones.size() > MAX_BONES) {
        named.fail("more than " + std::to_string(MAX_BONES) + " bones");
        return nullptr;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < bones.size(); ++i) {
        BoneData bone;
        if (!readBone(*bones[i], i, names, bone, error)) {
            // readBone knows just the bone's index, so the armature's name is added here: armature
            // "a": bone 2: a bone needs a name.
            error = "armature \"" + data->name + "\": " + error;
            return nullptr;
        }
        // Added only once the bone is read, so a bone cannot name itself as its parent.
        names.insert(bone.name);
        data->bones.push_back(std::move(bone));
    }
    for (const Json* a : animations) {
        AnimationData animation;
        if (!readAnimation(*a, *data, animation, error)) return nullptr;
        data->animations.emplace(animation.name, std::move(animation));
    }
    return data;
}

// Expects t from 0 to 1 and keeps both ends fixed. At t = 0.25 the four curves give 0.25, 0.0625,
// 0.4375 and 0.125. The two halves of EASE_IN_OUT meet at 0.5.
float ease(ArmatureEasing easing, float t) {
    switch (easing) {
    case ArmatureEasing::LINEAR: return t;
    case ArmatureEasing::EASE_IN: return t * t;
    case ArmatureEasing::EASE_OUT: return 1 - (1 - t) * (1 - t);
    case ArmatureEasing::EASE_IN_OUT: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The pose of a track at frame position f.
BoneKeyframe sample(const std::vector<BoneKeyframe>& keys, double f) {
    // Before the first keyframe and after the last the pose is held. These two returns also ensure
    // that the search below finds a keyframe with another in front of it. The track must not be
    // empty, which readTrack sees to.
    if (f <= keys.front().frame) return keys.front();
    if (f >= keys.back().frame) return keys.back();
    auto next = std::upper_bound(keys.begin(), keys.end(), f,
                                 [](double value, const BoneKeyframe& k) { return value < k.frame; });
    const BoneKeyframe& a = *(next - 1);
    const BoneKeyframe& b = *next;
    // Without tween the pose stays as it is until the next keyframe's frame, then jumps.
    if (!a.tween) return a;
    // Between keyframes 10 and 20, position 15 gives 0.5. Under EASE_IN that becomes 0.25, so an x
    // going from 0 to 100 stands at 25.
    float t = ease(a.easing, float((f - a.frame) / (b.frame - a.frame)));
    // The copy supplies what cannot be blended: the display stays that of the earlier keyframe
    // until the later one is reached.
    BoneKeyframe pose = a;
    pose.position = {lerp(a.position.x, b.position.x, t), lerp(a.position.y, b.position.y, t)};
    pose.scaleX = lerp(a.scaleX, b.scaleX, t);
    pose.scaleY = lerp(a.scaleY, b.scaleY, t);
    // Angles are blended as plain numbers, not the short way round: halfway from 350 to 10 is 180.
    pose.rotation = lerp(a.rotation, b.rotation, t);
    pose.opacity = lerp(a.opacity, b.opacity, t);
    return pose;
}

}  // namespace

// An empty `why` means that nothing has gone wrong so far, and at the end it decides the result:
// one fault anywhere rejects the whole file. `error` may be null.
std::optional<ArmatureFile> parseArmatureFile(const Json& root, std::string* error) {
    std::string why;
    ArmatureFile file;
    std::vector<const Json*> armatures;
    if (!root.is_object()) {
        why = "the root must be an object";
    } else {
        JsonReader r(root, "file", why);
        const Json* sheets = r.member("sheets");
        if (sheets && (!sheets->is_array() ||
                       !std::all_of(sheets->begin(), sheets->end(), [](const Json& s) { return s.is_string(); })))
            r.fail("\"sheets\" must be an array of file names");
        else if (sheets)
            for (const Json& s : *sheets) file.sheets.push_back(s.get<std::string>());
        // A missing "armatures" member leaves the list empty and is reported just like an empty
        // array.
        if (why.empty() && r.objects("armatures", armatures) && armatures.empty()) r.fail("no armatures");
        std::set<std::string> names;
        for (const Json* a : armatures) {
            if (!why.empty()) break;
            std::shared_ptr<ArmatureData> data = readArmature(*a, why);
            if (!data) break;
            if (!names.insert(data->name).second) why = "a second armature \"" + data->name + "\"";
            file.armatures.push_back(std::move(data));
        }
    }
    if (!why.empty()) {
        if (error) *error = why;
        return std::nullopt;
    }
    return file;
}

// The pointer leads into this object's map and is good for as long as the data lives. An Armature
// keeps its data, so its playback may hold on to the pointer.
const AnimationData* ArmatureData::getAnimation(const std::string& name) const {
    auto it = animations.find(name);
    return it == animations.end() ? nullptr : &it->second;
}

// --- the shared data ---------------------------------------------------------

ArmatureDataManager& ArmatureDataManager::getInstance() {
    static ArmatureDataManager manager;
    return manager;
}

// Loading a file again does nothing and succeeds. Loads are not counted, so a single removal
// unloads the file however often it was added.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    if (isFileLoaded(file)) return true;
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        reportMissingResource(file);
        return false;
    }
    std::string error;
    std::optional<Json> json = parseJson(*text, &error);
    std::optional<ArmatureFile> data;
    if (json) data = parseArmatureFile(*json, &error);
    if (!data) {
        log("armature file %s: %s", file.c_str(), error.c_str());
        return false;
    }
    // A missing sheet is missing art: the cache reports it and the bones
    // show nothing, but the animations still run.
    for (const std::string& sheet : data->sheets) SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    // _files and _order hold the same names and must change together: getArmatureData looks up
    // each name of _order with at(), which throws for one that is missing.
    _files.emplace(file, std::move(*data));
    _order.push_back(file);
    return true;
}

// Armatures already built share ownership of their data and keep it; only later lookups by name
// miss it.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    auto it = _files.find(file);
    if (it == _files.end()) return;
    for (const std::string& sheet : it->second.sheets) SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
    _files.erase(it);
    std::erase(_order, file);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    // The latest file wins a name that two files share.
    for (auto f = _order.rbegin(); f != _order.rend(); ++f)
        for (const auto& data : _files.at(*f).armatures)
            if (data->name == name) return data;
    return nullptr;
}

void ArmatureDataManager::removeAll() {
    // Works on a copy, since each removal erases from _order and would upset a loop over it.
    std::vector<std::string> files = _order;
    for (const std::string& f : files) removeArmatureFileInfo(f);
}

// --- bones -------------------------------------------------------------------

Bone* Bone::create(const BoneData& data, Armature* armature) {
    auto* bone = new Bone();
    return finishCreate(bone, bone->initWithData(data, armature));
}

// The picture is a child sprite, so its anchor and visibility do not affect the bone node, to
// which child bones are attached. The armature and the sprite must be set before applyPose, which
// uses both through setDisplayName.
bool Bone::initWithData(const BoneData& data, Armature* armature) {
    _armature = armature;
    _boneName = data.name;
    setName(data.name);
    _display = Sprite::create();
    if (!_display) return false;
    _display->setAnchorPoint(data.anchor);
    _display->setVisible(false);
    addChild(_display);
    applyPose(data.rest);
    return true;
}

void Bone::setDisplayName(const std::string& name) {
    // Every posing of the bones passes through here, so an unchanged name must not set the frame
    // again.
    if (name == _displayName) return;
    _displayName = name;
    SpriteFrame* frame = _armature ? _armature->getDisplayFrame(name) : nullptr;
    // An empty or unknown name hides the sprite. Child bones hang from the bone, not from the
    // sprite, and stay visible.
    _display->setVisible(frame != nullptr);
    if (frame) _display->setSpriteFrame(frame);
}

void Bone::applyPose(const BoneKeyframe& pose) {
    setPosition(pose.position);
    setScaleX(pose.scaleX);
    setScaleY(pose.scaleY);
    setRotation(pose.rotation);
    // Rounds before the cast, so 127.6 becomes 128 and not 127. The clamp keeps the value within
    // the byte.
    setOpacity(uint8_t(std::lround(std::clamp(pose.opacity, 0.f, 255.f))));
    setDisplayName(pose.display);
}

// --- playback ----------------------------------------------------------------

void ArmatureAnimation::play(const std::string& name, int loop) {
    // Raised even when the same animation starts again, so that an update in the middle of a
    // callback can tell that its playback is over.
    ++_generation;
    const ArmatureData* data = _armature->getArmatureData();
    _animation = data ? data->getAnimation(name) : nullptr;
    _movementName = name;
    _elapsed = 0;
    _paused = false;
    _complete = false;
    if (!_animation) {
        // With an unknown name nothing plays, and the bones stay in the pose they had.
        _playing = false;
        if (data) reportMissingResource(data->name + "/" + name);
        return;
    }
    // Apart from LOOP_AS_DATA, 0 plays once and any other value loops without end; it is not a
    // number of passes.
    _loop = loop == LOOP_AS_DATA ? _animation->loop : loop != 0;
    _playing = true;
    // START is left to the next update, so a callback set right after play() still receives it.
    _fresh = true;
    // Shows the first pose at once, without waiting for an update.
    poseAt(0);
}

// Leaves the bones as they are and fires no COMPLETE. Called from a frame event, it also cancels
// the events still waiting in that update.
void ArmatureAnimation::stop() {
    ++_generation;
    _playing = false;
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    const ArmatureData* data = _armature->getArmatureData();
    // The slack makes a position that rounding left a hair below 3 count as frame 3, not 2.
    return data ? int(std::floor(_elapsed * data->frameRate + TIME_EPSILON)) : 0;
}

std::vector<std::string> ArmatureAnimation::getAnimationNames() const {
    std::vector<std::string> names;
    if (const ArmatureData* data = _armature->getArmatureData())
        for (const auto& [name, a] : data->animations) names.push_back(name);
    return names;
}

// Needs an animation to be set. At 24 frames a second, 0.5 seconds is frame position 12. Bones
// without a track are put back to rest each time, so nothing remains of the animation played
// before.
void ArmatureAnimation::poseAt(double seconds) {
    const ArmatureData* data = _armature->getArmatureData();
    // A time within the slack of a keyframe's is taken as that keyframe's,
    // so that its values show on the update that reaches it.
    double f = std::max(0.0, seconds) * data->frameRate;
    double whole = std::round(f);
    // TIME_EPSILON is in seconds; times the frame rate it becomes a slack in frames, the unit of
    // f.
    if (std::abs(f - whole) <= TIME_EPSILON * data->frameRate) f = whole;
    for (size_t i = 0; i < _armature->_bones.size(); ++i) {
        auto track = _animation->tracks.find(data->bones[i].name);
        _armature->_bones[i]->applyPose(track == _animation->tracks.end() ? data->bones[i].rest
                                                                          : sample(track->second, f));
    }
}

// Returns false when the callback called play() or stop(). The caller must then return at once,
// since the time and animation it was working with are no longer current.
bool ArmatureAnimation::fireMovement(MovementEventType type) {
    if (!_onMovement) return true;
    unsigned generation = _generation;
    // A callback may remove the armature: it lives to the end of the frame.
    _armature->retain();
    _armature->autorelease();
    // Calls a copy, because the callback may replace _onMovement while it runs.
    MovementCallback callback = _onMovement;
    callback(_armature, type, _movementName);
    return generation == _generation;
}

// Fires the events after `from` up to and including `to`; a negative `from` takes in frame 0 as
// well. At 10 frames a second, going from 0.1 to 0.3 fires frames 2 and 3, frame 1 having come
// with the update before. The same slack at both ends keeps an event from firing in two adjoining
// spans.
bool ArmatureAnimation::fireFrameEvents(double from, double to) {
    if (!_onFrameEvent) return true;
    const ArmatureData* data = _armature->getArmatureData();
    struct Due {
        int frame;
        size_t bone;
        const std::string* event;
    };
    std::vector<Due> due;
    for (size_t i = 0; i < data->bones.size(); ++i) {
        auto track = _animation->tracks.find(data->bones[i].name);
        if (track == _animation->tracks.end()) continue;
        for (const BoneKeyframe& k : track->second) {
            double at = k.frame / double(data->frameRate);
            if (!k.event.empty() && at <= to + TIME_EPSILON && (from < 0 || at > from + TIME_EPSILON))
                due.push_back({k.frame, i, &k.event});
        }
    }
    if (due.empty()) return true;
    // The events were gathered bone by bone. The stable sort puts them in frame order and keeps
    // the order of the bones within a frame.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.frame < b.frame; });
    unsigned generation = _generation;
    _armature->retain();
    _armature->autorelease();
    // The data outlives the callbacks even if the file is removed in one.
    std::shared_ptr<const ArmatureData> keep = _armature->_data;
    FrameEventCallback callback = _onFrameEvent;
    for (const Due& d : due) {
        callback(_armature->_bones[d.bone], *d.event, d.frame);
        // The remaining events belong to a playback that the callback has ended.
        if (generation != _generation) return false;
    }
    return true;
}

void ArmatureAnimation::update(double dt) {
    if (!_playing || _paused || !_animation) return;
    // The length of one pass in seconds: 30 frames at 24 a second last 1.25.
    const double total = _animation->duration / double(_armature->getArmatureData()->frameRate);
    double from = _elapsed;
    if (_fresh) {
        _fresh = false;
        // Makes the events of frame 0 due in this first update; they come after START.
        from = -1;
        if (!fireMovement(MovementEventType::START)) return;
    }
    // A negative speed counts as 0: playback stands still and does not run backward.
    _elapsed += dt * std::max(0.f, _speedScale);
    for (int pass = 0;; ++pass) {
        // Stops at the end of the pass. Time beyond it belongs to the next pass and is handled by
        // the next round of the loop.
        if (!fireFrameEvents(from, std::min(_elapsed, total))) return;
        // A time within the slack of the end counts as the end. Taking off the length can then
        // fall just below 0, which is why the result is held at 0 further down.
        if (_elapsed + TIME_EPSILON < total) {
            poseAt(_elapsed);
            return;
        }
        if (!_loop) {
            poseAt(total);
            // The state is settled before the callback, so that a COMPLETE callback may call
            // play() and have its new state stand.
            _playing = false;
            _complete = true;
            fireMovement(MovementEventType::COMPLETE);
            return;
        }
        // The end of one pass is frame 0 of the next: its events come too.
        _elapsed = std::max(0.0, _elapsed - total);
        // Drops the whole passes still left. One frame at 240 a second makes 2400 passes in a
        // stall of 10 seconds: 1001 are played, the other 1399 are skipped, and the position
        // within the pass is kept.
        if (pass == MAX_LOOPS_PER_UPDATE) _elapsed = std::fmod(_elapsed, total);
        from = -1;
        if (!fireMovement(MovementEventType::LOOP_COMPLETE)) return;
    }
}

// --- armatures ---------------------------------------------------------------

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    return finishCreate(a, a->initWithName(name));
}

bool Armature::initWithName(const std::string& name) {
    setName(name);
    _data = ArmatureDataManager::getInstance().getArmatureData(name);
    if (!_data) {
        // An unknown name still gives a usable node, only without bones and without updates, so
        // missing data does not make create() fail.
        reportMissingResource(name);
        return true;
    }
    // Must come before the bones are made: each one asks for its display frame while it takes up
    // its rest pose.
    findDisplayFrames();
    std::map<std::string, Bone*> byName;
    for (const BoneData& b : _data->bones) {
        Bone* bone = Bone::create(b, this);
        if (!bone) return false;
        // at() finds the parent because the reader accepts only parents listed before their
        // children.
        Node* parent = b.parent.empty() ? static_cast<Node*>(this) : byName.at(b.parent);
        parent->addChild(bone, b.z);
        byName[b.name] = bone;
        _bones.push_back(bone);
    }
    scheduleUpdate();
    return true;
}

// Gathers every display name used by a rest pose or a keyframe, so that pictures are loaded when
// the armature is made and changing one during playback is just a map lookup. The set asks for a
// shared name once.
void Armature::findDisplayFrames() {
    std::set<std::string> names;
    for (const BoneData& b : _data->bones) names.insert(b.rest.display);
    for (const auto& [name, animation] : _data->animations)
        for (const auto& [bone, keys] : animation.tracks)
            for (const BoneKeyframe& k : keys) names.insert(k.display);
    // An empty name means that the bone shows nothing, so there is nothing to look for.
    names.erase("");
    for (const std::string& name : names) {
        // A sheet's frame, else a picture file (reported when missing).
        SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        if (!frame)
            if (Texture2D* texture = TextureCache::getInstance().addImage(name))
                frame = SpriteFrame::createWithTexture(texture);
        // A name without a frame gets no entry: getDisplayFrame returns null for it, and the bone
        // hides its sprite.
        if (frame) _displayFrames[name] = frame;
    }
}

SpriteFrame* Armature::getDisplayFrame(const std::string& name) const {
    auto it = _displayFrames.find(name);
    return it == _displayFrames.end() ? nullptr : it->second.get();
}

// Bone names are unique within an armature, so the first match is the only one. Returns null when
// there is none.
Bone* Armature::getBone(const std::string& name) const {
    for (Bone* b : _bones)
        if (b->getBoneName() == name) return b;
    return nullptr;
}

void Armature::update(float dt) { _animation.update(dt); }

}  // namespace engine
