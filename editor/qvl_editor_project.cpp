/*
 * Loads a project folder into trees, classes and objects, finds them by name through hashed
 * indexes, and writes edited trees back to disk. A load fills a second document in a fixed order
 * (settings, classes, object files, leftovers) and moves it into place at the end, so a failure
 * leaves the current one as it was. Objects share chunks with their file's tree and name the file
 * by index, so an edit reaches the disk once that file is marked changed. Saving and the search
 * for outside changes rest on one content stamp per file.
 */
#include "qvl_editor_project.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "qvl_editor_confine.h"
#include "qvl_editor_file.h"

namespace fs = std::filesystem;

namespace {

// The args are handed on in order, and text refers to them by position: with {"a", "b"}, [1]
// stands for "a" and [2] for "b". The values vector has to live until the report call returns,
// because the call gets a bare pointer into it.
void Report(qvl_CUtilMsgHandler* handler, const char* id, const char* text,
            const qvl_CUtilStr& context, std::initializer_list<std::string> args = {}) {
    std::vector<qvl_CUtilStr> values;
    for (const std::string& a : args) values.emplace_back(a.c_str(), a.size());
    qvl_UtilMsgReport(handler, id, text, context, values.data(), int(values.size()));
}

// Copies by length and not up to a zero byte, so the result has as many bytes as s says it has.
std::string Std(const qvl_CUtilStr& s) { return std::string(s.GetText(), std::size_t(s.GetLen())); }

// Counts the reports of a read and passes each on to next (when given): a
// save tells by it whether the writer's text reads as the tree it came from,
// a load whether a file was read whole. The first report is kept.
class qvl_CEditorCountingHandler : public qvl_CUtilMsgHandler {
public:
    explicit qvl_CEditorCountingHandler(qvl_CUtilMsgHandler* next = nullptr) : m_next(next) {}
    void MsgReport(const qvl_CUtilMsg& msg) override {
        // The count goes up before the message is passed on, and the copy in first is taken once,
        // so faults that follow from the first one do not replace it.
        if (count++ == 0) first = msg;
        if (m_next) m_next->MsgReport(msg);
    }
    int count = 0;
    qvl_CUtilMsg first;

private:
    qvl_CUtilMsgHandler* m_next;
};

// Compares field by field at equal positions, so the same fields in another order count as a
// difference. Save uses it to hold the text just written against the tree in memory.
bool SameChunk(const qvl_CUtilSnkChunk* a, const qvl_CUtilSnkChunk* b) {
    if (a->FieldCount() != b->FieldCount()) return false;
    for (int32_t i = 0; i < a->FieldCount(); ++i)
        if (!qvl_CUtilSnkWork::IsFieldEqual(a->FieldAt(i), b->FieldAt(i))) return false;
    return true;
}

// Searches depth first and fills chain on the way back out, which puts the innermost field first.
// For a match in field c inside b inside a, the calls return in the order c, b, a and chain
// becomes {c, b, a}. A search that finds nothing leaves chain untouched, so a caller can try
// several chunks with the same vector.
bool LocateIn(const qvl_CUtilSnkChunk* chunk, const qvl_CUtilStr& info,
              std::vector<std::string>& chain) {
    for (int32_t i = 0; i < chunk->FieldCount(); ++i) {
        const qvl_CUtilSnkField* field = chunk->FieldAt(i);
        bool found = field->m_info == info;
        for (int32_t c = 0; !found && c < field->m_chunks.GetCount(); ++c) {
            // A chunk's own info counts as a match too; the innermost entry of chain is then the
            // field that holds this chunk.
            const qvl_CUtilSnkChunk* sub = field->ChunkAt(c);
            found = sub && (sub->m_info == info || LocateIn(sub, info, chain));
        }
        if (!found) continue;
        chain.push_back(Std(field->m_info));
        return true;
    }
    return false;
}

// Shifting by 20 turns MiB into bytes: 256 << 20 is 268435456. The build stops if one of the two
// constants is changed without the other.
static_assert(std::uint64_t(qvl_CEditorProject::kDefaultMaxFileMiB) << 20 ==
                  qvl_kEditorMaxFileBytes,
              "one default size limit for the files the editor reads");

// Reads path whole into text as rules allow. False with the reason in error;
// refused tells that the file was not opened at all for where or what it is.
bool ReadUnderRules(const std::string& path, const qvl_CEditorReadRules& rules, std::string& text,
                    std::string& error, bool& refused) {
    refused = false;
    // An empty root means that no folder confines the read; the size limit still applies.
    if (rules.root.empty()) return qvl_EditorReadWholeFile(path, text, error, rules.maxBytes);
    const qvl_CEditorConfined confined = qvl_EditorConfine(rules.root, path);
    if (confined.why) {
        refused = true;
        error = confined.why;
        return false;
    }
    // A missing file is still handed to the reader, so that the error text comes from the failed
    // open and the caller reports it as unreadable, not as refused.
    if (!confined.exists) return qvl_EditorReadWholeFile(path, text, error, rules.maxBytes);
    // The file's own place, with no link left to follow: a link put there
    // since the check is refused by the open.
    return qvl_EditorReadWholeFile(confined.real, text, error, rules.maxBytes, false);
}

}  // namespace

