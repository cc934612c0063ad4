// The data tree's objects, the extractor, access by path and comparisons.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "quorvel/util_snk.h"

// ---- chunks and fields ----------------------------------------------------

qvl_CUtilSnkField::qvl_CUtilSnkField() = default;
qvl_CUtilSnkField::qvl_CUtilSnkField(const qvl_CUtilStr& name) : m_name(name) {}
qvl_CUtilSnkField::~qvl_CUtilSnkField() = default;

qvl_CUtilSnkChunk* qvl_CUtilSnkField::ChunkAt(int32_t index) const noexcept {
    return static_cast<qvl_CUtilSnkChunk*>(m_chunks.FetchAt(index));
}

void qvl_CUtilSnkField::AddChunk(qvl_CUtilSnkChunk* chunk) { m_chunks.InsertBack(chunk); }

qvl_CUtilSnkChunk::qvl_CUtilSnkChunk() = default;
qvl_CUtilSnkChunk::qvl_CUtilSnkChunk(const qvl_CUtilStr& info) : m_info(info) {}
qvl_CUtilSnkChunk::~qvl_CUtilSnkChunk() = default;

qvl_CUtilSnkField* qvl_CUtilSnkChunk::FieldAt(int32_t index) const noexcept {
    return static_cast<qvl_CUtilSnkField*>(m_fields.FetchAt(index));
}

qvl_CUtilSnkField* qvl_CUtilSnkChunk::FindField(const char* name) const noexcept {
    for (int32_t i = 0; i < m_fields.GetCount(); ++i) {
        qvl_CUtilSnkField* f = FieldAt(i);
        if (f && f->m_name.Compare(name) == 0) return f;
    }
    return nullptr;
}

void qvl_CUtilSnkChunk::AddField(qvl_CUtilSnkField* field) { m_fields.InsertBack(field); }

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CUtilSnkChunk::Clone() const {
    qvl_CUtilPtr<qvl_CUtilSnkChunk> copy(new qvl_CUtilSnkChunk(m_info));
    for (int32_t i = 0; i < m_fields.GetCount(); ++i) {
        const qvl_CUtilSnkField* f = FieldAt(i);
        if (!f) continue;
        qvl_CUtilPtr<qvl_CUtilSnkField> g(new qvl_CUtilSnkField(f->m_name));
        g->m_info = f->m_info;
        g->m_strs = f->m_strs;
        for (int32_t k = 0; k < f->m_chunks.GetCount(); ++k) {
            const qvl_CUtilSnkChunk* c = f->ChunkAt(k);
            g->AddChunk(c ? c->Clone().Get() : nullptr);
        }
        copy->AddField(g.Get());
    }
    return copy;
}

// ---- extractor --------------------------------------------------------------

namespace {

// A value may hold zero bytes (\u{0}); the C parsers would stop at the first
// one and take what came before it for the whole value.
bool HasZeroByte(const qvl_CUtilStr& value) {
    return std::strlen(value.GetText()) != std::size_t(value.GetLen());
}

bool ParseInt32(const qvl_CUtilStr& value, int32_t& out) {
    const char* text = value.GetText();
    if (!*text || HasZeroByte(value)) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    if (!(*text == '-' || *text == '+' || (*text >= '0' && *text <= '9'))) return false;
    out = int32_t(v);
    return true;
}

bool ParseBool(const qvl_CUtilStr& value, bool& out) {
    if (HasZeroByte(value)) return false;
    const char* text = value.GetText();
    if (!std::strcmp(text, "true") || !std::strcmp(text, "1")) return out = true, true;
    if (!std::strcmp(text, "false") || !std::strcmp(text, "0")) return out = false, true;
    return false;
}

}  // namespace

qvl_CUtilSnkExtract::qvl_CUtilSnkExtract() : m_handler(nullptr) {}
qvl_CUtilSnkExtract::~qvl_CUtilSnkExtract() = default;

void qvl_CUtilSnkExtract::Assign(qvl_CUtilMsgHandler* handler, qvl_CUtilSnkChunk* chunk) {
    m_handler = handler;
    m_chunk = chunk;
    m_taken.Clear();
}

qvl_CUtilStr qvl_CUtilSnkExtract::GetInfo() const {
    return m_chunk ? m_chunk->m_info : qvl_CUtilStr();
}

