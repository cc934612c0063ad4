// Building and showing data-tree chunks in tests.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "quorvel/util_snk.h"

namespace qvl_test {

// Builds a chunk field by field:
//   ChunkBuilder().Str("label", {"Target"}).Sub("tbl", ChunkBuilder().Str(...)).Build()
class ChunkBuilder {
public:
    ChunkBuilder();
    // A field holding these strings (info: "test:<name>" unless given).
    ChunkBuilder& Str(const char* name, std::initializer_list<const char*> values,
                      const char* info = nullptr);
    ChunkBuilder& Strs(const char* name, const std::vector<std::string>& values);
    // A field holding one chunk value (or several with repeated calls of
    // Add on the same name: each call makes a new field).
    ChunkBuilder& Sub(const char* name, const ChunkBuilder& sub);
    // A field holding these chunk values.
    ChunkBuilder& Subs(const char* name, const std::vector<ChunkBuilder>& subs);
    ChunkBuilder& Info(const char* info);
    qvl_CUtilPtr<qvl_CUtilSnkChunk> Build() const;

private:
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_chunk;
};

// A compact, deterministic view of a chunk for comparisons:
//   name=[a,b]{...}{...}; other=[x]
std::string Dump(const qvl_CUtilSnkChunk* chunk);
std::string DumpField(const qvl_CUtilSnkField* field);

// The strings of a host array.
std::vector<std::string> Strings(const qvl_CUtilArray<qvl_CUtilStr>& arr);
qvl_CUtilArray<qvl_CUtilStr> MakeArray(const std::vector<std::string>& strs);

// A value of at least bytes bytes: unit repeated, made cheaply for many
// megabytes, then tail.
std::string LongValue(std::size_t bytes, const std::string& unit = "x",
                      const std::string& tail = "<end>");
// Whether shown is value shortened for display: a leading part of value of
// at most limit bytes, then the ellipsis "\u2026".
bool IsShortenedFrom(const std::string& shown, const std::string& value, std::size_t limit);

}  // namespace qvl_test
