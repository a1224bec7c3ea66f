#pragma once
// engine/app/: The application: its loop, the window and the message box. It uses every
// layer above it: core, drawing, media and widgets.
#include "engine/app/application.h"
#include "engine/app/message_box.h"
#include "engine/app/window.h"
