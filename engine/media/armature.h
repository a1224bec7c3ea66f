#pragma once
// Skeletal armatures: bones that each show a sprite frame, moved by named
// animations of keyframes (format in docs/formats/armature.md, files
// "*.ExportJson").
//
// Timing is exact under the game's virtual clock: an animation of N frames at
// R frames a second ends on the update at which N / R seconds have passed
// (within TIME_EPSILON), and a keyframe's event fires on the update at which
// its frame's time is reached, once per pass.
//
// An armature or animation that is not known still gives a node (game code
// never gets null for missing art): the name is reported once and nothing
// plays.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/node.h"

namespace engine {

class Armature;
class Sprite;
class SpriteFrame;

// --- data --------------------------------------------------------------------

enum class ArmatureEasing { LINEAR, EASE_IN, EASE_OUT, EASE_IN_OUT };

struct BoneKeyframe {
    int frame = 0;
    Vec2 position;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // clockwise degrees
    float opacity = 255;
    std::string display;  // the frame shown from here on; "" shows nothing
    bool tween = true;    // false holds these values until the next keyframe
    ArmatureEasing easing = ArmatureEasing::LINEAR;
    std::string event;  // fired when the playhead reaches this keyframe
};

struct BoneData {
    std::string name, parent;
    int z = 0;
    Vec2 anchor{0.5f, 0.5f};
    BoneKeyframe rest;  // the pose outside animations (its frame is unused)
};

struct AnimationData {
    std::string name;
    int duration = 1;  // in frames
    bool loop = false;
    // By bone name; keyframes in frame order.
    std::map<std::string, std::vector<BoneKeyframe>> tracks;
};

struct ArmatureData {
    std::string name;
    float frameRate = 24;
    std::vector<BoneData> bones;  // parents before their children
    std::map<std::string, AnimationData> animations;
    const AnimationData* getAnimation(const std::string& name) const;
};

struct ArmatureFile {
    std::vector<std::string> sheets;  // sprite sheets the bones' frames come from
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
};

// Reads a file's JSON; nullopt with `error` ("armature \"a\": bone 2: ...")
// when it is malformed.
std::optional<ArmatureFile> parseArmatureFile(const Json& root, std::string* error);

// Loads each file once and hands out its armatures by name.
class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();

    // Reads the file through the search path and loads its sprite sheets.
    // False, with one log line (or a missing-resource report), when it is
    // missing or malformed; nothing is registered then. A file already
    // loaded is not read again.
    bool addArmatureFileInfo(const std::string& file);
    // Forgets the file's armatures and the sprite frames of its sheets.
    // Armatures already made keep playing with their data.
    void removeArmatureFileInfo(const std::string& file);
    bool isFileLoaded(const std::string& file) const { return _files.count(file) != 0; }
    // Null when no loaded file has an armature of that name.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    void removeAll();

private:
    std::map<std::string, ArmatureFile> _files;
    std::vector<std::string> _order;  // files in the order they were added
};

// --- nodes -------------------------------------------------------------------

// One bone: a node placed by the animation, showing its frame through a
// sprite child.
class Bone : public Node {
public:
    // `armature` (which holds the bone) gives the pictures of display names.
    static Bone* create(const BoneData& data, Armature* armature);
    const std::string& getBoneName() const { return _boneName; }
    Sprite* getDisplay() const { return _display; }
    // Shows a frame of the armature's pictures; "" shows nothing.
    void setDisplayName(const std::string& name);
    const std::string& getDisplayName() const { return _displayName; }
    void applyPose(const BoneKeyframe& pose);

private:
    Bone() = default;
    bool initWithData(const BoneData& data, Armature* armature);
    Armature* _armature = nullptr;  // the bone's owner
    std::string _boneName, _displayName;
    Sprite* _display = nullptr;  // a child
};

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

// The playback of an armature's animations ("movements").
class ArmatureAnimation {
public:
    static constexpr int LOOP_AS_DATA = -1;
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movement)>;
    using FrameEventCallback = std::function<void(Bone*, const std::string& event, int frame)>;

    explicit ArmatureAnimation(Armature* armature) : _armature(armature) {}

    // Starts an animation from its first frame: once (loop 0), looped (1) or
    // as its data says (LOOP_AS_DATA). An unknown name logs one line and stops.
    void play(const std::string& name, int loop = LOOP_AS_DATA);
    void stop();
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPlaying() const { return _playing && !_paused; }
    // A played-once animation has reached its end.
    bool isComplete() const { return _complete; }
    const std::string& getCurrentMovementID() const { return _movementName; }
    // The frame the playhead is on (whole frames from the start of the pass).
    int getCurrentFrameIndex() const;
    void setSpeedScale(float scale) { _speedScale = scale; }
    float getSpeedScale() const { return _speedScale; }
    std::vector<std::string> getAnimationNames() const;

    // START on the first update of a movement, LOOP_COMPLETE at each loop's
    // end, COMPLETE when a played-once movement ends.
    void setMovementEventCallFunc(MovementCallback callback) { _onMovement = std::move(callback); }
    void setFrameEventCallFunc(FrameEventCallback callback) { _onFrameEvent = std::move(callback); }

    void update(double dt);

private:
    // Fires the events of keyframes whose time is in (from, to] (from < 0
    // takes frame 0 in); false when a callback started or stopped a movement.
    bool fireFrameEvents(double from, double to);
    bool fireMovement(MovementEventType type);
    void poseAt(double seconds);

    Armature* _armature;
    const AnimationData* _animation = nullptr;
    std::string _movementName;
    double _elapsed = 0;
    float _speedScale = 1;
    bool _loop = false, _playing = false, _paused = false, _complete = false, _fresh = false;
    unsigned _generation = 0;  // bumped by play and stop, to notice them from callbacks
    MovementCallback _onMovement;
    FrameEventCallback _onFrameEvent;
};

class Armature : public Node {
public:
    // An armature of a loaded file.
    static Armature* create(const std::string& name);
    bool initWithName(const std::string& name);

    ArmatureAnimation* getAnimation() { return &_animation; }
    const ArmatureData* getArmatureData() const { return _data.get(); }
    Bone* getBone(const std::string& name) const;
    const std::vector<Bone*>& getBones() const { return _bones; }
    // The picture of a display name, as found when the armature was made;
    // null for a name it does not use or whose picture is missing.
    SpriteFrame* getDisplayFrame(const std::string& name) const;

    void update(float dt) override;

private:
    friend class ArmatureAnimation;
    Armature() : _animation(this) {}

    // Every picture the data names, found once: the armature keeps showing
    // them after its file (and its sheets) leave the caches.
    void findDisplayFrames();

    std::shared_ptr<const ArmatureData> _data;
    std::map<std::string, RefPtr<SpriteFrame>> _displayFrames;
    std::vector<Bone*> _bones;  // in the data's order; children of this node or of each other
    ArmatureAnimation _animation;
};

}  // namespace engine
