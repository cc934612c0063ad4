// Weak references: a qvl_CUtilEyeRef watches a qvl_CUtilEyeBase and is told
// when the target is destroyed, so it then reads as absent.
#pragma once
#include "quorvel/sys.h"

class qvl_CUtilEyeRef;

// A weak-reference target; a virtual base of every watched class.
class QVL_API qvl_CUtilEyeBase {
public:
    qvl_CUtilEyeBase() noexcept : m_firstRef(nullptr) {}
    qvl_CUtilEyeBase(const qvl_CUtilEyeBase&) noexcept : m_firstRef(nullptr) {}
    qvl_CUtilEyeBase& operator=(const qvl_CUtilEyeBase&) noexcept { return *this; }
    // Disconnects every reference still attached.
    virtual ~qvl_CUtilEyeBase();
    // The host's: tells each attached reference that the target is going.
    virtual void EyeNotifDisconnect();

    bool EyeHasRefs() const noexcept { return m_firstRef != nullptr; }

private:
    friend class qvl_CUtilEyeRef;
    qvl_CUtilEyeRef* m_firstRef;
};

// A weak reference; starts unattached.
class QVL_API qvl_CUtilEyeRef {
public:
    qvl_CUtilEyeRef() noexcept : m_target(nullptr), m_prev(nullptr), m_next(nullptr) {}
    qvl_CUtilEyeRef(const qvl_CUtilEyeRef& other);
    qvl_CUtilEyeRef& operator=(const qvl_CUtilEyeRef& other);
    virtual ~qvl_CUtilEyeRef();
    // Called by the host when the target is destroyed; the reference is
    // detached by then.
    virtual void EyeRefNotifDisconnect();

    // Attaches to target; null detaches.
    void EyeAttachTo(qvl_CUtilEyeBase* target);
    qvl_CUtilEyeBase* EyeGetTarget() const noexcept { return m_target; }

private:
    friend class qvl_CUtilEyeBase;
    void Unlink() noexcept;
    qvl_CUtilEyeBase* m_target;
    qvl_CUtilEyeRef* m_prev;
    qvl_CUtilEyeRef* m_next;
};

// A typed weak reference: reads as null once the target is destroyed.
template <class T>
class qvl_CUtilEye : public qvl_CUtilEyeRef {
public:
    qvl_CUtilEye() noexcept : m_raw(nullptr) {}
    explicit qvl_CUtilEye(T* p) : m_raw(nullptr) { Set(p); }
    qvl_CUtilEye(const qvl_CUtilEye& o) : qvl_CUtilEyeRef(o), m_raw(o.m_raw) {}
    qvl_CUtilEye& operator=(const qvl_CUtilEye& o) {
        Set(o.m_raw);
        return *this;
    }
    ~qvl_CUtilEye() override = default;

    void Set(T* p) {
        EyeAttachTo(p ? static_cast<qvl_CUtilEyeBase*>(p) : nullptr);
        m_raw = p;
    }
    qvl_CUtilEye& operator=(T* p) {
        Set(p);
        return *this;
    }
    void EyeRefNotifDisconnect() override {
        m_raw = nullptr;
        qvl_CUtilEyeRef::EyeRefNotifDisconnect();
    }

    T* Get() const noexcept { return m_raw; }
    T* operator->() const noexcept { return m_raw; }
    explicit operator bool() const noexcept { return m_raw != nullptr; }
    bool IsNull() const noexcept { return m_raw == nullptr; }

private:
    T* m_raw;
};
