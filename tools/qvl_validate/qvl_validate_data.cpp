/*
 * Builds chunk trees for the checks and turns them back into text. Descriptions are made from the
 * host's key list through NewChunk and AddField, so a new row there needs no change here unless
 * its value must be special. Dump and DumpField call each other down the tree, so a tree holding
 * itself would never finish.
 */
#include "qvl_validate_data.h"

#include <cstring>

#include "qvl_validate_host.h"

namespace qvl_validate {

qvl_CUtilPtr<qvl_CUtilSnkChunk> NewChunk(const std::string& info) {
    return qvl_CUtilPtr<qvl_CUtilSnkChunk>(new qvl_CUtilSnkChunk(Host(info)));
}

// The local pointer lets go on return, so the result is usable only while chunk keeps the field.
// The info extends the chunk's own: "label" in "validate:desc:prop_obj" gets
// "validate:desc:prop_obj/label".
qvl_CUtilSnkField* AddField(qvl_CUtilSnkChunk* chunk, const std::string& name,
                            const std::vector<std::string>& strs,
                            const std::vector<qvl_CUtilSnkChunk*>& chunks) {
    const qvl_CUtilPtr<qvl_CUtilSnkField> field(new qvl_CUtilSnkField(Host(name)));
    field->m_info = Host(Std(chunk->m_info) + "/" + name);
    for (const std::string& s : strs) field->m_strs.InsertBack(Host(s));
    for (qvl_CUtilSnkChunk* c : chunks) field->AddChunk(c);
    chunk->AddField(field.Get());
    return field.Get();
}

std::vector<std::string> Strings(const qvl_CUtilArray<qvl_CUtilStr>& arr) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < arr.GetCount(); ++i) out.push_back(Std(arr.RefAt(i)));
    return out;
}

namespace {

// Appends text, quoted when it holds a byte the dump uses. Each special byte
// is looked for over the whole text with memchr, and the text is appended
// from the host string's own bytes: with values of 64 KiB, find_first_of
// (memchr of the set once per byte) and the copies made the dump the
// slowest part of a model's step.
void AppendStr(const char* text, std::size_t len, std::string& out) {
    bool quote = false;
    // A backslash alone does not cause quoting: a\b stays as it is, while a\;b becomes "a\\;b".
    for (const char c : {',', ']', ';', '"', '{', '}'}) quote = quote || std::memchr(text, c, len);
    if (!quote) {
        out.append(text, len);
        return;
    }
    out += '"';
    for (std::size_t k = 0; k < len; ++k) {
        if (text[k] == '"' || text[k] == '\\') out += '\\';
        out += text[k];
    }
    out += '"';
}

}  // namespace

std::string DumpField(const qvl_CUtilSnkField* field) {
    if (!field) return "(none)";
    std::string out = Std(field->m_name) + "=[";
    for (int32_t i = 0; i < field->m_strs.GetCount(); ++i) {
        if (i) out += ",";
        const qvl_CUtilStr& str = field->m_strs.RefAt(i);
        AppendStr(str.GetText(), std::size_t(str.GetLen()), out);
    }
    out += "]";
    for (int32_t i = 0; i < field->m_chunks.GetCount(); ++i) {
        out += '{';
        // The cast relies on m_chunks holding nothing but qvl_CUtilSnkChunk objects; a null entry
        // prints as {null}.
        out += Dump(static_cast<const qvl_CUtilSnkChunk*>(field->m_chunks.FetchAt(i)));
        out += '}';
    }
    return out;
}

std::string Dump(const qvl_CUtilSnkChunk* chunk) {
    if (!chunk) return "null";
    std::string out;
    for (int32_t i = 0; i < chunk->FieldCount(); ++i) {
        if (i) out += "; ";
        out += DumpField(chunk->FieldAt(i));
    }
    return out;
}

const std::vector<KeySpec>& DescriptionKeys(const std::string& ident) {
    // Static because a reference is returned: an unknown ident gets an empty list that outlives
    // the call.
    static const std::vector<KeySpec> none;
    const Kind* kind = qvl_kinds::FindKind(ident.c_str());
    return kind ? kind->keys : none;
}

namespace {

// The kind decides first, so names matter for string keys alone. "edited" is also the field name
// the random description check gives its data, so the two must change together.
std::string SoundValue(const KeySpec& k) {
    const std::string key = k.key;
    if (k.kind == KeyKind::Bool) return "false";
    if (k.kind == KeyKind::Int) return "4";
    if (key == "field_path") return "edited";
    if (key == "select_field_path_actor") return "actor";
    if (key == "select_field_path_res") return "res";
    if (key == "select_field_name_collect") return "name";
    if (key == "default" || key == "newstr" || key == "emptystr") return "";
    return key + " of the validator";
}

}  // namespace

// Optional keys are written too: "prop_obj" with req set to "true" gives ten fields, nine of them
// defaults. A name in values that the ident does not list is ignored.
qvl_CUtilPtr<qvl_CUtilSnkChunk> MakeDescription(const std::string& ident,
                                                const std::map<std::string, std::string>& values) {
    qvl_CUtilPtr<qvl_CUtilSnkChunk> desc = NewChunk("validate:desc:" + ident);
    for (const KeySpec& k : DescriptionKeys(ident)) {
        const auto it = values.find(k.key);
        // The braces make a list of one string, so an empty default is still one value and not a
        // field without any.
        AddField(desc.Get(), k.key, {it == values.end() ? SoundValue(k) : it->second});
    }
    return desc;
}

}  // namespace qvl_validate
