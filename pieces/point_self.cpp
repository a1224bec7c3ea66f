/*
 * Allocates the value-carrying node and has finishCreate act on init()'s result.
 */
#include "pieces/point_self.h"

PointSelf* PointSelf::create() {
    auto* point = new PointSelf();
    return engine::finishCreate(point, point->init());
}
