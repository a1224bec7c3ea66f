#pragma once
// engine/core/: The core every node needs: reference counting and the autorelease pool,
// nodes and scenes, actions and easing, the scheduler, events and their
// dispatcher, the director, files on the search path, JSON and plists, the
// attachment a node carries (the physics layer's body), and the draw-command
// list that nodes fill. It uses no other layer of the engine.
#include "engine/core/action.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/clock.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/event.h"
#include "engine/core/files.h"
#include "engine/core/geometry.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/plist.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/transition.h"
