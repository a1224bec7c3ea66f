#pragma once
// Reference counting for every engine object.
//
// Objects start with a count of one, owned by whoever called `new`. Factories
// (`create`) hand that reference to the autorelease pool, which drops it at the
// end of the frame; anything that wants to keep the object retains it. Parents
// retain their children, containers (`RefVector`, `RefPtr`) their elements.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

    // The dynamic class name without namespaces ("GameLayer", "Sprite"), used by
    // dumps and the event log.
    std::string getClassName() const;

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

// Finishes a factory: an object whose init failed is destroyed and null is
// returned; otherwise the caller's reference goes to the autorelease pool.
template <class T>
T* finishCreate(T* object, bool initialised) {
    if (!initialised) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Deferred releases, drained once a frame by the director.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void add(Ref* object) { _objects.push_back(object); }
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// An owning pointer to a Ref: retains on acquire, releases on drop.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(_p, o._p); return *this; }
    RefPtr& operator=(T* p) { return *this = RefPtr(p); }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }
    void reset() { *this = RefPtr(); }

private:
    T* _p = nullptr;
};

// A vector that retains what it holds.
template <class T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& o) : _items(o._items) { for (T* p : _items) p->retain(); }
    RefVector& operator=(const RefVector& o) {
        RefVector copy(o);
        std::swap(_items, copy._items);
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* p) { p->retain(); _items.push_back(p); }
    void insert(size_t index, T* p) { p->retain(); _items.insert(_items.begin() + long(index), p); }
    void erase(size_t index) {
        T* p = _items[index];
        _items.erase(_items.begin() + long(index));
        p->release();
    }
    bool eraseObject(const T* p) {
        for (size_t i = 0; i < _items.size(); ++i)
            if (_items[i] == p) { erase(i); return true; }
        return false;
    }
    void clear() {
        std::vector<T*> old;
        std::swap(old, _items);
        for (T* p : old) p->release();
    }
    bool contains(const T* p) const {
        for (T* q : _items) if (q == p) return true;
        return false;
    }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    T* at(size_t i) const { return _items[i]; }
    T* operator[](size_t i) const { return _items[i]; }
    T* back() const { return _items.back(); }
    const std::vector<T*>& raw() const { return _items; }
    std::vector<T*>& rawForSorting() { return _items; }
    typename std::vector<T*>::const_iterator begin() const { return _items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return _items.end(); }

private:
    std::vector<T*> _items;
};

}  // namespace engine
