/// @file
/// Host strings: one pointer to a shared, counted UTF-8 body; none for "".
///
/// Strings cross between host and module by value in both directions; a
/// copy shares the body and counts it, without atomic operations, so a
/// string is used on one thread (the GUI thread) only.
#pragma once
#include <cstdint>
#include <cstring>
#include "quorvel/sys.h"

/// The shared body of a string. The module touches only the count.
/// Allocated through the host's object hooks; never made or freed by hand
/// outside qvl_CUtilStr.
struct QVL_API qvl_CUtilStrEntry {
    int32_t m_refCnt;  ///< owners of this body
    int32_t m_len;     ///< bytes of text, without the terminating zero
    char m_text[1];    ///< m_len bytes and a zero

    /// Makes a body holding len bytes of text, count 1. len > 0.
    static qvl_CUtilStrEntry* Make(const char* text, int32_t len);
    /// Returns a body whose count dropped below one to the allocator.
    static void Free(qvl_CUtilStrEntry* entry);
};

/// A host string: bytes (UTF-8 by convention), shared by copies.
///
/// The empty string has no body, so every empty string is the same value,
/// and IsEmpty() is the way to test for it. Made by hosts and modules alike
/// and passed by value or constant reference; the receiver copies what it keeps.
class QVL_API qvl_CUtilStr {
public:
    /// The empty string (no body).
    qvl_CUtilStr() noexcept : m_body(nullptr) {}
    /// A copy of the zero-terminated text; "" and null give the empty string.
    qvl_CUtilStr(const char* text);
    /// A copy of len bytes of text, zeros included; 0 gives the empty string.
    qvl_CUtilStr(const char* text, std::size_t len);
    /// Shares other's body.
    qvl_CUtilStr(const qvl_CUtilStr& other) noexcept : m_body(other.m_body) { AddBody(m_body); }
    /// Takes other's body over; other is left empty.
    qvl_CUtilStr(qvl_CUtilStr&& other) noexcept : m_body(other.m_body) { other.m_body = nullptr; }
    /// Releases the body (freed with its last owner).
    ~qvl_CUtilStr() { ReleaseBody(m_body); }

    /// Shares other's body; the increment comes first, so self-assignment is harmless.
    qvl_CUtilStr& operator=(const qvl_CUtilStr& other) noexcept {
        AddBody(other.m_body);
        ReleaseBody(m_body);
        m_body = other.m_body;
        return *this;
    }
    /// Takes other's body over; other is left empty.
    qvl_CUtilStr& operator=(qvl_CUtilStr&& other) noexcept {
        if (this != &other) {
            ReleaseBody(m_body);
            m_body = other.m_body;
            other.m_body = nullptr;
        }
        return *this;
    }
    /// A copy of the zero-terminated text; "" and null give the empty string.
    qvl_CUtilStr& operator=(const char* text) { return *this = qvl_CUtilStr(text); }

    /// True for the empty string (no body).
    bool IsEmpty() const noexcept { return m_body == nullptr; }
    /// The length in bytes, without a terminating zero.
    int32_t GetLen() const noexcept { return m_body ? m_body->m_len : 0; }
    /// Always a zero-terminated text, "" for the empty string.
    /// Valid while this string (or a copy sharing its body) lives.
    const char* GetText() const noexcept { return m_body ? m_body->m_text : ""; }
    /// The shared body, null for the empty string; no count is added.
    qvl_CUtilStrEntry* GetBody() const noexcept { return m_body; }

    /// Byte-wise order: 0 for equal, negative when this sorts first.
    int Compare(const qvl_CUtilStr& other) const noexcept;
    /// Byte-wise order against a zero-terminated text (null reads as "").
    int Compare(const char* text) const noexcept;
    /// Equal bytes.
    bool operator==(const qvl_CUtilStr& o) const noexcept { return Compare(o) == 0; }
    /// Different bytes.
    bool operator!=(const qvl_CUtilStr& o) const noexcept { return Compare(o) != 0; }
    /// Equal to the text.
    bool operator==(const char* t) const noexcept { return Compare(t) == 0; }
    /// Different from the text.
    bool operator!=(const char* t) const noexcept { return Compare(t) != 0; }

    /// A new string: this one followed by tail.
    qvl_CUtilStr operator+(const qvl_CUtilStr& tail) const;

    /// Counts one more owner of body (null ignored).
    static void AddBody(qvl_CUtilStrEntry* body) noexcept {
        if (body) ++body->m_refCnt;
    }
    /// Counts one owner less and frees body with its last owner (null ignored).
    static void ReleaseBody(qvl_CUtilStrEntry* body) noexcept {
        if (body && --body->m_refCnt < 1) qvl_CUtilStrEntry::Free(body);
    }

private:
    qvl_CUtilStrEntry* m_body;
};
static_assert(sizeof(qvl_CUtilStr) == sizeof(void*), "a host string is one pointer");

/// A key passed by value: one pointer to a plain text.
///
/// Borrowed, never owned: the text must outlive the call it is passed to
/// (a literal, or a qvl_CUtilStr that lives on).
struct qvl_CUtilCoStr {
    const char* m_text;  ///< the text, never null
    /// Points at text; null reads as "".
    qvl_CUtilCoStr(const char* text) noexcept : m_text(text ? text : "") {}
    /// Points at s's text, valid while s lives.
    qvl_CUtilCoStr(const qvl_CUtilStr& s) noexcept : m_text(s.GetText()) {}
    /// The zero-terminated text.
    const char* GetText() const noexcept { return m_text; }
};

/// Small string helpers.
struct QVL_API qvl_CUtilStrUtil {
    /// The integer as decimal text. The two further arguments (width and
    /// flags in the host's formatting) are 0 in every call of this product.
    static qvl_CUtilStr StrOfIntps(int64_t value, int width, int flags);
};

/// The host's literal notation for strings.
struct QVL_API qvl_CUtilStrLit {
    /// A quoted literal (`"..."` with the escapes `\"` `\\` `\n` `\r` `\t` `\u{hex}`) gives
    /// its value; any other text, an ill-formed literal included, is taken as
    /// it stands.
    static qvl_CUtilStr Parse(const qvl_CUtilStr& text);
    /// The quoted literal that Parse turns back into text.
    static qvl_CUtilStr Quote(const qvl_CUtilStr& text);
};
