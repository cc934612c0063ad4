// Byte streams, and the cached file stream the host reads resources with.
#pragma once
#include <cstdint>
#include "quorvel/util_msg.h"
#include "quorvel/util_ptr.h"
#include "quorvel/util_str.h"

// A counted input stream read in blocks.
class QVL_API qvl_CUtilStream : public qvl_CUtilPtrBase {
public:
    ~qvl_CUtilStream() override;
    // Up to size bytes into buf; 0 at the end or after Close.
    virtual int32_t Read(void* buf, int32_t size) = 0;
    virtual void Close() = 0;
    // The name reports about this stream's content should carry (a file name).
    virtual qvl_CUtilStr GetSourceName() const = 0;
};

// A file opened for reading and streamed in blocks. A missing or unreadable
// file is reported through the handler with the given info and reads as empty;
// so is a read error later on, which is why the handler must outlive reading.
class QVL_API qvl_CUtilCachedFile : public qvl_CUtilStream {
public:
    // base: a folder fileName is relative to ("" for none); mode 2: read;
    // blockSize -1: the host's default block size.
    qvl_CUtilCachedFile(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                        const qvl_CUtilStr& base, const qvl_CUtilStr& fileName, int32_t mode,
                        int32_t blockSize);
    ~qvl_CUtilCachedFile() override;

    int32_t Read(void* buf, int32_t size) override;
    void Close() override;
    qvl_CUtilStr GetSourceName() const override;
    bool IsOpen() const noexcept { return m_file != nullptr; }

private:
    void ReportProblem(const char* id, const char* text, const char* reason);

    void* m_file;  // FILE*
    qvl_CUtilStr m_name;
    qvl_CUtilMsgHandler* m_handler;  // for reports of a later read error
    qvl_CUtilStr m_info;
};

// A stream over text in memory (the text is copied).
class QVL_API qvl_CUtilMemStream : public qvl_CUtilStream {
public:
    qvl_CUtilMemStream(const qvl_CUtilStr& sourceName, const char* data, std::size_t len);
    ~qvl_CUtilMemStream() override;
    int32_t Read(void* buf, int32_t size) override;
    void Close() override;
    qvl_CUtilStr GetSourceName() const override;

private:
    char* m_data;
    std::size_t m_len;
    std::size_t m_pos;
    qvl_CUtilStr m_name;
};