// The table keeps its size, so filling it again after a clear needs no growth up to the old number
// of names.
void qvl_CEditorNameIndex::Clear() noexcept {
    std::fill(m_slots.begin(), m_slots.end(), 0);
    m_used = 0;
}

void qvl_CEditorNameIndex::Reserve(std::size_t count) {
    // Doubling from 16 keeps the slot count a power of two, which the masks rely on, and stops
    // once half the slots cover count. For count 20 it goes 16, 32, 64, since 64 / 2 = 32 is the
    // first half that is enough. The table does not shrink here.
    std::size_t slots = m_slots.empty() ? 16 : m_slots.size();
    while (slots / 2 < count) slots *= 2;
    if (slots > m_slots.size()) Grow(slots);
}

// A slot's place comes from its tag alone, so that the entries can move to
// a larger table without their names being hashed again.
void qvl_CEditorNameIndex::Grow(std::size_t slots) {
    std::vector<std::uint64_t> old(slots, 0);
    old.swap(m_slots);
    // With a power of two of slots, slots - 1 has all its low bits set, so "& mask" gives the
    // remainder: for 16 slots, tag 0x25 lands in slot 5.
    const std::size_t mask = slots - 1;
    for (const std::uint64_t slot : old) {
        if (slot == 0) continue;
        // No names are compared while moving, because the entries of the old table already stand
        // for different names; the first free slot from the home place on will do.
        std::size_t pos = std::size_t(slot >> 32) & mask;
        while (m_slots[pos] != 0) pos = (pos + 1) & mask;
        m_slots[pos] = slot;
    }
}

void qvl_CEditorNameIndex::Prefetch(std::size_t hash) const noexcept {
    // An unused table has no slots, and size() - 1 would wrap around. The place computed below
    // must stay the same as the first one Insert and Find look at, or the wrong cache line is
    // fetched.
    if (m_slots.empty()) return;
    __builtin_prefetch(&m_slots[std::size_t(TagOf(hash)) & (m_slots.size() - 1)]);
}

bool qvl_CEditorNameIndex::Insert(std::size_t hash, const std::string& name, std::size_t index,
                                  const std::vector<qvl_CEditorObject>& objects) {
    // Growth comes before the search, since it moves entries and changes the mask. With 8 names in
    // 16 slots, (8 + 1) * 2 = 18 exceeds 16, so the table goes to 32 first. The half that stays
    // empty is also what ends the probing loops here and in Find.
    if ((m_used + 1) * 2 > m_slots.size()) Reserve(m_used + 1);
    const std::uint64_t tag = TagOf(hash);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t pos = std::size_t(tag) & mask;; pos = (pos + 1) & mask) {
        const std::uint64_t slot = m_slots[pos];
        if (slot == 0) {
            // Tag 5 with index 2 is stored as 0x0000000500000003. The plus one keeps the entry for
            // index 0 with tag 0 from looking like an empty slot. The index plus one has to fit in
            // 32 bits, or it would spill into the tag.
            m_slots[pos] = tag << 32 | std::uint64_t(index + 1);
            ++m_used;
            return true;
        }
        // The tag is compared first, so a name in objects is read just when the upper hash halves
        // agree; different names can share a tag, so the name decides. Each stored index must
        // already be valid in objects, which holds because AddObjects appends an object right
        // after entering it.
        if (slot >> 32 == tag && objects[std::size_t(slot & 0xffffffffu) - 1].name == name)
            return false;
    }
}

