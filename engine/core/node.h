#pragma once
// The scene graph's node: a transform, children in local z-order, actions,
// scheduled callbacks and event listeners that live and die with it.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/drawing_changes.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

class Action;
class Node;
class PhysicsBody;
class Renderer;
class Scene;

// What a node can carry that follows it on and off the stage: the physics
// layer's body (engine/physics/physics.h). The node retains it and tells it
// when it enters, leaves and ends; the core knows nothing more of it.
class NodeAttachment : public Ref {
public:
    Node* getNode() const { return _node; }

protected:
    friend class Node;
    virtual void nodeEntered(Node* node) = 0;
    virtual void nodeExited() = 0;
    virtual void nodeDestroyed() = 0;

    Node* _node = nullptr;  // not retained: the node owns its attachment
};

// What a scheduled callback receives: the seconds since its last call.
using SchedulerFunc = std::function<void(float)>;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;
    virtual bool init() { return true; }

    // --- children -------------------------------------------------------
    // Equal local z: the later child is drawn above (and touched first).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of the whole subtree, this node excluded.
    Node* findDescendantByName(const std::string& name) const;
    const RefVector<Node>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The children in drawing order (bottom first): by local z, then by arrival.
    void sortAllChildren();
    // The scene this node is in, or null.
    Scene* getScene() const;

    // --- identity -------------------------------------------------------
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserValue(int value) { _userValue = value; }
    int getUserValue() const { return _userValue; }
    // A retained object carried by the node (released with it).
    void setUserObject(Ref* object) { _userObject = object; }
    Ref* getUserObject() const { return _userObject.get(); }

    // --- ordering -------------------------------------------------------
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Draws the node (and its subtree) in a pass of its own above every
    // node of a lower global z; 0 keeps it in scene-graph order.
    void setGlobalZOrder(float z) { setDrawn(_globalZOrder, z); }
    float getGlobalZOrder() const { return _globalZOrder; }
    unsigned getOrderOfArrival() const { return _orderOfArrival; }

    // --- transform ------------------------------------------------------
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition({x, _position.y}); }
    void setPositionY(float y) { setPosition({_position.x, y}); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(Vec2 anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    // The x scale; meaningful for uniform scales.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Clockwise, in degrees.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    // Layers and scenes place their lower-left corner at their position but
    // still scale and rotate about their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpaceAR(Vec2 p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }
    Vec2 convertToNodeSpaceAR(Vec2 p) const { return convertToNodeSpace(p) - getAnchorPointInPoints(); }
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // The content rectangle in the scene's space.
    Rect getWorldBoundingBox() const;

    // --- look -----------------------------------------------------------
    virtual void setVisible(bool visible) { DrawingChanges::update(_visible, visible); }
    bool isVisible() const { return _visible; }
    // Mirroring of what the node shows (sprites); other nodes ignore it.
    virtual void setFlippedX(bool) {}
    virtual void setFlippedY(bool) {}
    virtual bool isFlippedX() const { return false; }
    virtual bool isFlippedY() const { return false; }
    // Visible itself and through all its ancestors.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    // Opacity cascades to children by default, colour does not.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- life cycle -----------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and callbacks and drops listeners, here and below.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // Paused by pause() (not merely off the stage).
    bool isPaused() const { return _paused; }

    // --- actions --------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduler ------------------------------------------------------
    // Calls `callback` every `interval` seconds (every frame for 0), `repeat`
    // more times after the first (REPEAT_FOREVER for ever), starting after
    // `delay`. A callback of the same key replaces the old one's interval.
    void schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
    void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float) {}

    // Pauses actions, callbacks and event listeners of this node only.
    virtual void pause();
    virtual void resume();

    // --- physics --------------------------------------------------------
    // The node follows the body in its scene's physics world while it is on
    // stage; null takes the body off. Both are defined with the body, in
    // engine/physics/physics.cpp.
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const;

    // --- drawing --------------------------------------------------------
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Drawn with its place on the screen rounded to whole pixels (scrolled
    // and parallax content: it then shows its pictures texel for pixel).
    void setPixelAligned(bool aligned) { setDrawn(_pixelAligned, aligned); }
    bool isPixelAligned() const { return _pixelAligned; }
    virtual void draw(Renderer&, const AffineTransform&) {}

    // --- dumps ----------------------------------------------------------
    // The sprite frame or picture shown, for scene dumps.
    virtual std::optional<std::string> getShownFrameName() const { return std::nullopt; }
    // The text shown by a label, for scene dumps and lookups.
    virtual std::optional<std::string> getShownText() const { return std::nullopt; }

protected:
    Node();
    void visitChildren(Renderer& renderer, const AffineTransform& transform, bool drawSelf);
    void markTransformDirty() {
        _transformDirty = true;
        markChanged();
    }
    // Counts a change to what this node draws (see DrawingChanges). A hidden
    // node draws nothing: what changed while it was hidden counts when it is
    // shown again.
    void markChanged() {
        if (_visible) DrawingChanges::mark();
    }
    // Sets a field this node draws by, counting a change when it differs.
    template <class T>
    void setDrawn(T& field, const T& value) {
        if (field == value) return;
        field = value;
        markChanged();
    }

    Node* _parent = nullptr;
    RefVector<Node> _children;
    bool _reorderChildDirty = false;

    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    int _userValue = 0;
    RefPtr<Ref> _userObject;

    int _localZOrder = 0;
    float _globalZOrder = 0;
    unsigned _orderOfArrival = 0;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _ignoreAnchorPointForPosition = false;
    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;

    bool _visible = true;
    bool _pixelAligned = false;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
    bool _cascadeOpacity = true, _cascadeColor = false;

    bool _running = false;
    bool _paused = false;

    NodeAttachment* _attachment = nullptr;  // retained

private:
    // Takes the attachment off its former node, ends this node's former one.
    void setAttachment(NodeAttachment* attachment);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    static unsigned s_globalOrderOfArrival;
};

}  // namespace engine
