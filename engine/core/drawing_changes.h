#pragma once
// What lets the director skip a frame: a count of the changes to anything a
// frame draws. Every writer of such a property counts its change (a node
// moved, turned, scaled, faded, tinted, shown, hidden, added, removed or
// reordered; a sprite's picture, flip, shader or blend; a label's text;
// particles that moved; a widget's look); the director records a frame only
// when the count moved since the frame it drew last (Director::drawScene).
//
// A change that is not counted leaves a stale picture on the screen, so a
// writer counts whenever it may have changed what is drawn; counting too
// often costs only a frame recorded for nothing. One count serves every
// scene, on stage or not: a node changed off the stage is counted again
// when it is added.
#include <cstdint>

namespace engine {

class DrawingChanges {
public:
    static void mark() { ++s_count; }
    // Sets `field` to `value`, counting a change when they differ.
    template <class T>
    static void update(T& field, const T& value) {
        if (field == value) return;
        field = value;
        mark();
    }
    // Changes counted so far: equal counts mean nothing drawn changed between.
    static uint64_t getCount() { return s_count; }

private:
    static inline uint64_t s_count = 0;
};

}  // namespace engine
