/// @file
/// The host's data tree: chunks holding named fields, fields holding string
/// values and chunk values; the extractor for descriptions, access by path,
/// comparisons, and the sequential reader that streams a tree from a file.
///
/// A host builds descriptions and data as chunks (qvl_CUtilSnkText reads them
/// from text), hands them to components, and reads the edited data back.
/// Chunks and fields are counted objects shared by host and module without
/// locks: GUI thread only. docs/data-format.md describes the text format.
#pragma once
#include "quorvel/util_array.h"
#include "quorvel/util_msg.h"
#include "quorvel/util_ptr.h"
#include "quorvel/util_str.h"

class qvl_CUtilSnkChunk;
class qvl_CUtilStream;

/// A named field. Its string values come before its chunk values.
///
/// Made with new and added to a chunk (qvl_CUtilSnkChunk::AddField), which
/// then holds it. Components rewrite the whole field they edit.
class QVL_API qvl_CUtilSnkField : public qvl_CUtilPtrBase {
public:
    /// No name, no values.
    qvl_CUtilSnkField();
    /// Named name, no values yet.
    explicit qvl_CUtilSnkField(const qvl_CUtilStr& name);
    /// Releases its values.
    ~qvl_CUtilSnkField() override;

    /// The chunk value at index (0..count-1), else null; no reference added.
    qvl_CUtilSnkChunk* ChunkAt(int32_t index) const noexcept;
    /// Appends a chunk value (the field takes its own reference).
    void AddChunk(qvl_CUtilSnkChunk* chunk);

    qvl_CUtilStr m_info;                  ///< where the field came from: FILE:LINE:COLUMN
    qvl_CUtilStr m_name;                  ///< the field's name
    qvl_CUtilArray<qvl_CUtilStr> m_strs;  ///< string values; a string field holds one
    qvl_CUtilPtrArrayBase m_chunks;       ///< chunk values (qvl_CUtilSnkChunk)
};

/// A chunk: an ordered list of fields. Field names may repeat.
///
/// A description or an object's data, handed by the host to
/// qvl_CGuiInterfProp::PropInit and qvl_CGuiInterfDep::DepSetChunk (which
/// takes its own reference and writes into this very chunk).
class QVL_API qvl_CUtilSnkChunk : public qvl_CUtilPtrBase {
public:
    /// No fields, no info.
    qvl_CUtilSnkChunk();
    /// No fields yet; info says where it comes from (a file name, FILE:LINE:COLUMN).
    explicit qvl_CUtilSnkChunk(const qvl_CUtilStr& info);
    /// Releases its fields.
    ~qvl_CUtilSnkChunk() override;

    /// The number of fields.
    int32_t FieldCount() const noexcept { return m_fields.GetCount(); }
    /// The field at index (0..count-1), else null; no reference added.
    qvl_CUtilSnkField* FieldAt(int32_t index) const noexcept;
    /// The first field of that name, or null; no reference added.
    qvl_CUtilSnkField* FindField(const char* name) const noexcept;
    /// Appends a field (the chunk takes its own reference).
    void AddField(qvl_CUtilSnkField* field);
    /// A deep copy (infos kept).
    qvl_CUtilPtr<qvl_CUtilSnkChunk> Clone() const;

    qvl_CUtilPtrArrayBase m_fields;  ///< qvl_CUtilSnkField
    qvl_CUtilStr m_info;             ///< where the chunk came from: its '{', or the file
};

/// Reads a description chunk key by key, reporting through a handler.
/// Every report carries the chunk's info as context and names the key.
class QVL_API qvl_CUtilSnkExtract {
public:
    qvl_CUtilSnkExtract();
    ~qvl_CUtilSnkExtract();
    qvl_CUtilSnkExtract(const qvl_CUtilSnkExtract&) = delete;
    qvl_CUtilSnkExtract& operator=(const qvl_CUtilSnkExtract&) = delete;

    /// A null chunk reads as an empty one.
    void Assign(qvl_CUtilMsgHandler* handler, qvl_CUtilSnkChunk* chunk);
    qvl_CUtilStr GetInfo() const;

    /// The value of key; a missing key gives def, with a report when required.
    /// A value of the wrong kind is reported and gives def.
    qvl_CUtilStr ExtractStr(qvl_CUtilCoStr key, bool required, qvl_CUtilCoStr def);
    int32_t ExtractInt(qvl_CUtilCoStr key, bool required, int32_t def);
    bool ExtractBool(qvl_CUtilCoStr key, bool required, bool def);
    /// Fills value and the info of where it came from (the field's, or the
    /// chunk's for a missing key), in that order.
    void ExtractStr(qvl_CUtilStr& value, qvl_CUtilStr& info, qvl_CUtilCoStr key, bool required,
                    qvl_CUtilCoStr def);
    /// Appends the key's string values to the (empty) array.
    void ExtractStrArray(qvl_CUtilArray<qvl_CUtilStr>& values, qvl_CUtilCoStr key, bool required);
    /// Reports every field of the chunk that no Extract call named.
    void CheckForUnknown();

private:
    qvl_CUtilSnkField* Take(qvl_CUtilCoStr key, bool required);
    void Report(const char* id, const char* text, qvl_CUtilCoStr key, const qvl_CUtilStr* where);

    qvl_CUtilMsgHandler* m_handler;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_chunk;
    qvl_CUtilArray<qvl_CUtilStr> m_taken;  ///< keys extracted so far
};

