#pragma once
// engine/render/: Drawing: the GL renderer behind the draw-command list, textures and
// pictures, sprite frames and sheets, sprites, fonts and labels, clipping,
// frame animations and particles. It uses only the core.
#include "engine/render/animation.h"
#include "engine/render/clipping.h"
#include "engine/render/font.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/image_io.h"
#include "engine/render/label.h"
#include "engine/render/label_atlas.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/still_layer.h"
#include "engine/render/texture.h"
