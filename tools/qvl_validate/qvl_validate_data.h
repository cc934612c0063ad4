// Data-tree helpers of the validator: building chunks and fields, the
// description keys of each component, and a compact text form of a chunk.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "quorvel/util_snk.h"
#include "qvl_kinds.h"

namespace qvl_validate {

qvl_CUtilPtr<qvl_CUtilSnkChunk> NewChunk(const std::string& info);
// Appends a field holding these strings (and these chunks, after them).
qvl_CUtilSnkField* AddField(qvl_CUtilSnkChunk* chunk, const std::string& name,
                            const std::vector<std::string>& strs,
                            const std::vector<qvl_CUtilSnkChunk*>& chunks = {});

std::vector<std::string> Strings(const qvl_CUtilArray<qvl_CUtilStr>& arr);

// name=[a,b]{...}; name2=[]  (strings quoted only when they hold , ] or ;)
std::string Dump(const qvl_CUtilSnkChunk* chunk);
std::string DumpField(const qvl_CUtilSnkField* field);

// The traits of each editor kind (ident, description keys, data shape) are
// the host's list in qvl_kinds.h; the checks iterate it.
using qvl_kinds::DataShape;
using qvl_kinds::KeyKind;
using qvl_kinds::KeySpec;
using qvl_kinds::Kind;
using qvl_kinds::Kinds;

// The description keys a component of ident reads, in its reading order;
// none for an ident the host does not know.
const std::vector<KeySpec>& DescriptionKeys(const std::string& ident);

// A description of ident with every key present and sound, the given values
// replacing the defaults (label, paths, ...). Each field's info names it.
qvl_CUtilPtr<qvl_CUtilSnkChunk> MakeDescription(
    const std::string& ident, const std::map<std::string, std::string>& values = {});

}  // namespace qvl_validate
