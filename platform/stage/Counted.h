// Reference counting of stage objects: retain, release and a release pool drained at the end of
// every frame, so an object created for a frame and given to nobody is freed then.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace stage {

class Counted
{
public:
    Counted() { live_.fetch_add(1, std::memory_order_relaxed); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    virtual ~Counted();

    void retain() { ++count_; }
    // Frees the object when the last reference goes.
    void release();
    // Hands one reference to the release pool, which gives it back at the end of the frame.
    Counted* autorelease();
    unsigned referenceCount() const { return count_; }
    // Stage objects alive now, of every class: what a screen leaves behind shows here.
    static std::size_t liveCount() { return live_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<std::size_t> live_{0};
    unsigned count_ = 1;
};

// The pool of references to give back at the end of the frame.
class ReleasePool
{
public:
    static ReleasePool& instance();
    void add(Counted* object);
    // Releases every pooled reference; objects freed on the way may pool more, which are drained too.
    void drain();
    bool contains(const Counted* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Counted*> objects_;
};

// A retaining handle; copying retains, destruction releases.
template <class T>
class Handle
{
public:
    Handle() = default;
    Handle(T* p) : p_(p) { if (p_) p_->retain(); }
    Handle(const Handle& o) : p_(o.p_) { if (p_) p_->retain(); }
    Handle(Handle&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    Handle(const Handle<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~Handle() { if (p_) p_->release(); }
    Handle& operator=(Handle o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { Handle().swap(*this); }
    void swap(Handle& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const Handle<T>& a, const U* b) { return a.get() == b; }

// The create pattern: allocate without throwing, construct, init, autorelease; null when init fails.
template <class T, class... Args>
T* create(Args&&... args)
{
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object == nullptr)
        return nullptr;
    if (!object->init())
    {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace stage