void qvl_CUtilSnkExtract::Report(const char* id, const char* text, qvl_CUtilCoStr key,
                                 const qvl_CUtilStr* where) {
    const qvl_CUtilStr args[] = {qvl_CUtilStr(key.GetText())};
    qvl_UtilMsgReport(m_handler, id, text, where ? *where : GetInfo(), args, 1);
}

qvl_CUtilSnkField* qvl_CUtilSnkExtract::Take(qvl_CUtilCoStr key, bool required) {
    // Descriptions and entries are read a few keys each, many of them in a row.
    if (m_taken.GetCapacity() == 0) m_taken.SetCapacity(4);
    qvl_CUtilSnkField* field = m_chunk ? m_chunk->FindField(key.GetText()) : nullptr;
    // A key found is the same text as the field's name, whose body is shared
    // instead of copied.
    m_taken.InsertBack(field ? field->m_name : qvl_CUtilStr(key.GetText()));
    if (!field && required)
        Report("util/snk/extract.missing_key", "The required key \"[1]\" is missing.", key,
               nullptr);
    return field;
}

// A scalar key holds exactly one string and no chunks.
static bool IsScalar(const qvl_CUtilSnkField* f) {
    return f->m_strs.GetCount() == 1 && f->m_chunks.GetCount() == 0;
}

qvl_CUtilStr qvl_CUtilSnkExtract::ExtractStr(qvl_CUtilCoStr key, bool required,
                                             qvl_CUtilCoStr def) {
    qvl_CUtilStr value, info;
    ExtractStr(value, info, key, required, def);
    return value;
}

void qvl_CUtilSnkExtract::ExtractStr(qvl_CUtilStr& value, qvl_CUtilStr& info, qvl_CUtilCoStr key,
                                     bool required, qvl_CUtilCoStr def) {
    qvl_CUtilSnkField* f = Take(key, required);
    value = def.GetText();
    info = GetInfo();
    if (!f) return;
    info = f->m_info;
    if (!IsScalar(f)) {
        Report("util/snk/extract.not_a_string", "The key \"[1]\" must hold exactly one string.",
               key, &f->m_info);
        return;
    }
    value = f->m_strs.RefAt(0);
}

int32_t qvl_CUtilSnkExtract::ExtractInt(qvl_CUtilCoStr key, bool required, int32_t def) {
    qvl_CUtilSnkField* f = Take(key, required);
    if (!f) return def;
    int32_t v = 0;
    if (IsScalar(f) && ParseInt32(f->m_strs.RefAt(0), v)) return v;
    Report("util/snk/extract.not_an_int", "The key \"[1]\" must hold one whole number (32 bits).",
           key, &f->m_info);
    return def;
}

bool qvl_CUtilSnkExtract::ExtractBool(qvl_CUtilCoStr key, bool required, bool def) {
    qvl_CUtilSnkField* f = Take(key, required);
    if (!f) return def;
    bool v = false;
    if (IsScalar(f) && ParseBool(f->m_strs.RefAt(0), v)) return v;
    Report("util/snk/extract.not_a_bool", "The key \"[1]\" must hold true, false, 1 or 0.", key,
           &f->m_info);
    return def;
}

void qvl_CUtilSnkExtract::ExtractStrArray(qvl_CUtilArray<qvl_CUtilStr>& values, qvl_CUtilCoStr key,
                                          bool required) {
    qvl_CUtilSnkField* f = Take(key, required);
    if (!f) return;
    if (f->m_chunks.GetCount() != 0)
        Report("util/snk/extract.not_a_list", "The key \"[1]\" must hold strings only.", key,
               &f->m_info);
    const int64_t wanted = int64_t(values.GetCount()) + f->m_strs.GetCount();
    if (wanted > values.GetCapacity() && wanted <= INT32_MAX) values.SetCapacity(int32_t(wanted));
    for (int32_t i = 0; i < f->m_strs.GetCount(); ++i) values.InsertBack(f->m_strs.RefAt(i));
}

void qvl_CUtilSnkExtract::CheckForUnknown() {
    if (!m_chunk) return;
    for (int32_t i = 0; i < m_chunk->FieldCount(); ++i) {
        qvl_CUtilSnkField* f = m_chunk->FieldAt(i);
        if (!f) continue;
        bool known = false;
        for (int32_t k = 0; k < m_taken.GetCount() && !known; ++k)
            known = m_taken.RefAt(k).Compare(f->m_name) == 0;
        if (!known)
            Report("util/snk/extract.unknown_key", "The key \"[1]\" is not known here.", f->m_name,
                   &f->m_info);
    }
}

