#pragma once
// Reads the game's UI layouts (docs/formats/layout.md): a tree of named
// widgets and, for the animated layouts under "csb/", a timeline.
//
// Files are untrusted. A file that cannot be read at all (missing, not JSON,
// no root widget, a newer format) gives a null tree and one log line naming
// the file and the fault. Anything smaller that is wrong (an unknown kind, a
// field of the wrong type or out of range, an unknown field, a bad keyframe)
// is logged with where it is and replaced by the default the format
// documents, so a bad field never costs the layout.
//
// The loader caches the files it has read, and the timelines built from
// them, until releaseSharedState (which layers and scenes call when they
// leave the screen) drops it all. Every tree and timeline handed out is a
// fresh copy, so dropping the caches never touches what is on screen.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/ref.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"

namespace engine {

// A layout as read: the root widget (null when the file cannot be read) and
// its timeline (null then too; otherwise present, and without animations
// when the file has none or they were not asked for).
struct LoadedLayout {
    RefPtr<Widget> root;
    RefPtr<Timeline> timeline;
};

// What a check of a layout file found, for tools and tests.
struct LayoutReport {
    bool readable = false;
    std::vector<std::string> problems;  // each "where: what"
};

class LayoutLoader {
public:
    static constexpr int FORMAT_VERSION = 1;
    // Deeper widgets are dropped (a hostile file cannot exhaust the stack).
    static constexpr int MAX_DEPTH = 64;

    static LayoutLoader* getInstance();
    // Destroys the loader and its caches.
    static void purge();
    // What a layer or scene that leaves the screen releases: the file cache,
    // the timeline of `layoutName` and the rest of the timeline cache, and
    // the loader itself.
    static void releaseSharedState(const std::string& layoutName);

    // `file` is a name on the search path ("csb/Game3UI_WIN.csb").
    LoadedLayout load(const std::string& file, bool withTimeline);
    // The widget tree alone, or null.
    Widget* createNode(const std::string& file);
    // The timeline alone, or null when the file cannot be read.
    Timeline* createTimeline(const std::string& file);

    void removeTimeline(const std::string& file);
    void purgeTimelineCache();
    size_t getCachedFileCount() const { return _documents.size(); }
    size_t getCachedTimelineCount() const { return _timelines.size(); }

    // Reads and builds `file` without the caches, collecting every problem
    // instead of logging it. With `checkPictures`, sprite frames must be in
    // the loaded sheets and picture files on the search path; the widget
    // names that more than one widget carries and the timeline tracks whose
    // widget is missing are problems too.
    static LayoutReport check(const std::string& file, bool checkPictures);

private:
    LayoutLoader() = default;
    // The parsed file, from the cache or read now; null with `fault` set.
    std::shared_ptr<const Json> document(const std::string& file, std::string* fault);
    std::shared_ptr<const TimelineData> timelineOf(const std::string& file, const Json& document);

    std::unordered_map<std::string, std::shared_ptr<const Json>> _documents;
    std::unordered_map<std::string, std::shared_ptr<const TimelineData>> _timelines;
};

}  // namespace engine
