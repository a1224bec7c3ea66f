#pragma once
#include "board/game_layer.h"
