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

namespace {

bool SameBytes(const qvl_CUtilStr& a, const qvl_CUtilStr& b) noexcept {
    return a.GetLen() == b.GetLen() &&
           std::memcmp(a.GetText(), b.GetText(), std::size_t(a.GetLen())) == 0;
}

uint64_t Slot(uint32_t hash, int32_t index) noexcept {
    return (uint64_t(hash) << 32) | uint32_t(index + 1);
}
uint32_t SlotHash(uint64_t slot) noexcept { return uint32_t(slot >> 32); }
int32_t SlotIndex(uint64_t slot) noexcept { return int32_t(uint32_t(slot)) - 1; }

// The most names a table takes: its slots, twice as many, stay within a
// host array's count. No list or resource comes near it.
constexpr int32_t kMaxNames = 1 << 28;

// The number of slots for count names (at most kMaxNames): a power of two,
// at least twice count.
int32_t SlotsFor(int32_t count) noexcept {
    int32_t slots = 16;
    while (int64_t(slots) < int64_t(count) * 2) slots *= 2;
    return slots;
}

}  // namespace

void qvl_CGuiActorNameSet::Reset(int32_t count) {
    if (count > kMaxNames) count = kMaxNames;
    m_names.Clear();
    m_slots.Clear();
    m_names.SetCapacity(count);
    m_slots.InsertEmptyAt(0, SlotsFor(count));
}

void qvl_CGuiActorNameSet::Assign(const qvl_CUtilArray<qvl_CUtilStr>& names) {
    Reset(names.GetCount());
    for (int32_t i = 0; i < names.GetCount(); ++i) Insert(names.RefAt(i));
}

int32_t qvl_CGuiActorNameSet::Find(const qvl_CUtilStr& name, uint32_t hash) const {
    const int32_t size = m_slots.GetCount();
    if (size == 0) return -1;
    const uint64_t* slots = m_slots.GetData();
    const uint32_t mask = uint32_t(size - 1);
    for (uint32_t at = hash & mask; slots[at] != 0; at = (at + 1) & mask) {
        if (SlotHash(slots[at]) != hash) continue;
        const int32_t index = SlotIndex(slots[at]);
        if (SameBytes(m_names.RefAt(index), name)) return index;
    }
    return -1;
}

void qvl_CGuiActorNameSet::Place(int32_t index, uint32_t hash) {
    uint64_t* slots = m_slots.GetData();
    const uint32_t mask = uint32_t(m_slots.GetCount() - 1);
    uint32_t at = hash & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = Slot(hash, index);
}

void qvl_CGuiActorNameSet::Rehash(int32_t slots) {
    qvl_CUtilArray<uint64_t> old;
    old.SetCapacity(m_slots.GetCount());
    for (int32_t i = 0; i < m_slots.GetCount(); ++i)
        if (m_slots.RefAt(i) != 0) old.InsertBack(m_slots.RefAt(i));
    m_slots.Clear();
    m_slots.InsertEmptyAt(0, slots);
    for (int32_t i = 0; i < old.GetCount(); ++i)
        Place(SlotIndex(old.RefAt(i)), SlotHash(old.RefAt(i)));
}

int32_t qvl_CGuiActorNameSet::Insert(const qvl_CUtilStr& name) {
    if (m_slots.IsEmpty()) Reset();
    const uint32_t hash = Hash(name);
    const int32_t found = Find(name, hash);
    if (found >= 0) return found;
    if (m_names.GetCount() >= kMaxNames) return -1;  // not held; see kMaxNames
    // Kept at most half full, so that a search ends soon at a free slot.
    if (int64_t(m_names.GetCount() + 1) * 2 > m_slots.GetCount()) Rehash(m_slots.GetCount() * 2);
    m_names.InsertBack(name);
    Place(m_names.GetCount() - 1, hash);
    return -1;
}

// ---- marks --------------------------------------------------------------------

namespace qvl_GuiActorMarks {

void MarkEntries(const qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CGuiActorNameSet& known,
                 qvl_CUtilArray<uint8_t>& marks) {
    const int32_t count = entries.GetCount();
    marks.Clear();
    // Beyond kMaxNames nothing is marked (no list holds that many).
    if (count == 0 || count > kMaxNames) return;
    marks.InsertEmptyAt(0, count);
    uint8_t* flags = marks.GetData();
    // The entries seen so far, by their first line, in a table of their
    // own: no entry is copied, and each is hashed once for both questions.
    const int32_t size = SlotsFor(count);
    qvl_CUtilArray<uint64_t> slots;
    slots.InsertEmptyAt(0, size);
    uint64_t* slot = slots.GetData();
    const uint32_t mask = uint32_t(size - 1);
    for (int32_t line = 0; line < count; ++line) {
        const qvl_CUtilStr& entry = entries.RefAt(line);
        const uint32_t hash = qvl_CGuiActorNameSet::Hash(entry);
        uint32_t at = hash & mask;
        int32_t first = -1;
        for (; slot[at] != 0; at = (at + 1) & mask) {
            if (SlotHash(slot[at]) != hash) continue;
            const int32_t seen = SlotIndex(slot[at]);
            if (SameBytes(entries.RefAt(seen), entry)) {
                first = seen;
                break;
            }
        }
        if (first >= 0) {
            flags[first] |= kRepeated;
            flags[line] = flags[first];
            continue;
        }
        slot[at] = Slot(hash, line);
        if (entry.IsEmpty())
            flags[line] = kEmpty;
        else if (!known.ContainsHashed(entry, hash))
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
        return wxString::Format(
            "%s is not among the names of a resource: none is reached "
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
