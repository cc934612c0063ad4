/*
 * Test helpers that turn plain strings into data-tree chunks and chunks back into text. A
 * ChunkBuilder adds fields to one chunk it holds and hands out clones of it, so a builder can be
 * extended or nested after Build. Dump and DumpField call each other to walk nested chunks, which
 * lets a test compare a whole tree as one string.
 */
#include "chunk_util.h"

#include "recording_env.h"

namespace qvl_test {

ChunkBuilder::ChunkBuilder() : m_chunk(new qvl_CUtilSnkChunk(qvl_CUtilStr("test:chunk"))) {}

ChunkBuilder& ChunkBuilder::Str(const char* name, std::initializer_list<const char*> values,
                                const char* info) {
    qvl_CUtilPtr<qvl_CUtilSnkField> f(new qvl_CUtilSnkField(qvl_CUtilStr(name)));
    // Only a null info gets the default; an empty string is kept as given.
    f->m_info = info ? qvl_CUtilStr(info) : qvl_CUtilStr((std::string("test:") + name).c_str());
    for (const char* v : values) f->m_strs.InsertBack(qvl_CUtilStr(v));
    m_chunk->AddField(f.Get());
    return *this;
}

ChunkBuilder& ChunkBuilder::Strs(const char* name, const std::vector<std::string>& values) {
    qvl_CUtilPtr<qvl_CUtilSnkField> f(new qvl_CUtilSnkField(qvl_CUtilStr(name)));
    f->m_info = qvl_CUtilStr((std::string("test:") + name).c_str());
    // Passing the size keeps the length explicit, so it does not depend on a terminating zero as
    // in Str.
    for (const std::string& v : values) f->m_strs.InsertBack(qvl_CUtilStr(v.data(), v.size()));
    m_chunk->AddField(f.Get());
    return *this;
}

ChunkBuilder& ChunkBuilder::Sub(const char* name, const ChunkBuilder& sub) {
    return Subs(name, {sub});
}

ChunkBuilder& ChunkBuilder::Subs(const char* name, const std::vector<ChunkBuilder>& subs) {
    qvl_CUtilPtr<qvl_CUtilSnkField> f(new qvl_CUtilSnkField(qvl_CUtilStr(name)));
    f->m_info = qvl_CUtilStr((std::string("test:") + name).c_str());
    // Each sub-builder contributes a clone, so later changes to that builder do not go through to
    // this field.
    for (const ChunkBuilder& s : subs) f->AddChunk(s.Build().Get());
    m_chunk->AddField(f.Get());
    return *this;
}

ChunkBuilder& ChunkBuilder::Info(const char* info) {
    m_chunk->m_info = qvl_CUtilStr(info);
    return *this;
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> ChunkBuilder::Build() const { return m_chunk->Clone(); }

// A field "a" with strings x and y and one chunk whose field "b" holds z gives a=[x,y]{b=[z]}. A
// null field shows as "(null)", while a field with no content still shows its name and "[]".
std::string DumpField(const qvl_CUtilSnkField* f) {
    if (!f) return "(null)";
    std::string out = Std(f->m_name) + "=[";
    for (int32_t i = 0; i < f->m_strs.GetCount(); ++i)
        out += (i ? "," : "") + Std(f->m_strs.RefAt(i));
    out += "]";
    for (int32_t i = 0; i < f->m_chunks.GetCount(); ++i) out += "{" + Dump(f->ChunkAt(i)) + "}";
    return out;
}

std::string Dump(const qvl_CUtilSnkChunk* chunk) {
    if (!chunk) return "(null)";
    std::string out;
    for (int32_t i = 0; i < chunk->FieldCount(); ++i)
        out += (i ? "; " : "") + DumpField(chunk->FieldAt(i));
    return out;
}

std::vector<std::string> Strings(const qvl_CUtilArray<qvl_CUtilStr>& arr) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < arr.GetCount(); ++i) out.push_back(Std(arr.RefAt(i)));
    return out;
}

qvl_CUtilArray<qvl_CUtilStr> MakeArray(const std::vector<std::string>& strs) {
    qvl_CUtilArray<qvl_CUtilStr> arr;
    for (const std::string& s : strs) arr.InsertBack(qvl_CUtilStr(s.data(), s.size()));
    return arr;
}

// Whole units are added until the size is reached, so the result can be longer than asked: 5 bytes
// of "ab" with the default tail give "ababab<end>", 11 bytes. The unit must not be empty unless
// bytes is 0, or the loop cannot end.
std::string LongValue(std::size_t bytes, const std::string& unit, const std::string& tail) {
    std::string out;
    out.reserve(bytes + unit.size() + tail.size());
    while (out.size() < bytes) out += unit;
    return out + tail;
}

// The limit applies to the part before the ellipsis, whose three UTF-8 bytes are not counted.
// "abc" plus the ellipsis is 6 bytes, so head is 3 and matches "abcdef" with a limit of 3 but not
// of 2.
bool IsShortenedFrom(const std::string& shown, const std::string& value, std::size_t limit) {
    static const std::string kEllipsis = "\xE2\x80\xA6";
    if (shown.size() < kEllipsis.size()) return false;
    const std::size_t head = shown.size() - kEllipsis.size();
    return head <= limit && shown.compare(head, std::string::npos, kEllipsis) == 0 &&
           value.compare(0, head, shown, 0, head) == 0;
}

}  // namespace qvl_test
