/// @file
/// Counted objects, counted pointers, lists of counted objects, type queries.
///
/// Suppliers, components, chunks, fields, streams and clipboard objects are
/// counted objects: whoever keeps one holds a qvl_CUtilPtr to it, and it is
/// destroyed with its last reference, in whichever library that happens.
/// Counts change without atomic operations: GUI thread only.
#pragma once
#include <cstdint>
#include <new>
#include "quorvel/sys.h"

/// A counted object: destroyed by RefCntGotDownToZero when its last reference
/// is released. A new object has count 0; the first owner adds one.
/// Counted objects are allocated through the host's object hooks.
///
/// Made with new (the class's operator new calls qvl_SysNewFunc and throws
/// std::bad_alloc on null) and put into a qvl_CUtilPtr, or handed to an owner
/// that takes its own reference, at once; never deleted by hand.
class QVL_API qvl_CUtilPtrBase {
public:
    /// Count 0.
    qvl_CUtilPtrBase() noexcept : m_refCnt(0) {}
    /// A copy is a new object: count 0.
    qvl_CUtilPtrBase(const qvl_CUtilPtrBase&) noexcept : m_refCnt(0) {}
    /// Keeps this object's count.
    qvl_CUtilPtrBase& operator=(const qvl_CUtilPtrBase&) noexcept { return *this; }
    /// Run by RefCntGotDownToZero.
    virtual ~qvl_CUtilPtrBase();
    /// The host's: deletes the object.
    virtual void RefCntGotDownToZero();

    /// The number of references held now.
    int32_t RefGetCount() const noexcept { return m_refCnt; }

    /// Allocates through qvl_SysNewFunc; throws std::bad_alloc when it answers null.
    static void* operator new(std::size_t size);
    /// Frees through qvl_SysDeleteFunc.
    static void operator delete(void* p) noexcept;

    int32_t m_refCnt;  ///< references held; 0 for a new object
};

/// Adds one reference to obj. Null is ignored.
QVL_API void RefAddOf(qvl_CUtilPtrBase* obj) noexcept;
/// Releases one reference of obj; the last release calls
/// RefCntGotDownToZero. Null is ignored.
QVL_API void RefReleaseOf(qvl_CUtilPtrBase* obj);
/// Adds to add, then releases rel (so add == rel is harmless).
QVL_API void RefAddReleaseOf(qvl_CUtilPtrBase* add, qvl_CUtilPtrBase* rel);

/// Counted pointer to T (a qvl_CUtilPtrBase), or null.
///
/// Holds one reference while it points at an object. Functions that answer
/// a qvl_CUtilPtr hand the caller a reference of its own; functions that take
/// a raw pointer to a counted object take their own reference if they keep it.
template <class T>
class qvl_CUtilPtr {
public:
    /// Null.
    qvl_CUtilPtr() noexcept : m_p(nullptr) {}
    /// Holds p (null: nothing), adding a reference.
    qvl_CUtilPtr(T* p) noexcept : m_p(p) { RefAddOf(Base(m_p)); }
    /// Holds o's object too.
    qvl_CUtilPtr(const qvl_CUtilPtr& o) noexcept : m_p(o.m_p) { RefAddOf(Base(m_p)); }
    /// Holds o's object too, as the base type T.
    template <class U>
    qvl_CUtilPtr(const qvl_CUtilPtr<U>& o) noexcept : m_p(o.Get()) {
        RefAddOf(Base(m_p));
    }
    /// Takes o's reference over; o is left null.
    qvl_CUtilPtr(qvl_CUtilPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    /// Releases the reference.
    ~qvl_CUtilPtr() { RefReleaseOf(Base(m_p)); }

    /// Holds o's object instead.
    qvl_CUtilPtr& operator=(const qvl_CUtilPtr& o) { return Assign(o.m_p); }
    /// Holds p instead (null: nothing).
    qvl_CUtilPtr& operator=(T* p) { return Assign(p); }
    /// Takes o's reference over instead; o is left null.
    qvl_CUtilPtr& operator=(qvl_CUtilPtr&& o) {
        if (this != &o) {
            T* old = m_p;
            m_p = o.m_p;
            o.m_p = nullptr;
            RefReleaseOf(Base(old));
        }
        return *this;
    }

    /// The object, or null; no reference is added.
    T* Get() const noexcept { return m_p; }
    /// The object; check for null first.
    T* operator->() const noexcept { return m_p; }
    /// The object; check for null first.
    T& operator*() const noexcept { return *m_p; }
    /// True when it holds an object.
    explicit operator bool() const noexcept { return m_p != nullptr; }
    /// True when it holds none.
    bool IsNull() const noexcept { return m_p == nullptr; }
    /// Releases the object; null afterwards.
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

/// Ordered list of counted objects; each element holds one reference.
/// Layout: data pointer, int32 capacity, int32 count.
///
/// Crosses between host and module (qvl_CGuiInterfEnv::EnvClipGet fills one),
/// so its layout is shared. Storage comes from the array hooks.
class QVL_API qvl_CUtilPtrArrayBase {
public:
    /// Empty, without storage.
    qvl_CUtilPtrArrayBase() noexcept : m_data(nullptr), m_capacity(0), m_count(0) {}
    /// The same elements, each with a reference of this list's.
    qvl_CUtilPtrArrayBase(const qvl_CUtilPtrArrayBase& other);
    /// Holds other's elements instead.
    qvl_CUtilPtrArrayBase& operator=(const qvl_CUtilPtrArrayBase& other);
    /// Releases every element and frees the storage.
    ~qvl_CUtilPtrArrayBase();

    /// The number of elements.
    int32_t GetCount() const noexcept { return m_count; }
    /// Takes its own reference; null is kept as a null element.
    void InsertBack(qvl_CUtilPtrBase* obj);
    /// Inserts obj (its own reference; null kept) before index, clamped into 0..count.
    void InsertAt(int32_t index, qvl_CUtilPtrBase* obj);
    /// The element at 0..count-1, otherwise null. No reference is added.
    qvl_CUtilPtrBase* FetchAt(int32_t index) const noexcept;
    /// Releases and removes the element at index; out-of-range index: nothing.
    void RemoveAt(int32_t index);
    /// Releases every element.
    void Reset();
    /// Makes room for size elements (never less than the count).
    void SetCapacity(int32_t size);
    /// Releases this list's elements and frees its storage, then takes over
    /// other's storage with its elements and their references; other is left
    /// empty, without storage. For rebuilding a list in place: the old
    /// elements, taken aside, can then be let go one at a time while the new
    /// ones are made, so that each freed element's memory is at hand for the
    /// next new one instead of all being freed before or after the rebuild.
    void TakeStorage(qvl_CUtilPtrArrayBase& other) noexcept;

    qvl_CUtilPtrBase** m_data;  ///< capacity slots, the first count in use
    int32_t m_capacity;         ///< slots allocated
    int32_t m_count;            ///< elements held
};

/// Type queries by name; the product's code never calls them.
class QVL_API qvl_CUtilRttiBase {
public:
    /// Virtual, for the derived objects.
    virtual ~qvl_CUtilRttiBase();
    /// The object's type name.
    virtual const char* RttiTypeName() const;
    /// This object as the named type, or null.
    virtual void* RttiCast(const char* typeName);
};
