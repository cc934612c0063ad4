#include "quorvel/gui_interf.h"

#include <cstring>
#include <utility>

#include <wx/strconv.h>

qvl_CGuiInterfDataStr::qvl_CGuiInterfDataStr(const qvl_CUtilStr& str) : m_str(str) {}
qvl_CGuiInterfDataStr::qvl_CGuiInterfDataStr(qvl_CUtilStr&& str) noexcept : m_str(std::move(str)) {}
qvl_CGuiInterfDataStr::~qvl_CGuiInterfDataStr() = default;

qvl_CGuiInterfEnv::~qvl_CGuiInterfEnv() = default;

qvl_CGuiInterfDep::~qvl_CGuiInterfDep() = default;
bool qvl_CGuiInterfDep::DepPreventModify() { return false; }
void qvl_CGuiInterfDep::DepRefresh() {}
bool qvl_CGuiInterfDep::DepFlush() { return true; }
bool qvl_CGuiInterfDep::DepFinish() { return true; }
void qvl_CGuiInterfDep::DepDestroy() {}
bool qvl_CGuiInterfDep::DepSaveAll() { return true; }
bool qvl_CGuiInterfDep::DepUpdateAll() { return true; }
void qvl_CGuiInterfDep::DepActivate() {}
void qvl_CGuiInterfDep::DepSetOwn(qvl_CGuiInterfOwn*) {}
void qvl_CGuiInterfDep::DepSetPath(qvl_CUtilStr) {}
void qvl_CGuiInterfDep::DepSetChunk(qvl_CUtilSnkChunk*) {}
void qvl_CGuiInterfDep::DepResetDirty() {}
bool qvl_CGuiInterfDep::DepIsDirty() { return false; }
bool qvl_CGuiInterfDep::DepJumpToInfo(qvl_CUtilStr) { return false; }
bool qvl_CGuiInterfDep::DepExtChanged(qvl_CUtilStr) { return false; }
void qvl_CGuiInterfDep::DepGetRefList(qvl_CUtilArray<qvl_CUtilStr>&) {}
qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CGuiInterfDep::DepGetRefChunk(qvl_CUtilStr) { return {}; }
void qvl_CGuiInterfDep::DepCtxMenu(wxPoint) {}
void qvl_CGuiInterfDep::DepOwnMenuItems(wxMenu*) {}
void qvl_CGuiInterfDep::DepCmd(int) {}
void qvl_CGuiInterfDep::DepSelfTest(qvl_CUtilSet<qvl_CUtilStr>&) {}

qvl_CGuiInterfOwn::~qvl_CGuiInterfOwn() = default;
void qvl_CGuiInterfOwn::OwnRefresh() {}
bool qvl_CGuiInterfOwn::OwnWantModify(qvl_CGuiInterfDep*) { return true; }
void qvl_CGuiInterfOwn::OwnDepModified(qvl_CGuiInterfDep*) {}
void qvl_CGuiInterfOwn::OwnDepUpdated(qvl_CGuiInterfDep*) {}
bool qvl_CGuiInterfOwn::OwnIsDirty() { return false; }
void qvl_CGuiInterfOwn::OwnSave() {}
void qvl_CGuiInterfOwn::OwnActivate(qvl_CGuiInterfDep*) {}
void qvl_CGuiInterfOwn::OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>&, qvl_CGuiInterfDep*, bool) {}
qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CGuiInterfOwn::OwnGetDepChunk(qvl_CUtilStr) { return {}; }
void qvl_CGuiInterfOwn::OwnDepMenuItems(qvl_CGuiInterfDep*, wxMenu*) {}
void qvl_CGuiInterfOwn::OwnDepCmd(qvl_CGuiInterfDep*, int) {}
qvl_CGuiInterfIlk* qvl_CGuiInterfOwn::OwnGetDepIlk(qvl_CGuiInterfDep*) { return nullptr; }
qvl_CUtilStr qvl_CGuiInterfOwn::OwnGetDepLabel(qvl_CGuiInterfDep*, bool, bool) { return {}; }

qvl_CGuiInterfProp::qvl_CGuiInterfProp() = default;
qvl_CGuiInterfProp::~qvl_CGuiInterfProp() = default;

const char* qvl_CGuiInterfProp::RttiTypeName() const { return "qvl_CGuiInterfProp"; }

void* qvl_CGuiInterfProp::RttiCast(const char* typeName) {
    if (!typeName) return nullptr;
    if (std::strcmp(typeName, "qvl_CGuiInterfProp") == 0) return this;
    if (std::strcmp(typeName, "qvl_CGuiInterfDep") == 0)
        return static_cast<qvl_CGuiInterfDep*>(this);
    return nullptr;
}

namespace {

// Host strings are bytes, UTF-8 by convention only. Bytes that are no UTF-8
// become private-use characters and turn back into the same bytes, so that a
// value shown in a control and written back from it is never lost: a plain
// UTF-8 conversion would make the whole string empty.
const wxMBConvUTF8& BytesConv() {
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

// The character a byte that is no UTF-8 becomes (wxWidgets' own mapping).
constexpr wxUint32 kBytePUA = 0x100000;

// wxWidgets reads a four-byte form past U+10FFFF, and the three bytes of a
// surrogate, as one character, which no control can show: converting it for
// the toolkit asserts and gives nothing, and an edit of the control would
// then lose the value. Such a lead byte is taken as a byte that is no UTF-8,
// as every other one is, and so comes back as the same byte.
bool IsUnshownLead(const unsigned char* p, const unsigned char* end) {
    if (*p < 0xED) return false;
    if (*p == 0xED) return p + 1 < end && p[1] >= 0xA0 && p[1] <= 0xBF;
    if (*p == 0xF4) return p + 1 < end && p[1] >= 0x90;
    return *p >= 0xF5;
}

const unsigned char* FindUnshownLead(const unsigned char* p, const unsigned char* end) {
    for (; p < end; ++p)
        if (IsUnshownLead(p, end)) return p;
    return nullptr;
}

}  // namespace

wxString qvl_GuiInterfWxStrOfEngStr(const qvl_CUtilStr& str) {
    if (str.IsEmpty()) return wxString();
    const auto* text = reinterpret_cast<const unsigned char*>(str.GetText());
    const unsigned char* end = text + str.GetLen();
    const unsigned char* lead = FindUnshownLead(text, end);
    if (!lead) return wxString(str.GetText(), BytesConv(), std::size_t(str.GetLen()));
    // No UTF-8 sequence goes across a lead byte: the parts between them are
    // read as ever.
    wxString shown;
    const unsigned char* from = text;
    for (; lead; lead = FindUnshownLead(from, end)) {
        if (lead > from)
            shown += wxString(reinterpret_cast<const char*>(from), BytesConv(),
                              std::size_t(lead - from));
        shown += wxUniChar(kBytePUA + *lead);
        from = lead + 1;
    }
    if (from < end)
        shown +=
            wxString(reinterpret_cast<const char*>(from), BytesConv(), std::size_t(end - from));
    return shown;
}

qvl_CUtilStr qvl_GuiInterfEngStrOfWxStr(const wxString& str) {
    if (str.empty()) return qvl_CUtilStr();
    const wxScopedCharBuffer bytes = str.mb_str(BytesConv());
    return qvl_CUtilStr(bytes.data(), bytes.length());
}