int qvl_CEditorNameIndex::Find(std::string_view name,
                               const std::vector<qvl_CEditorObject>& objects) const {
    // This also covers a table without slots, for which the mask below would be meaningless.
    if (m_used == 0) return -1;
    const std::uint64_t tag = TagOf(HashOf(name));
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t pos = std::size_t(tag) & mask;; pos = (pos + 1) & mask) {
        const std::uint64_t slot = m_slots[pos];
        // An empty slot ends the search: entries are not removed one by one, so a name that had
        // been entered would have been met before the gap.
        if (slot == 0) return -1;
        const std::size_t index = std::size_t(slot & 0xffffffffu) - 1;
        if (slot >> 32 == tag && objects[index].name == name) return int(index);
    }
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_EditorReadDataFile(qvl_CUtilMsgHandler* handler,
                                                       const std::string& path,
                                                       const std::string& source,
                                                       const qvl_CEditorReadRules& rules,
                                                       qvl_CEditorReadState* state) {
    // The time before the bytes: a change made while they are read shows in them.
    const int64_t mtime = qvl_EditorModTimeNs(path);
    std::string text, error;
    bool refused = false;
    if (!ReadUnderRules(path, rules, text, error, refused)) {
        // Both cases give null to the caller; the two message ids let the user tell a file the
        // rules turned down from one that failed to open or read.
        if (refused)
            Report(handler, "editor/project.file_refused", "The file is not read: [1].",
                   qvl_CUtilStr(source.c_str()), {error});
        else
            Report(handler, "editor/project.unreadable", "The file cannot be read: [1].",
                   qvl_CUtilStr(source.c_str()), {error});
        return {};
    }
    // The reader's messages still reach handler through the counter, so counting takes nothing
    // away from what the user sees.
    qvl_CEditorCountingHandler reports(handler);
    qvl_CUtilPtr<qvl_CUtilSnkChunk> root = qvl_CUtilSnkText::ReadText(
        &reports, qvl_CUtilStr(source.c_str()), text.data(), text.size());
    if (state) {
        state->stamp = qvl_EditorStampOfBytes(text, mtime);
        // One report of whatever kind makes the read incomplete. The tree is returned all the
        // same, and ReadObjectTree turns this into the damaged mark that keeps Save from writing
        // the file.
        state->complete = reports.count == 0;
        if (!state->complete) {
            // A report without a place of its own falls back to the file's name, so faultPlace
            // still points at the file.
            state->faultPlace =
                reports.first.m_infos.GetCount() > 0 ? Std(reports.first.m_infos.RefAt(0)) : source;
            state->faultText = Std(qvl_UtilMsgRender(reports.first));
        }
    }
    return root;
}

bool qvl_CEditorProject::CheckFolder(const std::string& dir, std::string& error) {
    std::error_code ec;
    // The error_code forms are used so that a failing lookup gives false instead of throwing. The
    // second lookup merely chooses the wording: something that exists but is no folder, or nothing
    // there.
    if (!fs::is_directory(dir, ec)) {
        error = "the project folder \"" + dir + "\" " +
                (fs::exists(dir, ec) ? "is no folder" : "does not exist");
        return false;
    }
    const qvl_CEditorConfined classFile = qvl_EditorConfine(dir, dir + "/" + kClassFile);
    // Existence is asked first, so that a missing class file is called missing and not refused.
    if (!classFile.exists) {
        error = "the project folder \"" + dir + "\" has no class file " + kClassFile;
        return false;
    }
    if (classFile.why) {
        error = "the class file " + std::string(kClassFile) + " of the project folder \"" + dir +
                "\" is not read: " + classFile.why;
        return false;
    }
    return true;
}

bool qvl_CEditorProject::Load(const std::string& dir, qvl_CUtilMsgHandler* handler,
                              std::string& error) {
    if (!CheckFolder(dir, error)) return false;
    std::error_code ec;
    qvl_CEditorProject fresh;
    // The move at the end replaces every member, so the settings given by the owner of this
    // document are copied over first; otherwise a reload would lose the progress callback and the
    // choice about leftovers.
    fresh.m_progress = m_progress;
    fresh.m_keepLeftovers = m_keepLeftovers;
    // The path is made absolute so that a later change of the working directory does not matter.
    // Trailing slashes are cut because "/p/game/" has an empty last component, which would leave
    // GetName with nothing; "/" alone is kept.
    fresh.m_dir = fs::absolute(dir, ec).lexically_normal().string();
    while (fresh.m_dir.size() > 1 && fresh.m_dir.back() == '/') fresh.m_dir.pop_back();
    // The settings first: they give the size limit of the other files.
    fresh.ReadSettings(handler);
    std::string text;
    bool refused = false;
    // Past this point nothing makes the load fail: problems in the classes or object files are
    // reported and the load goes on.
    if (!ReadUnderRules(fresh.m_dir + "/" + kClassFile, fresh.Rules(), text, error, refused)) {
        if (refused) error = std::string("the class file ") + kClassFile + " is not read: " + error;
        return false;
    }
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> classes =
        qvl_CUtilSnkText::ReadText(handler, kClassFile, text.data(), text.size());
    // Swapping with an empty string gives the text's memory back now; clear() would be free to
    // hold it while the object files are read.
    std::string().swap(text);
    // Classes have to come before the objects, because AddObjects looks up each object's class and
    // would otherwise report them all as unknown.
    fresh.ReadClasses(handler, classes.Get());
    fresh.ReadObjectFiles(handler);
    // This needs the file list that ReadObjectFiles has just filled, since leftovers are looked
    // for by the paths in it.
    fresh.RemoveLeftovers(handler);

    *this = std::move(fresh);
    return true;
}

