/*
 * Implements intrusive reference counting and an array that owns one count on each non-null
 * element. Objects and array storage come from the host's allocation hooks and must go back
 * through them. Releasing a count can run a destructor, so the array is brought into a consistent
 * state before it lets an element go.
 */
#include "quorvel/util_ptr.h"

#include <cstring>

qvl_CUtilPtrBase::~qvl_CUtilPtrBase() = default;

void qvl_CUtilPtrBase::RefCntGotDownToZero() { delete this; }

void* qvl_CUtilPtrBase::operator new(std::size_t size) {
    void* p = qvl_SysNewFunc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void qvl_CUtilPtrBase::operator delete(void* p) noexcept { qvl_SysDeleteFunc(p); }

void RefAddOf(qvl_CUtilPtrBase* obj) noexcept {
    if (obj) ++obj->m_refCnt;
}

void RefReleaseOf(qvl_CUtilPtrBase* obj) {
    if (obj && --obj->m_refCnt == 0) obj->RefCntGotDownToZero();
}

void RefAddReleaseOf(qvl_CUtilPtrBase* add, qvl_CUtilPtrBase* rel) {
    // Adding first matters when both are the same object: a count of 1 goes to 2 and back, never
    // touching zero.
    RefAddOf(add);
    RefReleaseOf(rel);
}

qvl_CUtilPtrArrayBase::qvl_CUtilPtrArrayBase(const qvl_CUtilPtrArrayBase& other)
    : qvl_CUtilPtrArrayBase() {
    *this = other;
}

qvl_CUtilPtrArrayBase& qvl_CUtilPtrArrayBase::operator=(const qvl_CUtilPtrArrayBase& other) {
    if (this == &other) return *this;
    // The new elements are counted before the old ones are released, since an object held by both
    // lists could otherwise die in Reset. The copy loop below therefore adds no counts.
    for (int32_t i = 0; i < other.m_count; ++i) RefAddOf(other.m_data[i]);
    Reset();
    SetCapacity(other.m_count);
    for (int32_t i = 0; i < other.m_count; ++i) m_data[i] = other.m_data[i];
    m_count = other.m_count;
    return *this;
}

qvl_CUtilPtrArrayBase::~qvl_CUtilPtrArrayBase() {
    Reset();
    if (m_data) qvl_SysDeleteArrayFunc(m_data);
}

void qvl_CUtilPtrArrayBase::SetCapacity(int32_t size) {
    // Capacity never falls below the elements held: with 3 elements, a request for 2 gives 3. A
    // request for 0 on an empty list frees the storage.
    const int32_t capacity = size > m_count ? size : m_count;
    if (capacity == m_capacity) return;
    qvl_CUtilPtrBase** data = nullptr;
    if (capacity > 0) {
        data = static_cast<qvl_CUtilPtrBase**>(
            qvl_SysNewArrayFunc(sizeof(void*) * std::size_t(capacity)));
        if (m_count) std::memcpy(data, m_data, sizeof(void*) * std::size_t(m_count));
    }
    if (m_data) qvl_SysDeleteArrayFunc(m_data);
    m_data = data;
    m_capacity = capacity;
}

void qvl_CUtilPtrArrayBase::InsertBack(qvl_CUtilPtrBase* obj) { InsertAt(m_count, obj); }

void qvl_CUtilPtrArrayBase::InsertAt(int32_t index, qvl_CUtilPtrBase* obj) {
    // An index out of range is clamped to the nearer end, whereas FetchAt and RemoveAt ignore it.
    if (index < 0) index = 0;
    if (index > m_count) index = m_count;
    // Room grows 4, 8, 16 and so on, starting from no storage.
    if (m_count == m_capacity) SetCapacity(m_capacity ? m_capacity * 2 : 4);
    std::memmove(m_data + index + 1, m_data + index, sizeof(void*) * std::size_t(m_count - index));
    RefAddOf(obj);
    m_data[index] = obj;
    ++m_count;
}

qvl_CUtilPtrBase* qvl_CUtilPtrArrayBase::FetchAt(int32_t index) const noexcept {
    // The pointer returned carries no added count; null means either a bad index or a stored null.
    if (index < 0 || index >= m_count) return nullptr;
    return m_data[index];
}

void qvl_CUtilPtrArrayBase::RemoveAt(int32_t index) {
    if (index < 0 || index >= m_count) return;
    qvl_CUtilPtrBase* obj = m_data[index];
    std::memmove(m_data + index, m_data + index + 1,
                 sizeof(void*) * std::size_t(m_count - index - 1));
    --m_count;
    RefReleaseOf(obj);
}

void qvl_CUtilPtrArrayBase::Reset() {
    // Detach first: a released element may reach back into this list.
    const int32_t count = m_count;
    m_count = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        qvl_CUtilPtrBase* obj = m_data[i];
        m_data[i] = nullptr;
        RefReleaseOf(obj);
    }
}

void qvl_CUtilPtrArrayBase::TakeStorage(qvl_CUtilPtrArrayBase& other) noexcept {
    // Taking from itself would release the list's own elements. Otherwise the counts move along
    // with the storage, so none is changed.
    if (&other == this) return;
    Reset();
    if (m_data) qvl_SysDeleteArrayFunc(m_data);
    m_data = other.m_data;
    m_capacity = other.m_capacity;
    m_count = other.m_count;
    other.m_data = nullptr;
    other.m_capacity = 0;
    other.m_count = 0;
}

qvl_CUtilRttiBase::~qvl_CUtilRttiBase() = default;
const char* qvl_CUtilRttiBase::RttiTypeName() const { return "qvl_CUtilRttiBase"; }
void* qvl_CUtilRttiBase::RttiCast(const char*) { return nullptr; }