// ---- access by path -------------------------------------------------------

namespace {

// Splits "a/b/c" into its steps; empty steps are dropped.
qvl_CUtilArray<qvl_CUtilStr> SplitPath(const qvl_CUtilStr& path) {
    qvl_CUtilArray<qvl_CUtilStr> steps;
    const char* p = path.GetText();
    const char* end = p + path.GetLen();
    while (p < end) {
        const char* slash = static_cast<const char*>(std::memchr(p, '/', std::size_t(end - p)));
        const char* stop = slash ? slash : end;
        if (stop > p) steps.InsertBack(qvl_CUtilStr(p, std::size_t(stop - p)));
        p = stop + 1;
    }
    return steps;
}

void ReportPath(qvl_CUtilMsgHandler* handler, const char* id, const char* text,
                const qvl_CUtilStr& info, const qvl_CUtilStr& path) {
    const qvl_CUtilStr args[] = {path};
    qvl_UtilMsgReport(handler, id, text, info, args, 1);
}

}  // namespace

qvl_CUtilPtr<qvl_CUtilSnkField> qvl_CUtilSnkAccessTree::AccessFieldVal(qvl_CUtilMsgHandler* handler,
                                                                       const qvl_CUtilStr& info,
                                                                       qvl_CUtilSnkChunk* chunk,
                                                                       const qvl_CUtilStr& path,
                                                                       bool required, bool create) {
    const qvl_CUtilArray<qvl_CUtilStr> steps = SplitPath(path);
    if (steps.IsEmpty()) {
        // A reading access finds nothing; one that needs a field (to write into or
        // because it must be there) is told that the path leads nowhere. The
        // empty path itself comes from a description key reported already, so a
        // plain read stays quiet instead of repeating that at every access.
        if (required || create)
            ReportPath(handler, "util/snk/access.empty_path",
                       "The field path \"[1]\" names no field.", info, path);
        return create ? qvl_CUtilPtr<qvl_CUtilSnkField>(new qvl_CUtilSnkField()) : nullptr;
    }
    // Deeper than the readers go, a path could only be made, not read back:
    // each step would add a level that every walk of the tree then recurses
    // into. It is refused, and a creating access gets a detached field.
    if (steps.GetCount() > qvl_CUtilSnkSeqRead::kMaxDepth) {
        if (required || create) {
            const qvl_CUtilStr args[] = {
                path, qvl_CUtilStrUtil::StrOfIntps(steps.GetCount(), 0, 0),
                qvl_CUtilStrUtil::StrOfIntps(qvl_CUtilSnkSeqRead::kMaxDepth, 0, 0)};
            qvl_UtilMsgReport(handler, "util/snk/access.too_deep",
                              "The field path \"[1]\" has [2] steps; at most [3] are allowed.",
                              info, args, 3);
        }
        if (!create) return nullptr;
        return qvl_CUtilPtr<qvl_CUtilSnkField>(
            new qvl_CUtilSnkField(steps.RefAt(steps.GetCount() - 1)));
    }
    if (!chunk) {
        if (required)
            ReportPath(handler, "util/snk/access.missing_field",
                       "The required field \"[1]\" is missing.", info, path);
        // Without a chunk a creating access still answers the field the path
        // names, detached: what is written into it goes nowhere.
        if (!create) return nullptr;
        const qvl_CUtilStr& last = steps.RefAt(steps.GetCount() - 1);
        return qvl_CUtilPtr<qvl_CUtilSnkField>(new qvl_CUtilSnkField(last));
    }
    qvl_CUtilSnkChunk* at = chunk;
    for (int32_t i = 0;; ++i) {
        const qvl_CUtilStr& name = steps.RefAt(i);
        qvl_CUtilSnkField* f = at->FindField(name.GetText());
        if (!f) {
            if (!create) {
                if (required)
                    ReportPath(handler, "util/snk/access.missing_field",
                               "The required field \"[1]\" is missing.", info, path);
                return nullptr;
            }
            qvl_CUtilPtr<qvl_CUtilSnkField> made(new qvl_CUtilSnkField(name));
            at->AddField(made.Get());
            f = made.Get();
        }
        if (i == steps.GetCount() - 1) return qvl_CUtilPtr<qvl_CUtilSnkField>(f);
        qvl_CUtilSnkChunk* next = f->ChunkAt(0);
        if (!next) {
            if (!create) {
                if (required)
                    ReportPath(handler, "util/snk/access.missing_field",
                               "The required field \"[1]\" is missing.", info, path);
                return nullptr;
            }
            qvl_CUtilPtr<qvl_CUtilSnkChunk> made(new qvl_CUtilSnkChunk(at->m_info));
            // A null first chunk value is replaced; other values stay behind it.
            if (f->m_chunks.GetCount() > 0) f->m_chunks.RemoveAt(0);
            f->m_chunks.InsertAt(0, made.Get());
            next = made.Get();
        }
        at = next;
    }
}

