#pragma once
// The core reaching up into the renderer.
#include "engine/render/sprite.h"
