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

}  // namespace

wxString qvl_GuiInterfWxStrOfEngStr(const qvl_CUtilStr& str) {
    if (str.IsEmpty()) return wxString();
    return wxString(str.GetText(), BytesConv(), std::size_t(str.GetLen()));
}

qvl_CUtilStr qvl_GuiInterfEngStrOfWxStr(const wxString& str) {
    if (str.empty()) return qvl_CUtilStr();
    const wxScopedCharBuffer bytes = str.mb_str(BytesConv());
    return qvl_CUtilStr(bytes.data(), bytes.length());
}