qvl_CEditorReadRules qvl_CEditorProject::Rules() const {
    qvl_CEditorReadRules rules;
    rules.root = m_dir;
    rules.maxBytes = m_maxFileBytes;
    return rules;
}

void qvl_CEditorProject::ReadObjectFiles(qvl_CUtilMsgHandler* handler) {
    const std::string folder = m_dir + "/" + kObjectDir;
    const qvl_CEditorConfined confined = qvl_EditorConfine(m_dir, folder, true);
    if (!confined.exists) return;  // a project without objects
    if (confined.why) {
        Report(handler, "editor/project.file_refused", "The folder is not read: [1].",
               qvl_CUtilStr(kObjectDir), {confined.why});
        return;
    }
    // Every file named *.qvl is read or said to be refused: one that is no
    // plain file or leads elsewhere is never skipped in silence.
    std::error_code ec;
    std::vector<fs::path> objectFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".qvl") objectFiles.push_back(entry.path());
    // Directory order is not specified. Sorting fixes the order of files and objects, and with it
    // which object counts as the first when two files use the same name.
    std::sort(objectFiles.begin(), objectFiles.end());
    for (std::size_t i = 0; i < objectFiles.size(); ++i) {
        // A file that cannot be read is reported and gets no entry in m_files, but it still counts
        // as dealt with, so the progress reaches the total.
        ReadObjectFile(handler, objectFiles[i].string());
        if (m_progress) m_progress(i + 1, objectFiles.size());
    }
}

bool qvl_CEditorProject::Reload(qvl_CUtilMsgHandler* handler, std::string& error) {
    // A copy, because Load takes dir by reference and replaces m_dir, which that reference would
    // otherwise name.
    const std::string dir = m_dir;
    return Load(dir, handler, error);
}

void qvl_CEditorProject::ReadSettings(qvl_CUtilMsgHandler* handler) {
    std::error_code ec;
    const fs::path path = fs::path(m_dir) / kSettingsFile;
    // The settings are optional: without the file the member defaults stand, without a report.
    if (!fs::exists(path, ec)) return;
    // The settings file itself is held to the default limit.
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> root =
        qvl_EditorReadDataFile(handler, path.string(), kSettingsFile, Rules());
    if (!root) return;
    qvl_CUtilSnkExtract extract;
    extract.Assign(handler, root.Get());
    qvl_CUtilStr extInfo;
    qvl_CUtilStr ext;
    extract.ExtractStr(ext, extInfo, "resource_ext", false, "qvl");
    const int32_t maxMiB = extract.ExtractInt("max_file_mib", false, kDefaultMaxFileMiB);
    extract.CheckForUnknown();
    // The limit is widened to 64 bits before the shift: 4096 MiB gives 4294967296 bytes, which 32
    // bits cannot hold. A value below 1 leaves the default in place, and the extension is still
    // looked at.
    if (maxMiB >= 1) {
        m_maxFileBytes = std::uint64_t(maxMiB) << 20;
    } else {
        // The report points at the field itself when it can be found, else at the file's root.
        const qvl_CUtilSnkField* field = root->FindField("max_file_mib");
        Report(handler, "editor/project.bad_file_limit",
               "The file size limit max_file_mib must be at least 1 (MiB); the default of 256 is "
               "used.",
               field ? field->m_info : root->m_info);
    }
    const std::string value = Std(ext);
    // The extension becomes part of file names: letters, digits and '_' only.
    const bool plain = std::all_of(value.begin(), value.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!plain) {
        Report(handler, "editor/project.bad_extension",
               "The resource extension \"[1]\" may hold only letters, digits and '_'; \"qvl\" is "
               "used.",
               extInfo, {value});
        return;
    }
    m_resourceExt = value;
}

