// Names checked against the names they may be ("mark_unknown"): a value that
// is not among its candidates, and a list's repeated or empty entries, are
// drawn in the warning colour with a tooltip that says why. A mark is only
// shown; it never changes the data.
#pragma once
#include <cstdint>

#include <wx/colour.h>
#include <wx/string.h>

#include "quorvel/util_array.h"
#include "quorvel/util_str.h"

// A hash set of names, so that telling whether a name is one of them costs
// the same for ten candidates as for a million. Its storage is the host's
// arrays, allocated through the host's hooks.
class qvl_CGuiActorNameSet {
public:
    // Empties the set, with room for about count names.
    void Reset(int32_t count = 0);
    // Holds the distinct names of names.
    void Assign(const qvl_CUtilArray<qvl_CUtilStr>& names);
    // Adds name unless an equal one is held; answers the place (in the
    // order added) of the one held, or -1 when name was added.
    int32_t Insert(const qvl_CUtilStr& name);
    bool Contains(const qvl_CUtilStr& name) const { return Find(name, Hash(name)) >= 0; }
    // The same, for a name whose Hash the caller has already.
    bool ContainsHashed(const qvl_CUtilStr& name, uint32_t hash) const {
        return Find(name, hash) >= 0;
    }
    // The distinct names held.
    int32_t GetCount() const noexcept { return m_names.GetCount(); }

    static uint32_t Hash(const qvl_CUtilStr& name) noexcept;

private:
    // The place of the name held equal to name, or -1.
    int32_t Find(const qvl_CUtilStr& name, uint32_t hash) const;
    // Doubles the slots and places every name anew.
    void Rehash(int32_t slots);
    void Place(int32_t index, uint32_t hash);

    qvl_CUtilArray<qvl_CUtilStr> m_names;
    // The hash of a name in the high half, 1 + its place in the low half, 0
    // for a free slot: a search compares hashes without reaching for the
    // names. A power of two of them, never more than half full.
    qvl_CUtilArray<uint64_t> m_slots;
};

namespace qvl_GuiActorMarks {

// Why an entry of a list is marked; a flag set per line.
enum : uint8_t { kUnknown = 1, kRepeated = 2, kEmpty = 4 };

// Sets marks to one flag set per entry: an empty entry is kEmpty, an entry
// that known lacks kUnknown, and every entry that occurs more than once
// kRepeated. One pass over the entries.
void MarkEntries(const qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CGuiActorNameSet& known,
                 qvl_CUtilArray<uint8_t>& marks);

// The colour a marked name's text is drawn in.
wxColour Colour();

// The tooltip of a name that is not among the count names of the resource
// res (none reached when res is empty).
wxString NotInResource(const qvl_CUtilStr& name, int32_t count, const qvl_CUtilStr& res);
// The tooltip of a list entry with marks flags (from MarkEntries); empty
// without any.
wxString EntryTip(const qvl_CUtilStr& entry, uint8_t flags, int32_t count, const qvl_CUtilStr& res);
// The tooltip of a dispatch target that is not among the count reference
// names the editor offers.
wxString NotAReference(const qvl_CUtilStr& name, int32_t count);

}  // namespace qvl_GuiActorMarks
