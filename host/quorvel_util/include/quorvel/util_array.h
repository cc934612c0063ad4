/// @file
/// The host's growable array. Its operations are expanded into every library
/// that uses it, and arrays cross library boundaries in both directions, so
/// the layout (data, capacity, count), the storage rules and the growth below
/// are part of the host's interface.
///
/// Storage is one block of `capacity` constructed slots from
/// qvl_SysNewArrayFunc; slots count..capacity-1 always hold T's default value.
#pragma once
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include "quorvel/sys.h"

class qvl_CUtilStr;

/// Throws qvl_CUtilArrayOutOfRange for operation op given index on an array
/// of count elements; defined with the message records (quorvel/util_msg.h).
[[noreturn]] inline void qvl_UtilArrayRaiseOutOfRange(const char* op, int32_t count, int32_t index);
/// Throws qvl_CUtilArrayParamIsSelf for operation op given the array itself.
[[noreturn]] inline void qvl_UtilArrayRaiseParamIsSelf(const char* op, int32_t count);

/// A growable array of T (qvl_CUtilStr, wxString, wxAcceleratorEntry in this
/// product).
///
/// The host hands empty arrays to fill to its callees (the environment's
/// EnvClipGetStr, the owner's OwnGetRefList) and receives them filled; the
/// callee appends with InsertBack. Checked operations (GetAt, operator[],
/// SetAt, InsertAt, InsertAtArray) throw a message record on misuse; the
/// others clamp or ignore. Used on one thread at a time.
template <class T>
class qvl_CUtilArray {
public:
    /// Empty, without storage.
    qvl_CUtilArray() noexcept : m_data(nullptr), m_capacity(0), m_count(0) {}
    /// A copy of other's elements, storage for exactly their count.
    qvl_CUtilArray(const qvl_CUtilArray& other) : m_data(nullptr), m_capacity(0), m_count(0) {
        if (other.m_count <= 0) return;
        SetCapacity(other.m_count);
        for (int32_t i = 0; i < other.m_count; ++i) m_data[i] = other.m_data[i];
        m_count = other.m_count;
    }
    /// Destroys the elements and frees the storage (qvl_SysDeleteArrayFunc).
    ~qvl_CUtilArray() { FreeStorage(m_data, m_capacity); }

    /// Holds copies of other's elements instead; the storage grows as needed.
    qvl_CUtilArray& operator=(const qvl_CUtilArray& other) {
        if (this == &other) return *this;
        Grow(other.m_count);
        for (int32_t i = other.m_count; i < m_count; ++i) m_data[i] = T();
        m_count = other.m_count;
        for (int32_t i = 0; i < m_count; ++i) m_data[i] = other.m_data[i];
        return *this;
    }

    /// The number of elements.
    int32_t GetCount() const noexcept { return m_count; }
    /// The number of slots allocated.
    int32_t GetCapacity() const noexcept { return m_capacity; }
    /// The first slot, null without storage.
    T* GetData() const noexcept { return m_data; }
    /// True without elements.
    bool IsEmpty() const noexcept { return m_count == 0; }

    /// A copy of the element at index; throws qvl_CUtilArrayOutOfRange outside 0..count-1.
    T GetAt(int32_t index) const {
        if (index < 0 || index >= m_count) qvl_UtilArrayRaiseOutOfRange("GetAt", m_count, index);
        return m_data[index];
    }
    /// As GetAt.
    T operator[](int32_t index) const {
        if (index < 0 || index >= m_count)
            qvl_UtilArrayRaiseOutOfRange("operator[]", m_count, index);
        return m_data[index];
    }
    /// A copy of the element at index, or T's default value outside 0..count-1.
    T FetchAt(int32_t index) const {
        if (index < 0 || index >= m_count) return T();
        return m_data[index];
    }
    /// Read access without a copy, for loops over a known range (0..count-1,
    /// unchecked).
    const T& RefAt(int32_t index) const noexcept { return m_data[index]; }

