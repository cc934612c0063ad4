/// @file
/// Weak references: a qvl_CUtilEyeRef watches a qvl_CUtilEyeBase and is told
/// when the target is destroyed, so it then reads as absent.
///
/// The environment and the owners a host gives to components are held this
/// way: a host may destroy them while components still refer to them, and
/// the components then find them absent. Attaching, detaching and the
/// notification are not thread-safe: GUI thread only.
#pragma once
#include "quorvel/sys.h"

class qvl_CUtilEyeRef;

/// A weak-reference target; a virtual base of every watched class.
///
/// The host's environment and owners derive from it through their
/// interfaces (qvl_CGuiInterfEnv, qvl_CGuiInterfOwn); nothing to implement.
class QVL_API qvl_CUtilEyeBase {
public:
    /// No reference attached yet.
    qvl_CUtilEyeBase() noexcept : m_firstRef(nullptr) {}
    /// A copy is a new target: the references to other stay with other.
    qvl_CUtilEyeBase(const qvl_CUtilEyeBase&) noexcept : m_firstRef(nullptr) {}
    /// Keeps this target's own references.
    qvl_CUtilEyeBase& operator=(const qvl_CUtilEyeBase&) noexcept { return *this; }
    /// Disconnects every reference still attached.
    virtual ~qvl_CUtilEyeBase();
    /// The host's: tells each attached reference that the target is going.
    /// Called by the destructor; not replaced.
    virtual void EyeNotifDisconnect();

    /// True while some reference is attached.
    bool EyeHasRefs() const noexcept { return m_firstRef != nullptr; }

private:
    friend class qvl_CUtilEyeRef;
    qvl_CUtilEyeRef* m_firstRef;
};

/// A weak reference; starts unattached.
class QVL_API qvl_CUtilEyeRef {
public:
    /// Unattached.
    qvl_CUtilEyeRef() noexcept : m_target(nullptr), m_prev(nullptr), m_next(nullptr) {}
    /// Attached to other's target, if any.
    qvl_CUtilEyeRef(const qvl_CUtilEyeRef& other);
    /// Attaches to other's target (or detaches when it has none).
    qvl_CUtilEyeRef& operator=(const qvl_CUtilEyeRef& other);
    /// Detaches.
    virtual ~qvl_CUtilEyeRef();
    /// Called by the host when the target is destroyed; the reference is
    /// detached by then.
    virtual void EyeRefNotifDisconnect();

    /// Attaches to target; null detaches.
    void EyeAttachTo(qvl_CUtilEyeBase* target);
    /// The target, or null when unattached or once it was destroyed.
    qvl_CUtilEyeBase* EyeGetTarget() const noexcept { return m_target; }

private:
    friend class qvl_CUtilEyeBase;
    void Unlink() noexcept;
    qvl_CUtilEyeBase* m_target;
    qvl_CUtilEyeRef* m_prev;
    qvl_CUtilEyeRef* m_next;
};

/// A typed weak reference: reads as null once the target is destroyed.
///
/// Owns nothing: the target is not kept alive by it.
template <class T>
class qvl_CUtilEye : public qvl_CUtilEyeRef {
public:
    /// Null.
    qvl_CUtilEye() noexcept : m_raw(nullptr) {}
    /// Watching p (null: nothing).
    explicit qvl_CUtilEye(T* p) : m_raw(nullptr) { Set(p); }
    /// Watching o's target.
    qvl_CUtilEye(const qvl_CUtilEye& o) : qvl_CUtilEyeRef(o), m_raw(o.m_raw) {}
    /// Watches o's target instead.
    qvl_CUtilEye& operator=(const qvl_CUtilEye& o) {
        Set(o.m_raw);
        return *this;
    }
    /// Detaches.
    ~qvl_CUtilEye() override = default;

    /// Watches p instead (null: nothing).
    void Set(T* p) {
        EyeAttachTo(p ? static_cast<qvl_CUtilEyeBase*>(p) : nullptr);
        m_raw = p;
    }
    /// Watches p instead (null: nothing).
    qvl_CUtilEye& operator=(T* p) {
        Set(p);
        return *this;
    }
    /// The target is going: reads as null from now on.
    void EyeRefNotifDisconnect() override {
        m_raw = nullptr;
        qvl_CUtilEyeRef::EyeRefNotifDisconnect();
    }

    /// The target, or null.
    T* Get() const noexcept { return m_raw; }
    /// The target; check for null first.
    T* operator->() const noexcept { return m_raw; }
    /// True while a target is watched and alive.
    explicit operator bool() const noexcept { return m_raw != nullptr; }
    /// True when no target is watched or it was destroyed.
    bool IsNull() const noexcept { return m_raw == nullptr; }

private:
    T* m_raw;
};