void qvl_CUtilSnkAccessTree::DeleteField(qvl_CUtilMsgHandler*, const qvl_CUtilStr&,
                                         qvl_CUtilSnkChunk* chunk, const qvl_CUtilStr& path) {
    if (!chunk) return;
    const qvl_CUtilArray<qvl_CUtilStr> steps = SplitPath(path);
    qvl_CUtilSnkChunk* at = chunk;
    for (int32_t i = 0; i < steps.GetCount(); ++i) {
        const qvl_CUtilStr& name = steps.RefAt(i);
        if (i == steps.GetCount() - 1) {
            for (int32_t k = 0; k < at->FieldCount(); ++k) {
                qvl_CUtilSnkField* f = at->FieldAt(k);
                if (f && f->m_name.Compare(name) == 0) {
                    at->m_fields.RemoveAt(k);
                    return;
                }
            }
            return;
        }
        qvl_CUtilSnkField* f = at->FindField(name.GetText());
        at = f ? f->ChunkAt(0) : nullptr;
        if (!at) return;
    }
}

qvl_CUtilPtr<qvl_CUtilSnkField> qvl_CUtilSnkAccess::GetField(qvl_CUtilMsgHandler* handler,
                                                             qvl_CUtilSnkChunk* chunk,
                                                             qvl_CUtilCoStr name, bool required) {
    qvl_CUtilSnkField* f = chunk ? chunk->FindField(name.GetText()) : nullptr;
    if (!f && required) {
        const qvl_CUtilStr args[] = {qvl_CUtilStr(name.GetText())};
        qvl_UtilMsgReport(handler, "util/snk/access.missing_field",
                          "The required field \"[1]\" is missing.",
                          chunk ? chunk->m_info : qvl_CUtilStr(), args, 1);
    }
    return qvl_CUtilPtr<qvl_CUtilSnkField>(f);
}

qvl_CUtilStr qvl_CUtilSnkAccess::GetStr(qvl_CUtilMsgHandler* handler, qvl_CUtilSnkField* field,
                                        const qvl_CUtilStr& def) {
    if (!field) return def;
    const int32_t strs = field->m_strs.GetCount(), chunks = field->m_chunks.GetCount();
    if (strs == 1 && chunks == 0) return field->m_strs.RefAt(0);
    // A field without any value (a list emptied, a value cleared) reads as the default.
    if (strs == 0 && chunks == 0) return def;
    const qvl_CUtilStr args[] = {field->m_name};
    qvl_UtilMsgReport(handler, "util/snk/access.not_a_string",
                      "The field \"[1]\" must hold exactly one string.", field->m_info, args, 1);
    return field->m_strs.GetCount() > 0 ? field->m_strs.RefAt(0) : def;
}

void qvl_CUtilSnkAccess::SetStr(qvl_CUtilSnkField* field, const qvl_CUtilStr& value) {
    if (!field) return;
    field->m_strs.RemoveAt(0, field->m_strs.GetCount());
    field->m_strs.InsertBack(value);
}

void qvl_CUtilSnkAccess::GetStrArray(qvl_CUtilArray<qvl_CUtilStr>& values,
                                     qvl_CUtilMsgHandler* handler, qvl_CUtilSnkField* field) {
    if (!field) return;
    if (field->m_chunks.GetCount() != 0) {
        const qvl_CUtilStr args[] = {field->m_name};
        qvl_UtilMsgReport(handler, "util/snk/access.not_a_list",
                          "The field \"[1]\" must hold strings only; its chunks are passed over.",
                          field->m_info, args, 1);
    }
    values.SetCapacity(values.GetCount() + field->m_strs.GetCount());
    for (int32_t i = 0; i < field->m_strs.GetCount(); ++i)
        values.InsertBack(field->m_strs.RefAt(i));
}

