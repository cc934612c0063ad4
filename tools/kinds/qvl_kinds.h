// What a host knows of the editor kinds the gui_actor module offers: for
// each ident, the description keys its component reads and the shape of the
// data it edits. The module itself exports only its entrance, so a host
// cannot read the supplier's own table; the editor's information mode, the
// validator and the tests go through this list and ask the supplier for
// each ident it names. A new editor kind is one row here, beside its row in
// the supplier's table.
#pragma once
#include <string_view>
#include <vector>

namespace qvl_kinds {

enum class KeyKind { Str, Int, Bool };

// One description key: its name, its kind, whether a description must carry it.
struct KeySpec {
    const char* key;
    KeyKind kind;
    bool required;
};

// The field a component edits: one string, a list of strings, or a list of
// dispatch entries (chunks of "cmds", "targets" and "newcmd").
enum class DataShape { String, StringList, DispatchTable };

struct Kind {
    const char* ident;
    // In the component's reading order.
    std::vector<KeySpec> keys;
    DataShape shape;
};

// Every kind, in the order the supplier's documentation lists them.
inline const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"prop_dispatch",
         {
             {"help", KeyKind::Str, true},
             {"label", KeyKind::Str, true},
             {"field_path", KeyKind::Str, true},
             {"rows", KeyKind::Int, false},
             {"mark_unknown", KeyKind::Bool, false},
             {"reorder", KeyKind::Bool, false},
             {"fit", KeyKind::Int, false},
         },
         DataShape::DispatchTable},
        {"prop_obj",
         {
             {"help", KeyKind::Str, true},
             {"label", KeyKind::Str, true},
             {"field_path", KeyKind::Str, true},
             {"req", KeyKind::Bool, false},
             {"default", KeyKind::Str, false},
             {"select_field_path_actor", KeyKind::Str, true},
             {"select_field_path_res", KeyKind::Str, true},
             {"select_field_name_collect", KeyKind::Str, true},
             {"mark_unknown", KeyKind::Bool, false},
             {"autocomplete", KeyKind::Bool, false},
         },
         DataShape::String},
        {"prop_objarray",
         {
             {"help", KeyKind::Str, true},
             {"label", KeyKind::Str, true},
             {"field_path", KeyKind::Str, true},
             {"newstr", KeyKind::Str, false},
             {"emptystr", KeyKind::Str, false},
             {"req", KeyKind::Bool, false},
             {"select_field_path_actor", KeyKind::Str, true},
             {"select_field_path_res", KeyKind::Str, true},
             {"select_field_name_collect", KeyKind::Str, true},
             {"activate_edits", KeyKind::Bool, false},
             {"mark_unknown", KeyKind::Bool, false},
             {"reorder", KeyKind::Bool, false},
             {"fit", KeyKind::Int, false},
             {"autocomplete", KeyKind::Bool, false},
         },
         DataShape::StringList},
    };
    return kinds;
}

// The kind of ident, or null when the host knows no such kind.
inline const Kind* FindKind(const char* ident) {
    for (const Kind& kind : Kinds())
        if (std::string_view(kind.ident) == ident) return &kind;
    return nullptr;
}

}  // namespace qvl_kinds