    /// Replaces the element at index; throws qvl_CUtilArrayOutOfRange outside 0..count-1.
    void SetAt(int32_t index, const T& value) {
        if (index < 0 || index >= m_count) qvl_UtilArrayRaiseOutOfRange("SetAt", m_count, index);
        m_data[index] = value;
    }
    /// Inserts value before index (0..count); throws qvl_CUtilArrayOutOfRange outside.
    void InsertAt(int32_t index, const T& value) {
        if (index < 0 || index > m_count) qvl_UtilArrayRaiseOutOfRange("InsertAt", m_count, index);
        Grow(m_count + 1);
        for (int32_t i = m_count; i > index; --i) m_data[i] = m_data[i - 1];
        ++m_count;
        m_data[index] = value;
    }
    /// Inserts copies of other's elements before index (0..count); throws
    /// qvl_CUtilArrayParamIsSelf when other is this array, qvl_CUtilArrayOutOfRange
    /// for another index.
    void InsertAtArray(int32_t index, const qvl_CUtilArray& other) {
        if (&other == this) qvl_UtilArrayRaiseParamIsSelf("InsertAtArray", m_count);
        if (index < 0 || index > m_count)
            qvl_UtilArrayRaiseOutOfRange("InsertAtArray", m_count, index);
        InsertEmptyAt(index, other.m_count);
        for (int32_t i = 0; i < other.m_count; ++i) m_data[index + i] = other.m_data[i];
    }
    /// Appends value; the storage at least doubles when it is full.
    void InsertBack(const T& value) {
        Grow(m_count + 1);
        m_data[m_count] = value;
        ++m_count;
    }
    /// Inserts n default values before index, clamped into 0..count; n <= 0: nothing.
    void InsertEmptyAt(int32_t index, int32_t n) {
        if (n <= 0) return;
        index = Clamp(index);
        Grow(int64_t(m_count) + n);
        for (int32_t i = m_count - 1; i >= index; --i) m_data[i + n] = m_data[i];
        m_count += n;
        for (int32_t i = index; i < index + n; ++i) m_data[i] = T();
    }
    /// Removes up to n elements from index, clamped into 0..count; the storage stays.
    void RemoveAt(int32_t index, int32_t n) {
        index = Clamp(index);
        if (n > m_count - index) n = m_count - index;
        if (n <= 0) return;
        for (int32_t i = index + n; i < m_count; ++i) m_data[i - n] = m_data[i];
        m_count -= n;
        for (int32_t i = m_count; i < m_count + n; ++i) m_data[i] = T();
    }
    /// Makes the storage exactly size slots, never fewer than the count.
    void SetCapacity(int32_t size) {
        const int32_t capacity = size > m_count ? size : m_count;
        if (capacity == m_capacity) return;
        T* data = capacity > 0 ? MakeStorage(capacity, m_data, m_count) : nullptr;
        FreeStorage(m_data, m_capacity);
        m_data = data;
        m_capacity = capacity;
    }
    /// Empties the array and frees its storage.
    void Clear() {
        FreeStorage(m_data, m_capacity);
        m_data = nullptr;
        m_capacity = 0;
        m_count = 0;
    }

    /// Ascending heap sort by U::Compare (not stable). A member template, so
    /// that arrays of types without Compare can still be instantiated.
    template <class U = T>
    static void SortHeap(qvl_CUtilArray<U>& array) {
        const int32_t n = array.m_count;
        U* d = array.m_data;
        for (int32_t p = n / 2 - 1; p >= 0; --p) SiftDown(d, p, n);
        for (int32_t end = n - 1; end >= 1; --end) {
            Exchange(d[0], d[end]);
            SiftDown(d, 0, end);
        }
    }

private:
    template <class U>
    static void SiftDown(U* d, int32_t p, int32_t m) {
        int32_t k = 2 * p + 1;
        while (k < m) {
            if (k + 1 < m && d[k].Compare(d[k + 1]) < 0) ++k;
            if (d[p].Compare(d[k]) >= 0) return;
            Exchange(d[p], d[k]);
            p = k;
            k = 2 * p + 1;
        }
    }
    // Through a temporary that takes each body over instead of sharing it:
    // the counts end as they began, so they need not change on the way.
    template <class U>
    static void Exchange(U& a, U& b) noexcept {
        U temp(std::move(a));
        a = std::move(b);
        b = std::move(temp);
    }

    int32_t Clamp(int32_t index) const noexcept {
        if (index < 0) return 0;
        return index > m_count ? m_count : index;
    }
    // Counts are 32-bit: a request past that cannot be held, and checking it
    // here keeps a wrapped count from writing past the storage.
    void Grow(int64_t needed) {
        if (m_capacity >= needed) return;
        if (needed > INT32_MAX)
            throw std::length_error("qvl_CUtilArray: more than INT32_MAX elements");
        const int64_t doubled = int64_t(m_capacity) * 2;
        SetCapacity(int32_t(doubled > needed && doubled <= INT32_MAX ? doubled : needed));
    }
    // Storage of capacity slots whose first count slots take over the
    // elements of from, the rest default. Moved, not copied: the old slots
    // are freed next, and sharing each body only to release it again would
    // touch every body twice.
    static T* MakeStorage(int32_t capacity, T* from, int32_t count) {
        void* raw = qvl_SysNewArrayFunc(std::size_t(capacity) * sizeof(T));
        // A replaced hook may answer null; the array then stays as it was.
        if (!raw) throw std::bad_alloc();
        T* data = static_cast<T*>(raw);
        for (int32_t i = 0; i < count; ++i) new (data + i) T(std::move(from[i]));
        for (int32_t i = count; i < capacity; ++i) new (data + i) T();
        return data;
    }
    static void FreeStorage(T* data, int32_t capacity) noexcept {
        if (!data) return;
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int32_t i = capacity - 1; i >= 0; --i) data[i].~T();
        }
        qvl_SysDeleteArrayFunc(data);
    }

public:
    T* m_data;           ///< capacity constructed slots, the first count in use
    int32_t m_capacity;  ///< slots allocated
    int32_t m_count;     ///< elements held
};

#include "quorvel/util_msg.h"
