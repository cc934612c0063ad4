// The editor's document: one project folder of data files.
//
//   PROJECT/classes.qvl   each object class and its property descriptions
//   PROJECT/objects/*.qvl the objects, each with a name, a class and its data
//   PROJECT/resources/    the resource files candidate names come from
//   PROJECT/project.qvl   optional settings ("resource_ext", "max_file_mib")
//
// The document owns the trees read from the files. An object's data chunk is
// the chunk value of its "object" field inside its file's tree, so edits made
// to it are what the file's next save writes.
//
// Every file read or written must be a plain file inside the project folder
// (links followed); anything else is reported and left alone.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qvl_editor_file.h"
#include "quorvel/util_msg.h"
#include "quorvel/util_snk.h"

// One property description of a class: the component ident and its keys.
struct qvl_CEditorDesc {
    std::string ident;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk;
};

struct qvl_CEditorClass {
    std::string name;
    std::vector<qvl_CEditorDesc> descs;  // in the order the class file gives them
};

struct qvl_CEditorObject {
    std::string name;
    std::string className;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk;  // the data the components edit
    std::size_t file = 0;                   // index into the document's files
    qvl_CUtilStr info;                      // where its "object" field stands
};

// The objects' names to the index of the first object of each name. Open
// addressing, one 64-bit slot an entry: the name's hash in the upper half,
// the object's index plus one in the lower (0: empty). The names themselves
// are compared through the objects, so no name is kept twice and no entry is
// an allocation of its own: a load of a million objects would otherwise miss
// the caches on a bucket and on every node of its chain for each insert.
class qvl_CEditorNameIndex {
public:
    static std::size_t HashOf(std::string_view name) noexcept {
        return std::hash<std::string_view>()(name);
    }
    void Clear() noexcept;
    // Room for count names without growing, so that slots can be fetched ahead.
    void Reserve(std::size_t count);
    // Brings the slot where hash is looked for into the caches.
    void Prefetch(std::size_t hash) const noexcept;
    // Enters index (the object about to be added to objects) under name,
    // whose hash is hash, unless an object of objects has that name already;
    // false then, and the earlier one stays.
    bool Insert(std::size_t hash, const std::string& name, std::size_t index,
                const std::vector<qvl_CEditorObject>& objects);
    // The first object of that name, or -1.
    int Find(std::string_view name, const std::vector<qvl_CEditorObject>& objects) const;

private:
    static std::uint64_t TagOf(std::size_t hash) noexcept { return std::uint64_t(hash) >> 32; }
    void Grow(std::size_t slots);

    std::vector<std::uint64_t> m_slots;  // a power of two of them, at most half in use
    std::size_t m_used = 0;
};

struct qvl_CEditorObjectFile {
    std::string path;     // absolute
    std::string relName;  // relative to the project folder, used in infos
    qvl_CUtilPtr<qvl_CUtilSnkChunk> root;
    bool changed = false;
    // The file as it was read or last written: a save checks the disk against it.
    qvl_CEditorFileStamp stamp;
    // The user chose to overwrite the file although it cannot be read now.
    bool overwriteUnreadable = false;
    // The reader stopped at a fault: root holds only what came before it, so
    // the file is never written from it. damagePlace is the report's place
    // (FILE:LINE:COLUMN), damageText the report.
    bool damaged = false;
    std::string damagePlace;
    std::string damageText;
};

struct qvl_CEditorReadRules;

class qvl_CEditorProject {
public:
    static constexpr const char* kClassFile = "classes.qvl";
    static constexpr const char* kSettingsFile = "project.qvl";
    static constexpr const char* kObjectDir = "objects";
    static constexpr const char* kResourceDir = "resources";

    // Whether dir is a folder with a class file that is a plain file inside it;
    // false with a sentence in error.
    static bool CheckFolder(const std::string& dir, std::string& error);
    // Told after each object file a load or a save has dealt with: how many
    // of how many. The window shows progress with it; it must not touch the
    // document.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    // With keep, a load leaves the temporary files of a killed save where
    // they are and only reports them (the project check writes nothing).
    void SetKeepsLeftovers(bool keep) noexcept { m_keepLeftovers = keep; }

    // Reads the project folder dir. Problems inside the files are reported
    // through handler and what can be used is kept. Answers false, with a
    // sentence in error and the document unchanged, when dir is no folder or
    // has no readable class file.
    bool Load(const std::string& dir, qvl_CUtilMsgHandler* handler, std::string& error);
    // Reads the same folder again; unsaved changes are dropped.
    bool Reload(qvl_CUtilMsgHandler* handler, std::string& error);

    struct SaveResult {
        int written = 0;
        int failed = 0;         // not written, for whatever reason; the two below included
        int damaged = 0;        // not written: the file did not read whole
        int changedOnDisk = 0;  // not written: the file changed since it was read
    };
    // Writes every changed object file, each atomically. A file that cannot
    // be written is reported and stays changed; so is a damaged file and a
    // file that changed on disk since it was read. Leftover temporary files
    // of an earlier save that was killed are removed first, with a report.
    SaveResult Save(qvl_CUtilMsgHandler* handler);

