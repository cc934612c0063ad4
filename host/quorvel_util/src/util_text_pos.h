// Where a point of a text lies, as line and column, for texts that are read
// once from start to end in pieces (the readers keep only a block at a time).
#pragma once
#include <cstdint>

class qvl_CUtilTextPos {
public:
    // Passes over the bytes [from, to), which follow those passed before.
    void Advance(const char* from, const char* to);
    // Both count from 1; a column counts characters (UTF-8 sequences), not bytes.
    int64_t Line() const noexcept { return m_line; }
    int64_t Column() const noexcept { return m_column; }

private:
    int64_t m_line = 1;
    int64_t m_column = 1;
};
