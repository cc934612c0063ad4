/*
 * Serves a private copy of a text as a stream; Close only moves the position to the end, and the
 * copy lives until destruction.
 */
#include <cstring>

#include "quorvel/util_stream.h"

qvl_CUtilMemStream::qvl_CUtilMemStream(const qvl_CUtilStr& sourceName, const char* data,
                                       std::size_t len)
    : m_data(static_cast<char*>(qvl_SysNewArrayFunc(data && len ? len : 1))),
      m_len(data ? len : 0),
      m_pos(0),
      m_name(sourceName) {
    if (m_len) std::memcpy(m_data, data, m_len);
}

qvl_CUtilMemStream::~qvl_CUtilMemStream() { qvl_SysDeleteArrayFunc(m_data); }

int32_t qvl_CUtilMemStream::Read(void* buf, int32_t size) {
    if (size <= 0 || m_pos >= m_len) return 0;
    // The last block may be short: 10 bytes read by fours give 4, 4, 2, then 0.
    const std::size_t n = m_len - m_pos < std::size_t(size) ? m_len - m_pos : std::size_t(size);
    std::memcpy(buf, m_data + m_pos, n);
    m_pos += n;
    return int32_t(n);
}

void qvl_CUtilMemStream::Close() { m_pos = m_len; }

qvl_CUtilStr qvl_CUtilMemStream::GetSourceName() const { return m_name; }