void qvl_CEditorProject::ReadClasses(qvl_CUtilMsgHandler* handler, qvl_CUtilSnkChunk* root) {
    for (int32_t i = 0; i < root->FieldCount(); ++i) {
        const qvl_CUtilSnkField* field = root->FieldAt(i);
        const std::string name = Std(field->m_name);
        if (field->m_chunks.GetCount() != 1 || field->m_strs.GetCount() != 0) {
            Report(handler, "editor/project.bad_class",
                   "The class \"[1]\" must hold exactly one chunk of descriptions; it is left out.",
                   field->m_info, {name});
            continue;
        }
        // The index entered is the place the class gets from the push_back below, so nothing
        // between the two may skip the class. A badly shaped class was passed over before this and
        // does not use up its name.
        if (!m_classIndex.emplace(name, m_classes.size()).second) {
            Report(handler, "editor/project.duplicate_class",
                   "The class \"[1]\" is described twice; the first description is used.",
                   field->m_info, {name});
            continue;
        }
        // A faulty description costs the class just that description; the others are kept in their
        // order.
        qvl_CEditorClass cls;
        cls.name = name;
        const qvl_CUtilSnkChunk* body = field->ChunkAt(0);
        for (int32_t d = 0; d < body->FieldCount(); ++d) {
            const qvl_CUtilSnkField* desc = body->FieldAt(d);
            if (desc->m_chunks.GetCount() != 1 || desc->m_strs.GetCount() != 0) {
                Report(handler, "editor/project.bad_description",
                       "The description \"[1]\" of class \"[2]\" must be exactly one chunk; it is "
                       "left out.",
                       desc->m_info, {Std(desc->m_name), name});
                continue;
            }
            cls.descs.push_back(
                {Std(desc->m_name), qvl_CUtilPtr<qvl_CUtilSnkChunk>(desc->ChunkAt(0))});
        }
        m_classes.push_back(std::move(cls));
    }
}

void qvl_CEditorProject::ReadObjectFile(qvl_CUtilMsgHandler* handler, const std::string& path) {
    qvl_CEditorObjectFile file;
    file.path = path;
    // With m_dir "/p" the file "/p/objects/a.qvl" becomes "objects/a.qvl". The relation is worked
    // out from the text of the paths, which is why Load brings m_dir into normal form.
    file.relName = fs::path(path).lexically_relative(m_dir).string();
    if (!ReadObjectTree(handler, file)) return;
    m_files.push_back(std::move(file));
    // The file goes into m_files first, because AddObjects reaches the tree by index and stores
    // that index in each object.
    AddObjects(handler, m_files.size() - 1);
}

// Reads file.path into file: its tree, its stamp and whether it read whole.
// A damaged file keeps what was read, so that its objects can be seen.
bool qvl_CEditorProject::ReadObjectTree(qvl_CUtilMsgHandler* handler, qvl_CEditorObjectFile& file) {
    qvl_CEditorReadState state;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> root =
        qvl_EditorReadDataFile(handler, file.path, file.relName, Rules(), &state);
    if (!root) return false;
    file.root = root;
    file.stamp = state.stamp;
    file.changed = false;
    file.overwriteUnreadable = false;
    file.damaged = !state.complete;
    file.damagePlace = state.faultPlace;
    file.damageText = state.faultText;
    return true;
}

bool qvl_CEditorProject::ReloadFile(std::size_t fileIndex, qvl_CUtilMsgHandler* handler,
                                    std::string& error) {
    if (fileIndex >= m_files.size()) {
        error = "there is no such file";
        return false;
    }
    // The read goes into a separate entry, so a failure leaves the old tree and its edits in
    // place. A file that reads with faults still replaces the old one, marked as damaged.
    qvl_CEditorObjectFile fresh;
    fresh.path = m_files[fileIndex].path;
    fresh.relName = m_files[fileIndex].relName;
    if (!ReadObjectTree(handler, fresh)) {
        error = "the file \"" + fresh.relName + "\" cannot be read (the messages say why)";
        return false;
    }
    m_files[fileIndex] = std::move(fresh);
    // The objects are listed in file order: listed again, with the new tree's
    // objects in their file's place. Only that file's problems are new.
    qvl_CUtilMsgHandlerNull known;
    // The list and the index are emptied together, because index entries are positions in the
    // list. Edits in the other files survive, as they live in the trees. Object indexes held from
    // before may now name other objects, and chunks of the reloaded file are no longer part of its
    // tree.
    m_objects.clear();
    m_objectIndex.Clear();
    for (std::size_t i = 0; i < m_files.size(); ++i)
        AddObjects(i == fileIndex ? handler : &known, i);
    return true;
}

