// Counted objects, counted pointers, lists of counted objects, type queries.
#pragma once
#include <cstdint>
#include <new>
#include "quorvel/sys.h"

// A counted object: destroyed by RefCntGotDownToZero when its last reference
// is released. A new object has count 0; the first owner adds one.
// Counted objects are allocated through the host's object hooks.
class QVL_API qvl_CUtilPtrBase {
public:
    qvl_CUtilPtrBase() noexcept : m_refCnt(0) {}
    qvl_CUtilPtrBase(const qvl_CUtilPtrBase&) noexcept : m_refCnt(0) {}
    qvl_CUtilPtrBase& operator=(const qvl_CUtilPtrBase&) noexcept { return *this; }
    virtual ~qvl_CUtilPtrBase();
    // The host's: deletes the object.
    virtual void RefCntGotDownToZero();

    int32_t RefGetCount() const noexcept { return m_refCnt; }

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    int32_t m_refCnt;
};

// Null is ignored; the last release calls RefCntGotDownToZero.
QVL_API void RefAddOf(qvl_CUtilPtrBase* obj) noexcept;
QVL_API void RefReleaseOf(qvl_CUtilPtrBase* obj);
// Adds to add, then releases rel (so add == rel is harmless).
QVL_API void RefAddReleaseOf(qvl_CUtilPtrBase* add, qvl_CUtilPtrBase* rel);

// Counted pointer to T (a qvl_CUtilPtrBase), or null.
template <class T>
class qvl_CUtilPtr {
public:
    qvl_CUtilPtr() noexcept : m_p(nullptr) {}
    qvl_CUtilPtr(T* p) noexcept : m_p(p) { RefAddOf(Base(m_p)); }
    qvl_CUtilPtr(const qvl_CUtilPtr& o) noexcept : m_p(o.m_p) { RefAddOf(Base(m_p)); }
    template <class U>
    qvl_CUtilPtr(const qvl_CUtilPtr<U>& o) noexcept : m_p(o.Get()) {
        RefAddOf(Base(m_p));
    }
    qvl_CUtilPtr(qvl_CUtilPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~qvl_CUtilPtr() { RefReleaseOf(Base(m_p)); }

    qvl_CUtilPtr& operator=(const qvl_CUtilPtr& o) { return Assign(o.m_p); }
    qvl_CUtilPtr& operator=(T* p) { return Assign(p); }
    qvl_CUtilPtr& operator=(qvl_CUtilPtr&& o) {
        if (this != &o) {
            T* old = m_p;
            m_p = o.m_p;
            o.m_p = nullptr;
            RefReleaseOf(Base(old));
        }
        return *this;
    }

    T* Get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool IsNull() const noexcept { return m_p == nullptr; }
    void Reset() { Assign(nullptr); }

private:
    static qvl_CUtilPtrBase* Base(T* p) noexcept { return p; }
    qvl_CUtilPtr& Assign(T* p) {
        T* old = m_p;
        m_p = p;
        RefAddReleaseOf(Base(p), Base(old));
        return *this;
    }
    T* m_p;
};

// Ordered list of counted objects; each element holds one reference.
// Layout: data pointer, int32 capacity, int32 count.
class QVL_API qvl_CUtilPtrArrayBase {
public:
    qvl_CUtilPtrArrayBase() noexcept : m_data(nullptr), m_capacity(0), m_count(0) {}
    qvl_CUtilPtrArrayBase(const qvl_CUtilPtrArrayBase& other);
    qvl_CUtilPtrArrayBase& operator=(const qvl_CUtilPtrArrayBase& other);
    ~qvl_CUtilPtrArrayBase();

    int32_t GetCount() const noexcept { return m_count; }
    // Takes its own reference; null is kept as a null element.
    void InsertBack(qvl_CUtilPtrBase* obj);
    void InsertAt(int32_t index, qvl_CUtilPtrBase* obj);  // index clamped into 0..count
    // The element at 0..count-1, otherwise null. No reference is added.
    qvl_CUtilPtrBase* FetchAt(int32_t index) const noexcept;
    void RemoveAt(int32_t index);  // out-of-range index: nothing
    // Releases every element.
    void Reset();
    void SetCapacity(int32_t size);
    // Releases this list's elements and frees its storage, then takes over
    // other's storage with its elements and their references; other is left
    // empty, without storage. For rebuilding a list in place: the old
    // elements, taken aside, can then be let go one at a time while the new
    // ones are made, so that each freed element's memory is at hand for the
    // next new one instead of all being freed before or after the rebuild.
    void TakeStorage(qvl_CUtilPtrArrayBase& other) noexcept;

    qvl_CUtilPtrBase** m_data;
    int32_t m_capacity;
    int32_t m_count;
};

// Type queries by name; the product's code never calls them.
class QVL_API qvl_CUtilRttiBase {
public:
    virtual ~qvl_CUtilRttiBase();
    virtual const char* RttiTypeName() const;
    // This object as the named type, or null.
    virtual void* RttiCast(const char* typeName);
};
