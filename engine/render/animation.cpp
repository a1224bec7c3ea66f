/*
 * Builds lists of sprite frames, keeps them under names and steps a sprite through them. Animate
 * takes its length from the Animation once, in create, and update then turns the action's progress
 * into a frame slot. Frames and loops are read afresh on each update, so changing a shared
 * Animation during play alters which frame shows but not how long the action lasts.
 */
#include "engine/render/animation.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    return finishCreate(a, true);
}

Animation* Animation::createWithSpriteFrames(const RefVector<SpriteFrame>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    a->_frames = frames;
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

Animation* Animation::createFromFrameStem(const std::string& stem, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    // Ends at the first gap: with indices 0, 1 and 3 present the animation gets two frames. A miss
    // after index 0 is the normal end and is not reported.
    for (int i = 0;; ++i) {
        std::string name = stem + "_" + std::to_string(i) + ".png";
        SpriteFrame* frame = cache.getSpriteFrameByName(name);
        if (!frame) {
            if (i == 0) reportMissingResource(name);
            break;
        }
        a->_frames.pushBack(frame);
    }
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.pushBack(frame);
}

void Animation::addSpriteFrameWithFileName(const std::string& file) {
    if (Texture2D* texture = TextureCache::getInstance().addImage(file)) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
        frame->setName(file);
        addSpriteFrame(frame);
    }
}

Animation* Animation::clone() const { return createWithSpriteFrames(_frames, _delayPerUnit, _loops); }

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A null animation is ignored and leaves an entry of that name as it was; any other replaces
    // it.
    if (animation) _animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { _animations.erase(name); }

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    a->_animation = animation;
    // Four frames at 0.1 seconds with three loops last 1.2 seconds. A null animation makes the
    // creation fail.
    bool ok = animation && a->initWithDuration(double(animation->getDuration()) * animation->getLoops());
    return finishCreate(a, ok);
}

Animate* Animate::clone() const { return create(_animation.get()); }

Animate* Animate::reverse() const {
    RefVector<SpriteFrame> reversed;
    const RefVector<SpriteFrame>& frames = _animation->getFrames();
    // Testing before the decrement lets the unsigned index visit 0 and stop without wrapping; an
    // empty list is skipped.
    for (size_t i = frames.size(); i-- > 0;) reversed.pushBack(frames[i]);
    return create(Animation::createWithSpriteFrames(reversed, _animation->getDelayPerUnit(), _animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No slot is -1, so a restarted action sets its first frame even if it ended on that slot.
    _shownIndex = -1;
}

void Animate::update(float t) {
    const RefVector<SpriteFrame>& frames = _animation->getFrames();
    if (frames.empty()) return;
    size_t count = frames.size();
    // Slots run over all loops. Four frames played twice give 8: t = 0.7 falls at 5.6, slot 5,
    // which is frame 1 of the second loop.
    size_t total = count * _animation->getLoops();
    if (total == 0) return;
    // The frame whose slot holds t; the very end shows the last frame. The
    // slack keeps a frame boundary reached by summed frame times on its frame.
    size_t index = t >= 1.0f ? total - 1 : size_t(std::floor(double(t) * double(total) + 1e-4));
    // Just below t = 1 the slack can lift the result to `total`, one past the last slot.
    if (index >= total) index = total - 1;
    if (int(index) == _shownIndex) return;
    _shownIndex = int(index);
    if (auto* sprite = dynamic_cast<Sprite*>(getTarget())) sprite->setSpriteFrame(frames[index % count]);
}

}  // namespace engine
