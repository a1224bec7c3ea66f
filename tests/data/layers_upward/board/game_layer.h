#pragma once
// The board reaching up into the display beside an include of the model below it.
#include "level/game_menu_layer.h"
#include "model/types.h"
