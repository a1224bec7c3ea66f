#pragma once
// Frame animations: a list of sprite frames shown one after another, the
// cache that names them, and the action that plays one on a sprite.
#include <string>
#include <unordered_map>

#include "engine/core/actions_interval.h"
#include "engine/render/sprite_frame.h"

namespace engine {

class Animation : public Ref {
public:
    static Animation* create();
    // Each frame shows for `delayPerUnit` seconds; the whole list plays
    // `loops` times.
    static Animation* createWithSpriteFrames(const RefVector<SpriteFrame>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    // The frames "%s_%d.png" of `stem` with 0, 1, 2, ... up to the first
    // missing index. No frame at all reports "STEM_0.png" as missing and gives
    // an empty animation (which plays as a wait of zero length).
    static Animation* createFromFrameStem(const std::string& stem, float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    void addSpriteFrameWithFileName(const std::string& file);
    const RefVector<SpriteFrame>& getFrames() const { return _frames; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned loops) { _loops = loops; }
    unsigned getLoops() const { return _loops; }
    // One pass through the frames, in seconds.
    float getDuration() const { return _delayPerUnit * float(_frames.size()); }
    Animation* clone() const;

private:
    Animation() = default;
    RefVector<SpriteFrame> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
};

class AnimationCache {
public:
    static AnimationCache& getInstance();
    void addAnimation(Animation* animation, const std::string& name);
    // Null for an unknown name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll() { _animations.clear(); }

private:
    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

// Plays an animation on a sprite target (other targets: only the time
// passes). Frame k of n shows from k/n of each loop; the last frame stays.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return _animation.get(); }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Animate() = default;
    RefPtr<Animation> _animation;
    int _shownIndex = -1;  // frame last shown, counted over all loops
};

}  // namespace engine
