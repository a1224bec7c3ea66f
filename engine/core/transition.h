#pragma once
// A scene change through black.
#include "engine/core/scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* outgoing, Scene* incoming);
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    Scene* getIncoming() const { return _in.get(); }
    // Null once it has ended (half-way).
    Scene* getOutgoing() const { return _out.get(); }
    // Ends the fade before its time because another scene change came: the
    // scenes it still holds end with it, except `handedOn`, which the next
    // fade takes over.
    void cancel(Scene* handedOn);

private:
    bool initWithScenes(float duration, Scene* outgoing, Scene* incoming);
    void tick(float dt);

    RefPtr<Scene> _out, _in;
    RefPtr<LayerColor> _black;
    double _duration = 0, _elapsed = 0;
    bool _half = false;
};

}  // namespace engine
