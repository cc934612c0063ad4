// A stream that hands out its text a few bytes per Read, so that every token
// of a reader's input meets a block boundary somewhere.
#pragma once
#include <algorithm>
#include <string>

#include "quorvel/util_stream.h"

namespace qvl_test {

class TrickleStream : public qvl_CUtilStream {
public:
    TrickleStream(std::string text, int32_t step) : m_text(std::move(text)), m_step(step) {}
    int32_t Read(void* buf, int32_t size) override {
        const std::size_t n =
            std::min({std::size_t(size), std::size_t(m_step), m_text.size() - m_pos});
        std::copy_n(m_text.data() + m_pos, n, static_cast<char*>(buf));
        m_pos += n;
        ++reads;
        return int32_t(n);
    }
    void Close() override { m_pos = m_text.size(); }
    qvl_CUtilStr GetSourceName() const override { return qvl_CUtilStr("t.qvl"); }
    int reads = 0;

private:
    std::string m_text;
    int32_t m_step;
    std::size_t m_pos = 0;
};

}  // namespace qvl_test
