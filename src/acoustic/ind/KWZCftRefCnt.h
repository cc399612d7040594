// Reference counting for the acoustic mesh kit.  Kit objects (nodes, edges,
// elements) live only through counted handles: taking a handle adds one to
// the object's count, dropping it subtracts one, and the object deletes
// itself through its virtual destructor when the count falls from 1 to 0.
// Handles compare and hash by object identity.
#ifndef QOR_KWZCFTREFCNT_H
#define QOR_KWZCFTREFCNT_H

#include <compare>
#include <cstddef>
#include <functional>
#include <utility>

class KWZCftRefCnt {
public:
    KWZCftRefCnt() = default;
    // A copy is a new object: it starts without references.
    KWZCftRefCnt(const KWZCftRefCnt&) : m_refCount(0) {}
    KWZCftRefCnt& operator=(const KWZCftRefCnt&) { return *this; }
    virtual ~KWZCftRefCnt() = default;

    void AddRef() { ++m_refCount; }
    // Drops one reference; deletes the object when it was the last one.
    void Release()
    {
        if (--m_refCount == 0)
            delete this;
    }
    int RefCount() const { return m_refCount; }

private:
    int m_refCount = 0;
};

// A counted handle on a kit object; may be empty.
template <class T>
class KWZCftPtr {
public:
    KWZCftPtr() = default;
    KWZCftPtr(std::nullptr_t) {}
    // Takes a new reference on the object.
    explicit KWZCftPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    KWZCftPtr(const KWZCftPtr& o) : KWZCftPtr(o.m_p) {}
    KWZCftPtr(KWZCftPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    KWZCftPtr(const KWZCftPtr<U>& o) : KWZCftPtr(static_cast<T*>(o.get()))
    {
    }
    ~KWZCftPtr() { reset(); }

    KWZCftPtr& operator=(const KWZCftPtr& o)
    {
        KWZCftPtr(o).swap(*this);
        return *this;
    }
    KWZCftPtr& operator=(KWZCftPtr&& o) noexcept
    {
        KWZCftPtr(std::move(o)).swap(*this);
        return *this;
    }
    KWZCftPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Drops the reference; the handle becomes empty.
    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void swap(KWZCftPtr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    friend bool operator==(const KWZCftPtr& a, const KWZCftPtr& b) { return a.m_p == b.m_p; }
    friend bool operator==(const KWZCftPtr& a, std::nullptr_t) { return a.m_p == nullptr; }
    friend std::strong_ordering operator<=>(const KWZCftPtr& a, const KWZCftPtr& b)
    {
        return std::compare_three_way()(a.m_p, b.m_p);
    }

private:
    T* m_p = nullptr;
};

// Makes a new kit object and returns the only handle on it.
template <class T, class... Args>
KWZCftPtr<T> KWZCftMake(Args&&... args)
{
    return KWZCftPtr<T>(new T(std::forward<Args>(args)...));
}

template <class T>
struct std::hash<KWZCftPtr<T>> {
    std::size_t operator()(const KWZCftPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};

#endif