namespace {

// Makes strs hold values, which are no more than strs holds, keeping the
// strings that values shares with strs in the order both hold them without
// counting their bodies anew.
//
// A component writes its whole list after every change, most often the list
// it read with a few entries removed. The plain assignment adds a count to
// every body of values and drops one from every body it replaces: two writes
// to each body, one cache line each, for bodies that end where they began.
// Here a string whose body is the one values holds at that place is moved
// down instead, and only the strings that go or change touch their bodies.
// At most strs.count - values.count strings are passed over as removed; any
// further difference is assigned in place, so a list that is no shortened
// copy costs what the plain assignment would. Every body held by values is
// counted there as well, so none is freed on the way.
void AssignKeepingBodies(qvl_CUtilArray<qvl_CUtilStr>& strs,
                         const qvl_CUtilArray<qvl_CUtilStr>& values) {
    const int32_t had = strs.GetCount();
    const int32_t count = values.GetCount();
    qvl_CUtilStr* const data = strs.GetData();
    const qvl_CUtilStr* const wanted = values.GetData();
    int32_t removable = had - count;
    int32_t read = 0;
    // Every slot below read has been moved from or released: empty.
    for (int32_t write = 0; write < count; ++write) {
        qvl_CUtilStrEntry* const body = wanted[write].GetBody();
        while (removable > 0 && data[read].GetBody() != body) {
            data[read] = qvl_CUtilStr();
            ++read;
            --removable;
        }
        if (data[read].GetBody() == body) {
            if (read != write) data[write] = std::move(data[read]);
        } else {
            data[read] = qvl_CUtilStr();
            data[write] = wanted[write];
        }
        ++read;
    }
    // The strings past the last kept one go (those not yet released).
    strs.RemoveAt(count, had - count);
}

}  // namespace

void qvl_CUtilSnkAccess::SetStrArray(qvl_CUtilSnkField* field,
                                     const qvl_CUtilArray<qvl_CUtilStr>& values) {
    if (!field) return;
    // A longer list needs more room: the plain assignment grows the storage.
    if (&field->m_strs == &values || values.GetCount() > field->m_strs.GetCount()) {
        field->m_strs = values;
        return;
    }
    AssignKeepingBodies(field->m_strs, values);
}

// ---- comparisons ----------------------------------------------------------

bool qvl_CUtilSnkWork::FieldHasInfo(qvl_CUtilSnkField* field, const qvl_CUtilStr& info) {
    return field && !field->m_info.IsEmpty() && field->m_info.Compare(info) == 0;
}

static bool IsChunkEqual(const qvl_CUtilSnkChunk* a, const qvl_CUtilSnkChunk* b);

bool qvl_CUtilSnkWork::IsFieldEqual(qvl_CUtilSnkField* a, qvl_CUtilSnkField* b) {
    if (!a || !b) return a == b;
    if (a == b) return true;
    if (a->m_name.Compare(b->m_name) != 0) return false;
    if (a->m_strs.GetCount() != b->m_strs.GetCount()) return false;
    if (a->m_chunks.GetCount() != b->m_chunks.GetCount()) return false;
    for (int32_t i = 0; i < a->m_strs.GetCount(); ++i)
        if (a->m_strs.RefAt(i).Compare(b->m_strs.RefAt(i)) != 0) return false;
    for (int32_t i = 0; i < a->m_chunks.GetCount(); ++i)
        if (!IsChunkEqual(a->ChunkAt(i), b->ChunkAt(i))) return false;
    return true;
}

static bool IsChunkEqual(const qvl_CUtilSnkChunk* a, const qvl_CUtilSnkChunk* b) {
    if (!a || !b) return a == b;
    if (a->FieldCount() != b->FieldCount()) return false;
    for (int32_t i = 0; i < a->FieldCount(); ++i)
        if (!qvl_CUtilSnkWork::IsFieldEqual(a->FieldAt(i), b->FieldAt(i))) return false;
    return true;
}
