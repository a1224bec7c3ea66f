#pragma once
// engine/ui/: Widgets and the layout loader that builds screens from layout files.
// It uses the core, drawing and media.
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/page_view.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/table_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "engine/ui/widget_picture.h"
