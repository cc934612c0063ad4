#include "qvl_editor_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>
#include <tuple>

#include "qvl_editor_env.h"
#include "qvl_editor_exception.h"
#include "qvl_editor_owner.h"
#include "qvl_editor_project.h"
#include "qvl_module.h"
#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"

namespace fs = std::filesystem;

namespace {

std::string Std(const qvl_CUtilStr& s) { return std::string(s.GetText(), std::size_t(s.GetLen())); }
qvl_CUtilStr Host(const std::string& s) { return qvl_CUtilStr(s.data(), s.size()); }

constexpr const char kDanglingTarget[] = "editor/check.dangling_target";

// A place FILE:LINE:COLUMN taken apart; line and column are 0 when the
// context names no place in its file.
struct Place {
    std::string file;
    long long line = 0;
    long long column = 0;
};

// The number after the last ':' of text, taken off text; false (text as it
// was) when there is none.
bool TakeNumber(std::string& text, long long& number) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    if (digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    number = std::stoll(digits);
    text.erase(colon);
    return true;
}

Place PlaceOf(const std::string& context) {
    Place place;
    std::string file = context;
    long long column = 0, line = 0;
    // File names may hold ':' themselves: the place is read from the end.
    if (TakeNumber(file, column) && TakeNumber(file, line) && line > 0 && column > 0) {
        place.file = file;
        place.line = line;
        place.column = column;
        return place;
    }
    place.file = context;
    return place;
}

// Where a file's reports come: the settings and the class file first, as the
// editor reads them, then every other file by name (the object files in the
// order the editor reads them). Reports about the project as a whole lead.
int FileRank(const std::string& file) {
    if (file.empty()) return 0;
    if (file == qvl_CEditorProject::kSettingsFile) return 1;
    if (file == qvl_CEditorProject::kClassFile) return 2;
    return 3;
}

// Collects every report, in the order made.
class qvl_CEditorCheckSink : public qvl_CEditorMsgSink {
public:
    void MsgShow(const qvl_CUtilMsg& msg) override {
        qvl_CEditorCheckReport report;
        report.id = Std(msg.m_id);
        report.text = Std(qvl_UtilMsgRender(msg));
        if (msg.m_infos.GetCount() > 0) report.context = Std(msg.m_infos.RefAt(0));
        reports.push_back(std::move(report));
    }
    std::vector<qvl_CEditorCheckReport> reports;
};

// Sets up one component from its description as the property panel does,
// without its windows: the supplier's and PropInit's reports are what the
// editor shows for the description.
void InitComponent(qvl_CCompSuppl& suppl, const qvl_CUtilStr& componentTag, qvl_CEditorEnv& env,
                   const qvl_CEditorDesc& desc) {
    try {
        const qvl_CUtilPtr<qvl_CGuiInterfProp> prop = suppl.SupplCreate(
            env.EnvGetMsgHandler(), desc.chunk->m_info, Host(desc.ident), componentTag);
        if (prop) prop->PropInit(&env, desc.chunk.Get());
    } catch (...) {
        qvl_EditorReportException(env.EnvGetMsgHandler(), std::current_exception());
    }
}

// The "field_path" of a description, or "" when it has none that is usable
// (the component has said so).
std::string FieldPathOf(const qvl_CEditorDesc& desc) {
    const qvl_CUtilSnkField* field = desc.chunk->FindField("field_path");
    if (!field || field->m_strs.GetCount() != 1 || field->m_chunks.GetCount() != 0) return {};
    return Std(field->m_strs.RefAt(0));
}

// Reports each target of the object's dispatch table at path that is none
// of names. An empty target is a row without one, as the grid shows it.
void CheckTargets(qvl_CUtilMsgHandler* handler, const qvl_CEditorObject& object,
                  const qvl_CEditorDesc& desc, const std::string& path,
                  const std::set<std::string>& names) {
    qvl_CUtilMsgHandlerNull quiet;  // a missing table is no fault of the check's
    const qvl_CUtilPtr<qvl_CUtilSnkField> table = qvl_CUtilSnkAccessTree::AccessFieldVal(
        &quiet, desc.chunk->m_info, object.chunk.Get(), Host(path), false, false);
    if (!table) return;
    for (int32_t e = 0; e < table->m_chunks.GetCount(); ++e) {
        const qvl_CUtilSnkChunk* entry = table->ChunkAt(e);
        if (!entry) continue;
        for (int32_t f = 0; f < entry->FieldCount(); ++f) {
            const qvl_CUtilSnkField* field = entry->FieldAt(f);
            if (!field || field->m_name != "targets") continue;
            for (int32_t s = 0; s < field->m_strs.GetCount(); ++s) {
                const std::string target = Std(field->m_strs.RefAt(s));
                if (target.empty() || names.count(target)) continue;
                const qvl_CUtilStr args[] = {Host(target), Host(path), Host(object.name)};
                qvl_UtilMsgReport(handler, kDanglingTarget,
                                  "The dispatch target \"[1]\" in \"[2]\" of the object \"[3]\" "
                                  "names no object of the project.",
                                  field->m_info, args, 3);
            }
        }
    }
}

// Every dispatch target the objects hold, against the names the owner
// offers the grid.
void CheckAllTargets(qvl_CUtilMsgHandler* handler, qvl_CEditorProject& project) {
    qvl_CEditorOwner owner(project);
    qvl_CUtilArray<qvl_CUtilStr> refs;
    owner.OwnGetRefList(refs, nullptr, false);
    std::set<std::string> names;
    for (int32_t i = 0; i < refs.GetCount(); ++i) names.insert(Std(refs.RefAt(i)));
    for (std::size_t i = 0; i < project.ObjectCount(); ++i) {
        const qvl_CEditorObject& object = project.ObjectAt(i);
        const qvl_CEditorClass* cls = project.FindClass(object.className);
        if (!cls) continue;  // reported as an unknown class
        for (const qvl_CEditorDesc& desc : cls->descs) {
            if (desc.ident != "prop_dispatch") continue;
            const std::string path = FieldPathOf(desc);
            if (!path.empty()) CheckTargets(handler, object, desc, path, names);
        }
    }
}

// text with each control character written as the data format escapes it,
// so that every report stays one line whatever its names hold.
std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            line += c;
            continue;
        }
        switch (c) {
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\t': line += "\\t"; break;
            default: {
                static const char hex[] = "0123456789abcdef";
                line += "\\u{";
                if (byte >= 0x10) line += hex[byte >> 4];
                line += hex[byte & 0xf];
                line += '}';
            }
        }
    }
    return line;
}

