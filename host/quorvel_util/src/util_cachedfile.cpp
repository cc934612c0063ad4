/*
 * Streams one file's bytes through buffered C stdio. The constructor joins the path and opens it,
 * leaving the handle null on each failure, so that Read then answers 0 as for an empty file.
 * Callers learn of problems only through the handler; a read error also closes the stream.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "quorvel/util_stream.h"

namespace {

constexpr int32_t kReadMode = 2;
constexpr int32_t kDefaultBlockSize = 64 * 1024;

qvl_CUtilStr JoinPath(const qvl_CUtilStr& base, const qvl_CUtilStr& fileName) {
    // A rooted fileName ignores base. Otherwise a slash is added only where base lacks one: "data"
    // and "data/" with "a.txt" both give "data/a.txt".
    if (base.IsEmpty() || fileName.GetText()[0] == '/') return fileName;
    const char last = base.GetText()[base.GetLen() - 1];
    return last == '/' ? base + fileName : base + qvl_CUtilStr("/") + fileName;
}

}  // namespace

qvl_CUtilCachedFile::qvl_CUtilCachedFile(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                                         const qvl_CUtilStr& base, const qvl_CUtilStr& fileName,
                                         int32_t mode, int32_t blockSize)
    : m_file(nullptr), m_name(JoinPath(base, fileName)), m_handler(handler), m_info(info) {
    if (mode != kReadMode) {
        ReportProblem("util/stream/cached_file.bad_mode",
                      "The file \"[1]\" is not opened: only reading (mode 2) is offered.", nullptr);
        return;
    }
    // The system would open the name only up to a zero byte in it: another file.
    if (std::strlen(m_name.GetText()) != std::size_t(m_name.GetLen())) {
        ReportProblem("util/stream/cached_file.cannot_open",
                      "The file \"[1]\" cannot be opened: [2].", "the name holds a zero byte");
        return;
    }
    FILE* file = std::fopen(m_name.GetText(), "rb");
    if (!file) {
        ReportProblem("util/stream/cached_file.cannot_open",
                      "The file \"[1]\" cannot be opened: [2].", std::strerror(errno));
        return;
    }
    // On POSIX systems fopen may open a directory for reading and fail only at the first read, so
    // directories are turned down here. No call has set errno for this, hence the explicit EISDIR.
    struct stat st;
    if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        ReportProblem("util/stream/cached_file.cannot_open",
                      "The file \"[1]\" cannot be opened: [2].", std::strerror(EISDIR));
        return;
    }
    // The buffer size must be set before the first read from the file.
    std::setvbuf(file, nullptr, _IOFBF, std::size_t(blockSize > 0 ? blockSize : kDefaultBlockSize));
    m_file = file;
}

qvl_CUtilCachedFile::~qvl_CUtilCachedFile() { Close(); }

int32_t qvl_CUtilCachedFile::Read(void* buf, int32_t size) {
    if (!m_file || size <= 0) return 0;
    FILE* file = static_cast<FILE*>(m_file);
    const std::size_t n = std::fread(buf, 1, std::size_t(size), file);
    // Bytes that arrived before an error are handed out first; the error is reported by a call
    // that gets none.
    if (n == 0 && std::ferror(file)) {
        ReportProblem("util/stream/cached_file.cannot_read",
                      "The file \"[1]\" cannot be read: [2].", std::strerror(errno));
        Close();
    }
    return int32_t(n);
}

void qvl_CUtilCachedFile::Close() {
    if (!m_file) return;
    std::fclose(static_cast<FILE*>(m_file));
    m_file = nullptr;
}

qvl_CUtilStr qvl_CUtilCachedFile::GetSourceName() const { return m_name; }

void qvl_CUtilCachedFile::ReportProblem(const char* id, const char* text, const char* reason) {
    // A null reason becomes an empty string and is left out of the count, so "[2]" is offered only
    // with a reason.
    const qvl_CUtilStr args[] = {m_name, qvl_CUtilStr(reason)};
    qvl_UtilMsgReport(m_handler, id, text, m_info, args, reason ? 2 : 1);
}
