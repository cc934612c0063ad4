/*
 * Keeps weak references to an object in a doubly linked list that starts in the object itself.
 * Attaching and unlinking take constant time, and the object's destructor clears every reference
 * still attached, so none is left dangling.
 */
#include "quorvel/util_eye.h"

qvl_CUtilEyeBase::~qvl_CUtilEyeBase() { EyeNotifDisconnect(); }

void qvl_CUtilEyeBase::EyeNotifDisconnect() {
    // Each reference is unlinked before it is told, so it may reattach or
    // destroy itself from its notification.
    while (qvl_CUtilEyeRef* ref = m_firstRef) {
        ref->Unlink();
        ref->EyeRefNotifDisconnect();
    }
}

// The links are never copied: the new reference starts detached and enters the target's list as a
// node of its own.
qvl_CUtilEyeRef::qvl_CUtilEyeRef(const qvl_CUtilEyeRef& other) : qvl_CUtilEyeRef() {
    EyeAttachTo(other.m_target);
}

qvl_CUtilEyeRef& qvl_CUtilEyeRef::operator=(const qvl_CUtilEyeRef& other) {
    EyeAttachTo(other.m_target);
    return *this;
}

qvl_CUtilEyeRef::~qvl_CUtilEyeRef() { Unlink(); }

void qvl_CUtilEyeRef::EyeRefNotifDisconnect() {}

void qvl_CUtilEyeRef::EyeAttachTo(qvl_CUtilEyeBase* target) {
    if (target == m_target) return;
    Unlink();
    if (!target) return;
    m_target = target;
    m_next = target->m_firstRef;
    if (m_next) m_next->m_prev = this;
    target->m_firstRef = this;
}

// Without a predecessor this is the list's head, so the target's own pointer must move on.
void qvl_CUtilEyeRef::Unlink() noexcept {
    if (!m_target) return;
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_target->m_firstRef = m_next;
    if (m_next) m_next->m_prev = m_prev;
    m_target = nullptr;
    m_prev = m_next = nullptr;
}
