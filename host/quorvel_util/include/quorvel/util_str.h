// Host strings: one pointer to a shared, counted UTF-8 body; none for "".
#pragma once
#include <cstdint>
#include <cstring>
#include "quorvel/sys.h"

// The shared body of a string. The module touches only the count.
struct QVL_API qvl_CUtilStrEntry {
    int32_t m_refCnt;  // owners of this body
    int32_t m_len;     // bytes of text, without the terminating zero
    char m_text[1];    // m_len bytes and a zero

    // Makes a body holding len bytes of text, count 1. len > 0.
    static qvl_CUtilStrEntry* Make(const char* text, int32_t len);
    // Returns a body whose count dropped below one to the allocator.
    static void Free(qvl_CUtilStrEntry* entry);
};

class QVL_API qvl_CUtilStr {
public:
    qvl_CUtilStr() noexcept : m_body(nullptr) {}
    qvl_CUtilStr(const char* text);                   // "" and null give the empty string
    qvl_CUtilStr(const char* text, std::size_t len);  // len bytes, zeros included
    qvl_CUtilStr(const qvl_CUtilStr& other) noexcept : m_body(other.m_body) { AddBody(m_body); }
    qvl_CUtilStr(qvl_CUtilStr&& other) noexcept : m_body(other.m_body) { other.m_body = nullptr; }
    ~qvl_CUtilStr() { ReleaseBody(m_body); }

    // Shares other's body; the increment comes first, so self-assignment is harmless.
    qvl_CUtilStr& operator=(const qvl_CUtilStr& other) noexcept {
        AddBody(other.m_body);
        ReleaseBody(m_body);
        m_body = other.m_body;
        return *this;
    }
    qvl_CUtilStr& operator=(qvl_CUtilStr&& other) noexcept {
        if (this != &other) {
            ReleaseBody(m_body);
            m_body = other.m_body;
            other.m_body = nullptr;
        }
        return *this;
    }
    qvl_CUtilStr& operator=(const char* text) { return *this = qvl_CUtilStr(text); }

    bool IsEmpty() const noexcept { return m_body == nullptr; }
    int32_t GetLen() const noexcept { return m_body ? m_body->m_len : 0; }
    // Always a zero-terminated text, "" for the empty string.
    const char* GetText() const noexcept { return m_body ? m_body->m_text : ""; }
    qvl_CUtilStrEntry* GetBody() const noexcept { return m_body; }

    // Byte-wise order: 0 for equal, negative when this sorts first.
    int Compare(const qvl_CUtilStr& other) const noexcept;
    int Compare(const char* text) const noexcept;
    bool operator==(const qvl_CUtilStr& o) const noexcept { return Compare(o) == 0; }
    bool operator!=(const qvl_CUtilStr& o) const noexcept { return Compare(o) != 0; }
    bool operator==(const char* t) const noexcept { return Compare(t) == 0; }
    bool operator!=(const char* t) const noexcept { return Compare(t) != 0; }

    qvl_CUtilStr operator+(const qvl_CUtilStr& tail) const;

    static void AddBody(qvl_CUtilStrEntry* body) noexcept {
        if (body) ++body->m_refCnt;
    }
    static void ReleaseBody(qvl_CUtilStrEntry* body) noexcept {
        if (body && --body->m_refCnt < 1) qvl_CUtilStrEntry::Free(body);
    }

private:
    qvl_CUtilStrEntry* m_body;
};
static_assert(sizeof(qvl_CUtilStr) == sizeof(void*), "a host string is one pointer");

// A key passed by value: one pointer to a plain text.
struct qvl_CUtilCoStr {
    const char* m_text;
    qvl_CUtilCoStr(const char* text) noexcept : m_text(text ? text : "") {}
    qvl_CUtilCoStr(const qvl_CUtilStr& s) noexcept : m_text(s.GetText()) {}
    const char* GetText() const noexcept { return m_text; }
};

struct QVL_API qvl_CUtilStrUtil {
    // The integer as decimal text. The two further arguments (width and
    // flags in the host's formatting) are 0 in every call of this product.
    static qvl_CUtilStr StrOfIntps(int64_t value, int width, int flags);
};

// The host's literal notation for strings.
struct QVL_API qvl_CUtilStrLit {
    // A quoted literal ("..." with the escapes \" \\ \n \r \t \u{hex}) gives
    // its value; any other text, an ill-formed literal included, is taken as
    // it stands.
    static qvl_CUtilStr Parse(const qvl_CUtilStr& text);
    // The quoted literal that Parse turns back into text.
    static qvl_CUtilStr Quote(const qvl_CUtilStr& text);
};
