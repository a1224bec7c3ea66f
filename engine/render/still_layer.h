#pragma once
// A layer whose children rarely change (a board's background squares): the
// renderer keeps what they draw as one picture and draws that, drawing the
// children again only when what they draw changes, moved or faded included.
#include <memory>

#include "engine/core/node.h"
#include "engine/core/renderer.h"

namespace engine {

class StillLayer : public Node {
public:
    static StillLayer* create();
    ~StillLayer() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    StillLayer() = default;

private:
    std::unique_ptr<LayerPicture> _picture;
};

}  // namespace engine
