/*
 * Gives the components their surroundings: message reporting, display texts, help, a clipboard and
 * the way from resource names to files. Reports made here go through the same handler the
 * components are given, and end in the sink or, without one, on standard error. Both resource
 * lookups share ResolveResource, which yields paths only after SetProject has set a folder.
 */
#include "qvl_editor_env.h"

#include <cstring>
#include <iostream>

#include <wx/msgdlg.h>

#include "qvl_editor_confine.h"

namespace {

std::string Std(const qvl_CUtilStr& s) { return std::string(s.GetText(), std::size_t(s.GetLen())); }
qvl_CUtilStr Host(const std::string& s) { return qvl_CUtilStr(s.data(), s.size()); }

// The display texts the components ask for, in English.
struct TextEntry {
    const char* key;
    const char* text;
};
constexpr TextEntry kTexts[] = {
    {"dlg_edit_title", "Edit entry"},
    {"dlg_edit_text", "Name of the object:"},
    {"dlg_newname_title", "New entry"},
    {"dlg_newname_text", "Name of the new object:"},
};

// Why a resource name cannot be used as a path below resources/, or null.
const char* WhyRefused(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (name[0] == '/' || name[0] == '\\') return "it is an absolute path";
    if (name.size() > 1 && name[1] == ':') return "it names a drive";
    // The bytes must be unsigned: where char is signed, the bytes of a UTF-8 sequence would be
    // negative and count as below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "it holds a control character";
    std::size_t start = 0;
    // Walks the parts between separators of either kind. For "a/../b" the parts are "a" and then
    // "..", which is refused, while "a..b" is one part and passes. After a trailing separator
    // start equals the size, and the last part is simply empty.
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return "it leaves the project folder";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return nullptr;
}

}  // namespace

qvl_CEditorMsgSink::~qvl_CEditorMsgSink() = default;

qvl_CEditorEnv::qvl_CEditorEnv() : m_handler(*this) {}
qvl_CEditorEnv::~qvl_CEditorEnv() = default;

void qvl_CEditorEnv::SetProject(const std::string& dir, const std::string& ext) {
    m_dir = dir;
    m_ext = ext;
}

void qvl_CEditorEnv::Handler::MsgReport(const qvl_CUtilMsg& msg) {
    // The sink is looked up at each report, so one set later takes over from the next message on.
    // It replaces the output on standard error.
    if (m_env.m_sink) {
        m_env.m_sink->MsgShow(msg);
        return;
    }
    std::cerr << "qvl_editor: " << qvl_UtilMsgRender(msg).GetText();
    // The first info, when there is one, says where the message points.
    if (msg.m_infos.GetCount() > 0 && !msg.m_infos.RefAt(0).IsEmpty())
        std::cerr << " (" << msg.m_infos.RefAt(0).GetText() << ")";
    std::cerr << "\n";
}

qvl_CUtilMsgHandler* qvl_CEditorEnv::EnvGetMsgHandler() { return &m_handler; }

qvl_CUtilStr qvl_CEditorEnv::EnvGetText(qvl_CUtilCoStr, qvl_CUtilCoStr key) {
    for (const TextEntry& entry : kTexts)
        if (std::strcmp(entry.key, key.GetText()) == 0) return entry.text;
    // The key itself is shown, so that a missing text is seen on screen too.
    const std::string shown = std::string("<") + key.GetText() + ">";
    const qvl_CUtilStr args[] = {qvl_CUtilStr(key.GetText())};
    // Nothing remembers the keys already reported, so each request for an unknown key reports
    // again.
    qvl_UtilMsgReport(&m_handler, "editor/env.no_text",
                      "There is no display text for the key \"[1]\".", qvl_CUtilStr(), args, 1);
    return Host(shown);
}

void qvl_CEditorEnv::EnvPrepareHelp(qvl_CUtilStr& helpText, qvl_CUtilStr&) {
    // A text the component supplied is kept; only an empty one is replaced.
    if (helpText.IsEmpty()) helpText = kNoHelp;
}