void qvl_CEditorProject::RemoveLeftovers(qvl_CUtilMsgHandler* handler) const {
    std::vector<std::string> paths;
    for (const qvl_CEditorObjectFile& file : m_files) paths.push_back(file.path);
    for (const std::string& removed : qvl_EditorRemoveLeftoverTemps(paths, !m_keepLeftovers)) {
        // The report names the object file the leftover belonged to.
        const std::string name = fs::path(removed).filename().string();
        std::string context = fs::path(removed).lexically_relative(m_dir).string();
        for (const qvl_CEditorObjectFile& file : m_files) {
            // For "a.qvl" the head is ".a.qvl.saving."; rfind from position 0 tests whether the
            // name starts with it. Without a match the context stays the leftover's own relative
            // path.
            const std::string head = "." + fs::path(file.path).filename().string() + ".saving.";
            if (name.rfind(head, 0) == 0) context = file.relName;
        }
        if (m_keepLeftovers) {
            Report(handler, "editor/project.leftover_found",
                   "The temporary file \"[1]\" of an earlier save that did not finish is left "
                   "where it is; the editor removes it when it opens the project.",
                   qvl_CUtilStr(context.c_str()), {removed});
            continue;
        }
        Report(handler, "editor/project.leftover_removed",
               "The temporary file \"[1]\" of an earlier save that did not finish was removed; "
               "the file itself is as that save found it.",
               qvl_CUtilStr(context.c_str()), {removed});
    }
}

// Whether the file on disk is still what was read or last written; else
// change says how it differs.
bool qvl_CEditorProject::DiskStillAsRead(const qvl_CEditorObjectFile& file,
                                         DiskChange& change) const {
    // A file that is gone holds nothing a write could lose: the save makes it again.
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // there and goes on to the next check.
    if (!fs::exists(fs::symlink_status(file.path, ec))) return true;
    std::string error;
    // Never read to compare where the save would not write: it refuses that file itself.
    if (!qvl_EditorMayWrite(m_dir, file.path, error)) return true;
    change.readable = qvl_EditorStampOf(file.path, change.now, error, Rules().maxBytes);
    if (!change.readable) {
        // The user's consent counts just while the file cannot be read. Once it can, its bytes are
        // compared as usual.
        if (file.overwriteUnreadable) return true;
        change.why = "it cannot be read now to compare it with what was read (" + error + ")";
        return false;
    }
    // The bytes decide, not the time: a file saved again with the same content is no change. Sizes
    // may be equal in the message below when the content alone differs.
    if (change.now.SameBytes(file.stamp)) return true;
    change.why = "it was changed on disk since the editor read it (" +
                 std::to_string(file.stamp.size) + " bytes then, " +
                 std::to_string(change.now.size) + " bytes now)";
    return false;
}

std::vector<qvl_CEditorProject::DiskChange> qvl_CEditorProject::FindChangedOnDisk() const {
    std::vector<DiskChange> changes;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const qvl_CEditorObjectFile& file = m_files[i];
        // Unchanged and damaged files are passed over because Save would not write them, so there
        // is nothing to ask the user about.
        if (!file.changed || file.damaged) continue;
        DiskChange change;
        change.file = i;
        if (!DiskStillAsRead(file, change)) changes.push_back(change);
    }
    return changes;
}

void qvl_CEditorProject::AcceptDiskVersion(const DiskChange& change) {
    if (change.file >= m_files.size()) return;
    qvl_CEditorObjectFile& file = m_files[change.file];
    // Nothing is written here. The accepted content becomes the new base of comparison, so the
    // next Save finds the disk as expected, while bytes that change again after this differ from
    // the stamp and stop it.
    if (change.readable)
        file.stamp = change.now;
    else
        file.overwriteUnreadable = true;
}

void qvl_CEditorProject::ReserveObjects(std::size_t more) {
    const std::size_t needed = m_objects.size() + more;
    // At least twice the room each time, as the vector itself would grow: the
    // index is then sized for the whole file before the first insert.
    if (needed > m_objects.capacity())
        m_objects.reserve(std::max(needed, 2 * m_objects.capacity()));
    m_objectIndex.Reserve(m_objects.capacity());
}

