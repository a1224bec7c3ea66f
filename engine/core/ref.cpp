/*
 * Implements counted lifetimes: an object deletes itself when its last reference goes, and the
 * pool holds references to be dropped later.
 */
#include "engine/core/ref.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a released object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release of a released object");
    // Nothing may touch the object after this, as it may be gone.
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    // The count stays unchanged; the pool takes over the caller's reference, so each call leads to
    // one release.
    AutoreleasePool::getInstance().add(this);
    return this;
}

std::string Ref::getClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // Falls back to the mangled name if demangling fails.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; those
    // land in the fresh vector and are drained on the next pass.
    while (!_objects.empty()) {
        // Swapping first keeps the loop valid, because add() may grow _objects while releases run.
        std::vector<Ref*> batch;
        std::swap(batch, _objects);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
