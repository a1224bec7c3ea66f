#pragma once
// engine/media/: Sound, armatures and TMX maps: the formats and devices beyond drawing.
// It uses the core and drawing.
#include "engine/media/armature.h"
#include "engine/media/audio_engine.h"
#include "engine/media/tmx.h"