void qvl_CEditorProject::AddObjects(qvl_CUtilMsgHandler* handler, std::size_t fileIndex) {
    qvl_CUtilSnkChunk* root = m_files[fileIndex].root.Get();
    const int32_t count = root->FieldCount();
    ReserveObjects(std::size_t(count));
    // Every name's slot is fetched before the first insert: the inserts then
    // find their slots in the caches instead of waiting for each in turn.
    std::vector<std::size_t> hashes(std::size_t(count), 0);
    for (int32_t i = 0; i < count; ++i) {
        const qvl_CUtilSnkField* field = root->FieldAt(i);
        // A field without strings keeps hash 0. That value is not used, because the second loop
        // leaves such a field out before it comes to Insert.
        if (field->m_strs.GetCount() < 1) continue;
        const qvl_CUtilStr& name = field->m_strs.RefAt(0);
        hashes[std::size_t(i)] =
            qvl_CEditorNameIndex::HashOf({name.GetText(), std::size_t(name.GetLen())});
        m_objectIndex.Prefetch(hashes[std::size_t(i)]);
    }
    for (int32_t i = 0; i < count; ++i) {
        qvl_CUtilSnkField* field = root->FieldAt(i);
        // Leaving a field out here, or in the checks below, affects just the object list. The
        // field stays in the tree, so a save of the file writes it back.
        if (field->m_name != "object") {
            Report(handler, "editor/project.not_an_object",
                   "The field \"[1]\" is no object; it is kept as it is.", field->m_info,
                   {Std(field->m_name)});
            continue;
        }
        if (field->m_strs.GetCount() != 2 || field->m_chunks.GetCount() > 1) {
            Report(handler, "editor/project.bad_object",
                   "An object holds its name, its class and at most one data chunk; this one is "
                   "left out.",
                   field->m_info);
            continue;
        }
        qvl_CEditorObject object;
        object.name = Std(field->m_strs.RefAt(0));
        object.className = Std(field->m_strs.RefAt(1));
        object.file = fileIndex;
        object.info = field->m_info;
        if (object.name.empty()) {
            Report(handler, "editor/project.unnamed_object",
                   "An object has an empty name; it is left out.", field->m_info);
            continue;
        }
        // The index passed is the place the object takes at the push_back below, so no way out may
        // come between the two. A second object of the same name is still listed and can be edited
        // by index; FindObject gives the first.
        if (!m_objectIndex.Insert(hashes[std::size_t(i)], object.name, m_objects.size(), m_objects))
            Report(handler, "editor/project.duplicate_object",
                   "The object name \"[1]\" is used twice; references find the first.",
                   field->m_info, {object.name});
        // An unknown class is reported and no more: the object stays in the list, and FindClass
        // gives null for it.
        if (!FindClass(object.className))
            Report(
                handler, "editor/project.unknown_class",
                "The object \"[1]\" has the class \"[2]\", which the class file does not describe.",
                field->m_info, {object.name, object.className});
        // An object written without data gets a chunk now, so edits have a place.
        if (field->m_chunks.GetCount() == 0) {
            // This changes the tree without marking the file as changed, so opening a project does
            // not by itself lead to a save.
            qvl_CUtilPtr<qvl_CUtilSnkChunk> data(new qvl_CUtilSnkChunk(field->m_info));
            field->AddChunk(data.Get());
        }
        object.chunk = field->ChunkAt(0);
        m_objects.push_back(std::move(object));
    }
}