// The project folder as the user gave it, joined with name.
std::string Join(const std::string& projectArg, const std::string& name) {
    if (name.empty()) return projectArg;
    if (name[0] == '/' || projectArg.empty()) return name;
    return projectArg.back() == '/' ? projectArg + name : projectArg + "/" + name;
}

}  // namespace

qvl_EEditorCheckLevel qvl_EditorCheckLevelOf(const std::string& id) {
    static const std::set<std::string> errors = {
        "editor/project.unreadable", "editor/project.file_refused",  "editor/project.unknown_class",
        "comp/suppl.unknown_ident",  "util/snk/extract.missing_key", kDanglingTarget,
    };
    // Every report of the data reader means the file did not read whole.
    const bool damaged = id.rfind("util/snk/text.", 0) == 0;
    return damaged || errors.count(id) ? qvl_EEditorCheckLevel::error
                                       : qvl_EEditorCheckLevel::warning;
}

std::string qvl_EditorCheckLine(const qvl_CEditorCheckReport& report,
                                const std::string& projectArg) {
    const Place place = PlaceOf(report.context);
    const char* level =
        qvl_EditorCheckLevelOf(report.id) == qvl_EEditorCheckLevel::error ? "error" : "warning";
    std::string where = Join(projectArg, place.file);
    std::string text = report.text;
    // The reader's own texts start with the place, which the line says already.
    const std::string lead = report.context + ": ";
    if (!report.context.empty() && text.compare(0, lead.size(), lead) == 0)
        text.erase(0, lead.size());
    // A context that is no file of the project is said in the text instead.
    std::error_code ec;
    if (place.line == 0 && !place.file.empty() && !fs::exists(fs::symlink_status(where, ec))) {
        where = projectArg;
        text += " (" + place.file + ")";
    }
    if (place.line > 0)
        where += ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
    std::string line = where + ": " + level + ": " + text;
    if (!report.id.empty()) line += " [" + report.id + "]";
    return OneLine(line);
}

void qvl_EditorCheckSort(std::vector<qvl_CEditorCheckReport>& reports) {
    auto key = [](const qvl_CEditorCheckReport& r) {
        const Place place = PlaceOf(r.context);
        return std::make_tuple(FileRank(place.file), place.file, place.line, place.column);
    };
    std::stable_sort(reports.begin(), reports.end(),
                     [&](const qvl_CEditorCheckReport& a, const qvl_CEditorCheckReport& b) {
                         return key(a) < key(b);
                     });
}

int qvl_EditorCheckProject(const std::string& projectArg, const std::string& modulePath,
                           std::ostream& out, std::ostream& err) {
    qvl_CEditorCheckSink sink;
    qvl_CEditorEnv env;
    env.SetSink(&sink);
    qvl_CEditorProject project;
    // A check reads and never writes: what a load would remove stays.
    project.SetKeepsLeftovers(true);
    std::string error;
    if (!project.Load(projectArg, env.EnvGetMsgHandler(), error)) {
        err << "qvl_editor: " << error << "\n";
        return 2;
    }
    env.SetProject(project.GetDir(), project.GetResourceExt());
    qvl_CEditorModule module;
    if (!module.Load(modulePath, error)) {
        err << "qvl_editor: " << error << "\n";
        return 2;
    }
    {
        qvl_CUtilPtr<qvl_CCompSuppl> suppl = module.GetCover()->CoverCreateSuppl(
            env.EnvGetMsgHandler(), qvl_CUtilStr("qvl_editor"), nullptr);
        if (!suppl) {
            err << "qvl_editor: the module \"" << modulePath << "\" made no component supplier\n";
            return 2;
        }
        const qvl_CUtilStr componentTag(module.GetComponentTag().c_str());
        // Each description once: the editor reports the same for every
        // object of the class it shows.
        for (std::size_t c = 0; c < project.ClassCount(); ++c)
            for (const qvl_CEditorDesc& desc : project.ClassAt(c).descs)
                InitComponent(*suppl, componentTag, env, desc);
    }
    CheckAllTargets(env.EnvGetMsgHandler(), project);

    qvl_EditorCheckSort(sink.reports);
    bool errors = false;
    for (const qvl_CEditorCheckReport& report : sink.reports) {
        out << qvl_EditorCheckLine(report, projectArg) << "\n";
        errors = errors || qvl_EditorCheckLevelOf(report.id) == qvl_EEditorCheckLevel::error;
    }
    return errors ? 1 : 0;
}