/// Fields reached by path: names joined by '/'; each step before the last
/// enters the first chunk value of the named field.
///
/// Reports go to handler (null: dropped) with info as their context.
struct QVL_API qvl_CUtilSnkAccessTree {
    /// The field at path, or null when missing (reported when required) or
    /// when chunk is null. With create, makes whatever is missing and always
    /// answers a field (a null chunk then gives a detached new field). The
    /// chunk owns the field.
    static qvl_CUtilPtr<qvl_CUtilSnkField> AccessFieldVal(qvl_CUtilMsgHandler* handler,
                                                          const qvl_CUtilStr& info,
                                                          qvl_CUtilSnkChunk* chunk,
                                                          const qvl_CUtilStr& path, bool required,
                                                          bool create);
    /// Removes the field at path if present.
    static void DeleteField(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                            qvl_CUtilSnkChunk* chunk, const qvl_CUtilStr& path);
};

/// Fields by name, and their string values.
struct QVL_API qvl_CUtilSnkAccess {
    /// The first field of that name in chunk, or null (reported when required).
    static qvl_CUtilPtr<qvl_CUtilSnkField> GetField(qvl_CUtilMsgHandler* handler,
                                                    qvl_CUtilSnkChunk* chunk, qvl_CUtilCoStr name,
                                                    bool required);
    /// The field's one string; def for a null field or one without strings.
    static qvl_CUtilStr GetStr(qvl_CUtilMsgHandler* handler, qvl_CUtilSnkField* field,
                               const qvl_CUtilStr& def);
    /// Makes value the field's only string (null field: nothing).
    static void SetStr(qvl_CUtilSnkField* field, const qvl_CUtilStr& value);
    /// Appends the field's strings to values (none for a null field).
    static void GetStrArray(qvl_CUtilArray<qvl_CUtilStr>& values, qvl_CUtilMsgHandler* handler,
                            qvl_CUtilSnkField* field);
    /// Replaces the field's strings with values (null field: nothing).
    static void SetStrArray(qvl_CUtilSnkField* field, const qvl_CUtilArray<qvl_CUtilStr>& values);
};

class qvl_CUtilSnkSeqRead;

struct QVL_API qvl_CUtilSnkWork {
    /// True when info is the field's own info.
    static bool FieldHasInfo(qvl_CUtilSnkField* field, const qvl_CUtilStr& info);
    /// Two nulls are equal, null and a field unequal; otherwise names, strings
    /// and chunk values are compared deeply (infos are not compared).
    static bool IsFieldEqual(qvl_CUtilSnkField* a, qvl_CUtilSnkField* b);
    /// A sequential reader over the text data format of the stream; always
    /// given. The last argument is reserved (false).
    static qvl_CUtilPtr<qvl_CUtilSnkSeqRead> CreateSeqReadStreamSimple(qvl_CUtilMsgHandler* handler,
                                                                       const qvl_CUtilStr& info,
                                                                       qvl_CUtilStream* stream,
                                                                       bool reserved);
    /// Appends to result the string values of every field named name in the
    /// chunk the reader is at, at any depth, in file order, reading the chunk
    /// to its end (or the input to its end at the top): exactly what a walk
    /// of the reader's operations collects (each field entered, the strings
    /// of one so named read, each chunk value entered and left, the field
    /// left), with the same reports. The text format's reader does it in one
    /// loop of its own without a call a field; any other reader is walked.
    static void CollectStrs(qvl_CUtilArray<qvl_CUtilStr>& result, const qvl_CUtilStr& name,
                            qvl_CUtilSnkSeqRead* reader);
};

/// Reads a chunk tree field by field without building it in memory.
/// The Avail operations answer a positive number while there is more.
class QVL_API qvl_CUtilSnkSeqRead : public qvl_CUtilPtrBase {
public:
    /// Deeper nesting than this is refused: it is reported and the reader then
    /// offers nothing further, so walks over a file are bounded.
    static constexpr int32_t kMaxDepth = 256;

    ~qvl_CUtilSnkSeqRead() override;
    /// Positive while the current chunk has another field to read.
    virtual int32_t GetFieldAvail() = 0;
    /// Enters that field and answers its name.
    virtual qvl_CUtilStr BeginField() = 0;
    /// Leaves the current field, skipping what was not read.
    virtual void EndField() = 0;
    /// True once malformed input was met (it has been reported).
    virtual bool HasFailed() const = 0;
    /// Positive while the current field has another string value.
    virtual int32_t GetStrAvail() = 0;
    /// Positive while the current field has another chunk value; passes over
    /// string values not read.
    virtual int32_t GetChunkAvail() = 0;
    /// The next string value of the current field.
    virtual qvl_CUtilStr ReadStr() = 0;
    /// Enters the next chunk value; the reader is then at its first field.
    virtual void BeginChunk() = 0;
    /// Leaves the chunk entered last, skipping what is left, back to its field.
    virtual void EndChunk() = 0;
};

/// Reading and writing whole trees in the text data format.
///
/// How a host builds descriptions and data from text and writes the edited
/// data back; reports go to handler (null: dropped).
struct QVL_API qvl_CUtilSnkText {
    /// Parses text into a new chunk whose info is source. Malformed input is
    /// reported once (with source:LINE:COLUMN) and what was read before it is
    /// kept; the answer is never null.
    static qvl_CUtilPtr<qvl_CUtilSnkChunk> ReadText(qvl_CUtilMsgHandler* handler,
                                                    const qvl_CUtilStr& source, const char* text,
                                                    std::size_t len);
    /// Reads a whole file; a missing or unreadable file is reported and reads
    /// as an empty chunk. ok (when given) tells whether it read cleanly.
    static qvl_CUtilPtr<qvl_CUtilSnkChunk> ReadFile(qvl_CUtilMsgHandler* handler,
                                                    const qvl_CUtilStr& info,
                                                    const qvl_CUtilStr& fileName,
                                                    bool* ok = nullptr);
    /// The chunk's fields as text that ReadText turns back into the same tree.
    static qvl_CUtilStr Write(const qvl_CUtilSnkChunk* chunk);
};