qvl_CEditorProject::SaveResult qvl_CEditorProject::Save(qvl_CUtilMsgHandler* handler) {
    SaveResult result;
    RemoveLeftovers(handler);
    // Counted before the loop, since a successful write clears the file's mark and a later count
    // would shrink. With 3 changed files the progress runs 1 of 3, 2 of 3, 3 of 3, failures
    // included.
    const std::size_t toSave = std::size_t(
        std::count_if(m_files.begin(), m_files.end(), [](const auto& f) { return f.changed; }));
    std::size_t dealtWith = 0;
    for (qvl_CEditorObjectFile& file : m_files) {
        if (!file.changed) continue;
        // Told on every way out of this file's turn, written or not.
        struct Told {
            const Progress& progress;
            std::size_t& done;
            std::size_t total;
            ~Told() {
                if (progress) progress(++done, total);
            }
        } told{m_progress, dealtWith, toSave};
        const qvl_CUtilStr context(file.relName.c_str());
        // What was read stops at the fault: written, it would cut the file there.
        if (file.damaged) {
            Report(handler, "editor/project.damaged_not_saved",
                   "The file is not saved: it could not be read whole ([1]), and writing what was "
                   "read "
                   "would lose the rest of it. Mend the file by hand and read the project again.",
                   context, {file.damageText});
            ++result.failed;
            ++result.damaged;
            continue;
        }
        const qvl_CUtilStr text = qvl_CUtilSnkText::Write(file.root.Get());
        // The text must read back as the tree: a writer fault never reaches the disk.
        qvl_CEditorCountingHandler check;
        // The check reads with no further handler: what it finds is a matter of the writer, and
        // the user gets the one mismatch report below instead.
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> back =
            qvl_CUtilSnkText::ReadText(&check, context, text.GetText(), std::size_t(text.GetLen()));
        if (check.count != 0 || !SameChunk(back.Get(), file.root.Get())) {
            Report(handler, "editor/project.write_mismatch",
                   "The file is not saved: its text would not read back as the data.", context);
            ++result.failed;
            continue;
        }
        // A file that now leads out of the folder, or is no plain file, is
        // neither compared nor written.
        std::string error;
        if (!qvl_EditorMayWrite(m_dir, file.path, error)) {
            Report(handler, "editor/project.save_failed", "The file is not saved: [1].", context,
                   {error});
            ++result.failed;
            continue;
        }
        // Checked last, right before the write: someone else's change is never overwritten.
        DiskChange change;
        if (!DiskStillAsRead(file, change)) {
            Report(handler, "editor/project.changed_on_disk",
                   "The file is not saved: [1]; your edits to its objects are kept unsaved.",
                   context, {change.why});
            ++result.failed;
            ++result.changedOnDisk;
            continue;
        }
        const std::string bytes = Std(text);
        // On failure the file keeps its changed mark and its old stamp, so the next Save tries it
        // again.
        if (!qvl_EditorWriteFileAtomic(file.path, bytes, error)) {
            Report(handler, "editor/project.save_failed", "The file is not saved: [1].", context,
                   {error});
            ++result.failed;
            continue;
        }
        // The stamp is taken from the bytes written, with the file's new time. Without it the next
        // save would take the editor's own write for someone else's change.
        file.stamp = qvl_EditorStampOfBytes(bytes, qvl_EditorModTimeNs(file.path));
        // Consent to overwrite holds for one successful write; a file that becomes unreadable
        // later has to be accepted again.
        file.overwriteUnreadable = false;
        file.changed = false;
        ++result.written;
    }
    return result;
}

std::string qvl_CEditorProject::GetName() const { return fs::path(m_dir).filename().string(); }

int qvl_CEditorProject::FindObject(const std::string& name) const {
    return m_objectIndex.Find(name, m_objects);
}

const qvl_CEditorClass* qvl_CEditorProject::FindClass(const std::string& name) const {
    const auto found = m_classIndex.find(name);
    // The pointer leads into m_classes and is good until a load replaces the document.
    return found == m_classIndex.end() ? nullptr : &m_classes[found->second];
}

void qvl_CEditorProject::MarkChanged(std::size_t objectIndex) {
    // An index past the end is ignored. The mark is on the file, so one edited object causes all
    // objects of that file to be written.
    if (objectIndex < m_objects.size()) m_files[m_objects[objectIndex].file].changed = true;
}

void qvl_CEditorProject::SetFileChanged(std::size_t fileIndex, bool changed) {
    if (fileIndex < m_files.size()) m_files[fileIndex].changed = changed;
}

bool qvl_CEditorProject::IsChanged() const {
    return std::any_of(m_files.begin(), m_files.end(),
                       [](const qvl_CEditorObjectFile& f) { return f.changed; });
}

qvl_CEditorProject::InfoPlace qvl_CEditorProject::LocateInfo(const std::string& info) const {
    InfoPlace place;
    // An empty info would match whatever has no place of its own, so it is answered with "none" at
    // once.
    if (info.empty()) return place;
    const qvl_CUtilStr wanted(info.c_str(), info.size());
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        const qvl_CEditorObject& object = m_objects[i];
        // The object's own field and its chunk are compared first; a match there leaves enclosing
        // empty. Otherwise LocateIn fills it, and since a failed search adds nothing, the result
        // holds fields of the matching object alone.
        if (object.info == wanted || object.chunk->m_info == wanted ||
            LocateIn(object.chunk.Get(), wanted, place.enclosing)) {
            place.object = int(i);
            return place;
        }
    }
    return place;
}