    // A changed, sound file whose disk content is no longer what was read.
    struct DiskChange {
        std::size_t file = 0;
        bool readable = false;     // whether the file could be read now
        qvl_CEditorFileStamp now;  // what it is now (when readable)
        std::string why;           // a sentence for the user
    };
    // The changed files a save would write that differ on disk from what was read.
    std::vector<DiskChange> FindChangedOnDisk() const;
    // The user chose to overwrite the file as it is now (change came from
    // FindChangedOnDisk); a change made after this is still refused.
    void AcceptDiskVersion(const DiskChange& change);
    // Reads one object file again, dropping the unsaved edits of its
    // objects; the other files and their edits stay. False with a sentence
    // in error, and nothing changed, when the file cannot be read.
    bool ReloadFile(std::size_t fileIndex, qvl_CUtilMsgHandler* handler, std::string& error);

    const std::string& GetDir() const noexcept { return m_dir; }
    // The folder's own name, for the window title.
    std::string GetName() const;
    const std::string& GetResourceExt() const noexcept { return m_resourceExt; }
    // The most bytes a file of the project may hold to be read.
    std::uint64_t GetMaxFileBytes() const noexcept { return m_maxFileBytes; }
    static constexpr int32_t kDefaultMaxFileMiB = 256;

    std::size_t ObjectCount() const noexcept { return m_objects.size(); }
    const qvl_CEditorObject& ObjectAt(std::size_t index) const { return m_objects.at(index); }
    // The first object of that name, or -1.
    int FindObject(const std::string& name) const;
    // The class of that name, or null.
    const qvl_CEditorClass* FindClass(const std::string& name) const;
    // The classes in the order the class file describes them.
    std::size_t ClassCount() const noexcept { return m_classes.size(); }
    const qvl_CEditorClass& ClassAt(std::size_t index) const { return m_classes.at(index); }
    std::size_t FileCount() const noexcept { return m_files.size(); }
    const qvl_CEditorObjectFile& FileAt(std::size_t index) const { return m_files.at(index); }

    // The object at index was edited: its file is written at the next save.
    void MarkChanged(std::size_t objectIndex);
    // Sets whether the file is to be written at the next save: undo and
    // redo bring a file back to what was saved, or away from it again.
    void SetFileChanged(std::size_t fileIndex, bool changed);
    bool IsChanged() const;

    // Where something with this info stands in the objects' data: the object
    // holding it (-1: none) and the infos of the fields enclosing it, the
    // innermost first (the field itself when the info is a field's own).
    struct InfoPlace {
        int object = -1;
        std::vector<std::string> enclosing;
    };
    InfoPlace LocateInfo(const std::string& info) const;

private:
    void ReadSettings(qvl_CUtilMsgHandler* handler);
    void ReadClasses(qvl_CUtilMsgHandler* handler, qvl_CUtilSnkChunk* root);
    // What a read of one of the project's files is held to.
    qvl_CEditorReadRules Rules() const;
    void ReadObjectFiles(qvl_CUtilMsgHandler* handler);
    void ReadObjectFile(qvl_CUtilMsgHandler* handler, const std::string& path);
    bool ReadObjectTree(qvl_CUtilMsgHandler* handler, qvl_CEditorObjectFile& file);
    void AddObjects(qvl_CUtilMsgHandler* handler, std::size_t fileIndex);
    // Room for more objects, so that the index need not grow while they are added.
    void ReserveObjects(std::size_t more);
    void RemoveLeftovers(qvl_CUtilMsgHandler* handler) const;
    bool DiskStillAsRead(const qvl_CEditorObjectFile& file, DiskChange& change) const;

    std::string m_dir;
    std::string m_resourceExt = "qvl";
    std::uint64_t m_maxFileBytes = std::uint64_t(kDefaultMaxFileMiB) << 20;
    std::vector<qvl_CEditorClass> m_classes;
    std::vector<qvl_CEditorObject> m_objects;
    std::vector<qvl_CEditorObjectFile> m_files;
    // Names to indexes, so that a load of many objects takes time in
    // proportion to them: the first class and the first object of each name.
    std::unordered_map<std::string, std::size_t> m_classIndex;
    qvl_CEditorNameIndex m_objectIndex;
    Progress m_progress;
    bool m_keepLeftovers = false;
};

// What a read of a project's file is held to: the project folder it must lie
// in ("" for none) and the most bytes it may hold.
struct qvl_CEditorReadRules {
    std::string root;
    std::uint64_t maxBytes = std::uint64_t(qvl_CEditorProject::kDefaultMaxFileMiB) << 20;
};

// What the read of one data file gave besides its tree.
struct qvl_CEditorReadState {
    qvl_CEditorFileStamp stamp;  // of the bytes read
    bool complete = false;       // the reader read it all, without a report
    std::string faultPlace;      // else where its report points (FILE:LINE:COLUMN)
    std::string faultText;       // and the report itself
};

// Reads a data file into a tree whose infos start with source. A file that
// cannot be read, or that rules refuses, is reported (context: source) and
// gives null. state, when given, says what the bytes read were and whether
// the reader took them all.
qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_EditorReadDataFile(qvl_CUtilMsgHandler* handler,
                                                       const std::string& path,
                                                       const std::string& source,
                                                       const qvl_CEditorReadRules& rules = {},
                                                       qvl_CEditorReadState* state = nullptr);