void qvl_CEditorEnv::EnvShowHelp(wxWindow* parent, const qvl_CUtilStr& helpText,
                                 const qvl_CUtilStr& helpInfo) {
    wxString text = qvl_GuiInterfWxStrOfEngStr(helpText);
    if (!helpInfo.IsEmpty()) text += "\n\n(" + qvl_GuiInterfWxStrOfEngStr(helpInfo) + ")";
    wxMessageDialog dialog(parent, text, "Help", wxOK | wxICON_INFORMATION);
    dialog.ShowModal();
}

void qvl_CEditorEnv::EnvClipClear() { m_clip.clear(); }

void qvl_CEditorEnv::EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) {
    ClipItem item;
    item.str = obj;
    // Strings and chunks share one list in the order they were appended, and this flag tells them
    // apart. An entry with a null object still counts as a string: EnvClipGetStr skips it, and
    // EnvClipGet does not take it for a chunk.
    item.isStr = true;
    m_clip.push_back(std::move(item));
}

void qvl_CEditorEnv::EnvClipAppend(qvl_CUtilSnkChunk* chunk) {
    ClipItem item;
    item.chunk = chunk;
    m_clip.push_back(std::move(item));
}

void qvl_CEditorEnv::EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) {
    for (const ClipItem& item : m_clip)
        if (item.isStr && item.str) strs.InsertBack(item.str->GetStr());
}

void qvl_CEditorEnv::EnvClipGet(qvl_CUtilPtrArrayBase& chunks) {
    for (const ClipItem& item : m_clip)
        if (!item.isStr) chunks.InsertBack(item.chunk.Get());
}

// Only ASCII letters are lowered: a name must find the same file whatever
// the user's locale is. UTF-8 sequences hold no bytes below 0x80, so they
// pass unchanged.
qvl_CUtilStr qvl_CEditorEnv::EnvResNameConv(const qvl_CUtilStr& resName) {
    std::string name = Std(resName);
    // "Textures\Wall" becomes "textures/wall". The lookups below do not convert names themselves.
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c == '\\') c = '/';
    }
    return Host(name);
}

qvl_CUtilStr qvl_CEditorEnv::EnvResFileLookup(const qvl_CUtilStr& convName) {
    return Host(ResolveResource(Std(convName), true));
}

qvl_CUtilStr qvl_CEditorEnv::EnvResFileDefault(const qvl_CUtilStr& resName) {
    return Host(ResolveResource(Std(resName), false));
}

std::string qvl_CEditorEnv::ResolveResource(const std::string& name, bool mustExist) {
    if (const char* why = WhyRefused(name)) {
        Refuse(name, why);
        return std::string();
    }
    if (m_dir.empty()) return std::string();
    // The extension is always added, even to a name that has one: with folder /p and extension
    // png, "a/b" gives /p/resources/a/b.png and "b.png" gives /p/resources/b.png.png.
    const std::string file = m_dir + "/resources/" + name + (m_ext.empty() ? "" : "." + m_ext);
    // The limit is the project folder, not resources/, so a link from there to a plain file
    // elsewhere in the project is accepted.
    const qvl_CEditorConfined confined = qvl_EditorConfine(m_dir, file);
    // Tested before the reason, so a lookup of a missing file answers "" without a report. With
    // mustExist false a missing file goes on, and its path is returned if it stays in the project.
    if (!confined.exists && mustExist) return std::string();
    if (confined.why) {
        Refuse(name, confined.why);
        return std::string();
    }
    // This is the path as built from the name, not the canonical one in confined.real.
    return file;
}

void qvl_CEditorEnv::Refuse(const std::string& name, const char* why) {
    const qvl_CUtilStr args[] = {Host(name), qvl_CUtilStr(why)};
    qvl_UtilMsgReport(&m_handler, "editor/env.resource_refused",
                      "The resource name \"[1]\" is refused: [2].", qvl_CUtilStr("resources"), args,
                      2);
}
