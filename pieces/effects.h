#pragma once
// Small shared effects of the board's pieces.
#include <string>

#include "model/types.h"
#include "engine/core/node.h"

// Starts a particle effect on `parent` at `position` that removes itself when
// it is finished; a missing file is reported and nothing is shown.
void addSelfRemovingParticles(engine::Node* parent, const std::string& file, Point2 position);

// The same inside a particle batch of the effect's texture (capacity 500),
// added to `parent` at depth `z`; the batch leaves once its effect is over.
void addBatchedParticles(engine::Node* parent, const std::string& file, Point2 position, int z = 0);
