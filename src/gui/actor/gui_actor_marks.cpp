#include "gui_actor_marks.h"

#include <cstring>

#include <wx/gdicmn.h>

#include "quorvel/gui_interf.h"

namespace {

// A name in a tooltip is cut well before it would fill the screen.
constexpr int32_t kTipNameBytes = 120;

wxString Quoted(const qvl_CUtilStr& name) {
    if (name.GetLen() <= kTipNameBytes) return "\"" + qvl_GuiInterfWxStrOfEngStr(name) + "\"";
    // Cut on a character boundary: UTF-8 continuation bytes are 10xxxxxx.
    int32_t cut = kTipNameBytes;
    while (cut > 0 && (uint8_t(name.GetText()[cut]) & 0xC0) == 0x80) --cut;
    return "\"" + wxString::FromUTF8(name.GetText(), std::size_t(cut)) + "...\"";
}

}  // namespace

// ---- the name set -------------------------------------------------------------

uint32_t qvl_CGuiActorNameSet::Hash(const qvl_CUtilStr& name) noexcept {
    // FNV-1a over the bytes.
    uint32_t h = 2166136261u;
    const char* text = name.GetText();
    for (int32_t i = 0, n = name.GetLen(); i < n; ++i) {
        h ^= uint8_t(text[i]);
        h *= 16777619u;
    }
    return h;
}

void qvl_CGuiActorNameSet::Reset(int32_t count) {
    m_names.Clear();
    m_hashes.Clear();
    m_slots.Clear();
    m_names.SetCapacity(count);
    m_hashes.SetCapacity(count);
    int32_t slots = 16;
    while (slots < count * 2 && slots < (1 << 30)) slots *= 2;
    m_slots.InsertEmptyAt(0, slots);
}

void qvl_CGuiActorNameSet::Assign(const qvl_CUtilArray<qvl_CUtilStr>& names) {
    Reset(names.GetCount());
    for (int32_t i = 0; i < names.GetCount(); ++i) Insert(names.RefAt(i));
}

int32_t qvl_CGuiActorNameSet::Find(const qvl_CUtilStr& name, uint32_t hash) const {
    const int32_t size = m_slots.GetCount();
    if (size == 0) return -1;
    const int32_t* slots = m_slots.GetData();
    const uint32_t mask = uint32_t(size - 1);
    for (uint32_t at = hash & mask;; at = (at + 1) & mask) {
        const int32_t slot = slots[at];
        if (slot == 0) return -1;
        const int32_t index = slot - 1;
        if (m_hashes.RefAt(index) != hash) continue;
        const qvl_CUtilStr& held = m_names.RefAt(index);
        if (held.GetLen() == name.GetLen() &&
            std::memcmp(held.GetText(), name.GetText(), std::size_t(name.GetLen())) == 0)
            return index;
    }
}

void qvl_CGuiActorNameSet::Place(int32_t index, uint32_t hash) {
    int32_t* slots = m_slots.GetData();
    const uint32_t mask = uint32_t(m_slots.GetCount() - 1);
    uint32_t at = hash & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = index + 1;
}

void qvl_CGuiActorNameSet::Rehash(int32_t slots) {
    m_slots.Clear();
    m_slots.InsertEmptyAt(0, slots);
    for (int32_t i = 0; i < m_names.GetCount(); ++i) Place(i, m_hashes.RefAt(i));
}

int32_t qvl_CGuiActorNameSet::Insert(const qvl_CUtilStr& name) {
    if (m_slots.IsEmpty()) Reset();
    const uint32_t hash = Hash(name);
    const int32_t found = Find(name, hash);
    if (found >= 0) return found;
    // Kept at most half full, so that a search ends soon at a free slot.
    if (int64_t(m_names.GetCount() + 1) * 2 > m_slots.GetCount()) Rehash(m_slots.GetCount() * 2);
    m_names.InsertBack(name);
    m_hashes.InsertBack(hash);
    Place(m_names.GetCount() - 1, hash);
    return -1;
}

// ---- marks --------------------------------------------------------------------

namespace qvl_GuiActorMarks {

void MarkEntries(const qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CGuiActorNameSet& known,
                 qvl_CUtilArray<uint8_t>& marks) {
    const int32_t count = entries.GetCount();
    marks.Clear();
    marks.InsertEmptyAt(0, count);
    uint8_t* flags = marks.GetData();
    // The line each distinct entry was first seen on, by its place in seen.
    qvl_CGuiActorNameSet seen;
    seen.Reset(count);
    qvl_CUtilArray<int32_t> firstLine;
    firstLine.SetCapacity(count);
    for (int32_t line = 0; line < count; ++line) {
        const qvl_CUtilStr& entry = entries.RefAt(line);
        const int32_t before = seen.Insert(entry);
        if (before >= 0) {
            const int32_t first = firstLine.RefAt(before);
            flags[first] |= kRepeated;
            flags[line] = flags[first];
            continue;
        }
        firstLine.InsertBack(line);
        if (entry.IsEmpty())
            flags[line] = kEmpty;
        else if (!known.Contains(entry))
            flags[line] = kUnknown;
    }
}

wxColour Colour() {
    // wx's stock red: the colour wxPropertyGrid marks a value that failed
    // its validation with. The toolkit has no system colour for a warning.
    return *wxRED;
}

wxString NotInResource(const qvl_CUtilStr& name, int32_t count, const qvl_CUtilStr& res) {
    if (res.IsEmpty())
        return wxString::Format("%s is not among the names of a resource: none is reached "
                                "from this object.",
                                Quoted(name));
    return wxString::Format("%s is not among the %d names of the resource %s.", Quoted(name),
                            int(count), Quoted(res));
}

wxString EntryTip(const qvl_CUtilStr& entry, uint8_t flags, int32_t count,
                  const qvl_CUtilStr& res) {
    wxString tip;
    if (flags & kEmpty) tip = "An empty entry names nothing.";
    if (flags & kUnknown) tip = NotInResource(entry, count, res);
    if (flags & kRepeated) {
        if (!tip.empty()) tip += "\n";
        tip += (flags & kEmpty) ? wxString("The empty entry is repeated in this list.")
                                : Quoted(entry) + " is repeated in this list.";
    }
    return tip;
}

wxString NotAReference(const qvl_CUtilStr& name, int32_t count) {
    return wxString::Format("%s is not among the %d reference names the editor offers.",
                            Quoted(name), int(count));
}

}  // namespace qvl_GuiActorMarks
