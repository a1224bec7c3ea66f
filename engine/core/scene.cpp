/*
 * Builds full-screen scenes and layers through factories that pass the new object and its init
 * result to finishCreate, so a failed init yields null and a success is autoreleased, to be
 * retained by whoever keeps it.
 */
#include "engine/core/scene.h"

#include "engine/core/director.h"
#include "engine/core/renderer.h"

namespace engine {

namespace {
// Position places the lower-left corner, while the centred anchor still serves as the pivot for
// scaling and rotation.
void makeFullScreen(Node* n) {
    n->setIgnoreAnchorPointForPosition(true);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize(Director::getInstance().getWinSize());
}
}  // namespace

Scene* Scene::create() {
    auto* s = new Scene();
    return finishCreate(s, s->init());
}

bool Scene::init() {
    makeFullScreen(this);
    return true;
}

// Runs before Node's destructor, so the world ends while the node still holds its children;
// without physics the pointer is null and delete does nothing.
Scene::~Scene() { delete _world; }

Layer* Layer::create() {
    auto* l = new Layer();
    return finishCreate(l, l->init());
}

bool Layer::init() {
    makeFullScreen(this);
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance().getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    return finishCreate(l, l->initWithColor(color, width, height));
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must come after Layer::init, which sets the full window size and would overwrite this one.
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

}  // namespace engine

namespace engine {

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    // Uses the displayed values, not the node's own, so opacity cascaded from a parent also fades
    // the fill.
    const Color3B& c = getDisplayedColor();
    renderer.drawSolidRect(transform, getContentSize(), {c.r, c.g, c.b, getDisplayedOpacity()});
}

}  // namespace engine
