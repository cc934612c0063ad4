#include "quorvel/util_str.h"

#include <cstdio>
#include <cstring>

namespace {

// A body of count 1 with room for len bytes, already terminated; the caller
// fills the text.
qvl_CUtilStrEntry* AllocEntry(int32_t len) {
    void* raw = qvl_SysNewArrayFunc(offsetof(qvl_CUtilStrEntry, m_text) + std::size_t(len) + 1);
    auto* entry = static_cast<qvl_CUtilStrEntry*>(raw);
    entry->m_refCnt = 1;
    entry->m_len = len;
    entry->m_text[len] = '\0';
    return entry;
}

}  // namespace

qvl_CUtilStrEntry* qvl_CUtilStrEntry::Make(const char* text, int32_t len) {
    qvl_CUtilStrEntry* entry = AllocEntry(len);
    std::memcpy(entry->m_text, text, std::size_t(len));
    return entry;
}

void qvl_CUtilStrEntry::Free(qvl_CUtilStrEntry* entry) { qvl_SysDeleteArrayFunc(entry); }

qvl_CUtilStr::qvl_CUtilStr(const char* text) : m_body(nullptr) {
    if (!text || !*text) return;
    m_body = qvl_CUtilStrEntry::Make(text, int32_t(std::strlen(text)));
}

qvl_CUtilStr::qvl_CUtilStr(const char* text, std::size_t len) : m_body(nullptr) {
    if (!text || len == 0) return;
    m_body = qvl_CUtilStrEntry::Make(text, int32_t(len));
}

int qvl_CUtilStr::Compare(const qvl_CUtilStr& other) const noexcept {
    if (m_body == other.m_body) return 0;
    // Only the empty string has no body, and every body holds a byte at
    // least: the empty one comes first without the other's text being read
    // (a table's compares often meet an empty value against one that is not).
    if (!m_body) return -1;
    if (!other.m_body) return 1;
    // Most strings compared differ in their first byte ("" reads as a zero).
    const auto a0 = static_cast<unsigned char>(GetText()[0]);
    const auto b0 = static_cast<unsigned char>(other.GetText()[0]);
    if (a0 != b0) return a0 < b0 ? -1 : 1;
    const int32_t la = GetLen(), lb = other.GetLen();
    const int c = std::memcmp(GetText(), other.GetText(), std::size_t(la < lb ? la : lb));
    if (c != 0) return c;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

int qvl_CUtilStr::Compare(const char* text) const noexcept {
    if (!text) text = "";
    const int32_t la = GetLen();
    const std::size_t lb = std::strlen(text);
    const std::size_t n = std::size_t(la) < lb ? std::size_t(la) : lb;
    const int c = std::memcmp(GetText(), text, n);
    if (c != 0) return c;
    return std::size_t(la) < lb ? -1 : (std::size_t(la) > lb ? 1 : 0);
}

qvl_CUtilStr qvl_CUtilStr::operator+(const qvl_CUtilStr& tail) const {
    if (tail.IsEmpty()) return *this;
    if (IsEmpty()) return tail;
    const int32_t la = GetLen(), lb = tail.GetLen();
    // Each part is copied from its own body: the head has only la bytes.
    qvl_CUtilStr out;
    out.m_body = AllocEntry(la + lb);
    std::memcpy(out.m_body->m_text, GetText(), std::size_t(la));
    std::memcpy(out.m_body->m_text + la, tail.GetText(), std::size_t(lb));
    return out;
}

qvl_CUtilStr qvl_CUtilStrUtil::StrOfIntps(int64_t value, int, int) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    return qvl_CUtilStr(buf);
}
