// The sequential reader of the text data format: walks a stream block by
// block in constant memory, builds only the strings it is asked for and
// passes over the rest while still checking it. The tree reader is built on
// it, so both accept exactly the same files.
#pragma once
#include <string>

#include "quorvel/util_snk.h"
#include "quorvel/util_stream.h"
#include "util_snk_text_index.h"
#include "util_text_pos.h"
#include "util_text_syntax.h"

// Not exported: calls between its operations stay direct inside the library.
class __attribute__((visibility("hidden"))) qvl_CUtilSnkSeqReadText final
    : public qvl_CUtilSnkSeqRead {
public:
    // Reports go to handler, naming the stream's source and, when given, info
    // (who reads). A null stream reads as empty.
    qvl_CUtilSnkSeqReadText(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                            qvl_CUtilStream* stream);
    ~qvl_CUtilSnkSeqReadText() override;
    qvl_CUtilSnkSeqReadText(const qvl_CUtilSnkSeqReadText&) = delete;
    qvl_CUtilSnkSeqReadText& operator=(const qvl_CUtilSnkSeqReadText&) = delete;

    int32_t GetFieldAvail() override;
    qvl_CUtilStr BeginField() override;
    void EndField() override;
    bool HasFailed() const override { return m_state == State::Failed; }
    int32_t GetStrAvail() override;
    int32_t GetChunkAvail() override;
    qvl_CUtilStr ReadStr() override;
    void BeginChunk() override;
    void EndChunk() override;

    // BeginField, answering only whether the name is name: the name read
    // ahead is compared where it lies, without a string made of it.
    inline bool BeginFieldNamed(const qvl_CUtilStr& name);

    // The walk of qvl_CUtilSnkWork::CollectStrs over this reader: the same
    // operations in the same order, with the usual fields taken from the
    // block's map in one loop (MappedFields).
    void Collect(qvl_CUtilArray<qvl_CUtilStr>& result, const qvl_CUtilStr& name);

    // "SOURCE:LINE:COLUMN" of what the last positive Avail answer announced
    // (a field's name, a chunk's '{'): the infos of a tree being built.
    qvl_CUtilStr TokenInfo();

private:
    // Where the reader is in the grammar. Strs: inside a field, before its
    // chunk values; Chunks: inside a field, after a chunk value.
    enum class State { Fields, Strs, Chunks, Failed };
    // What Peek answers besides a byte.
    static constexpr int kEnd = -1;
    static constexpr int kBad = -2;

    // The stream is read in whole blocks, which a buffered file hands over
    // without copying them; the buffer holds a block beside what is left of
    // the one before.
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::size_t kCapacity = 2 * kBlock;
    // Room behind the bytes, so that the scans may load sixteen bytes and the
    // map sixty-four at any point.
    static constexpr std::size_t kPad = 64;

    // Where the collecting walk is within a field's grammar: before a field,
    // after a field's name, or at its chunk values (or its end).
    enum class WalkAt { Field, Values, Chunks };
    // The name asked for, as MappedFields compares it.
    struct Wanted {
        const char* text;
        std::size_t len;
        uint64_t head;  // NameHead of it (len > 0)
    };
    // From a field's start with nothing read ahead: walks the fields the
    // block's map reads plainly (bare names, plain values, chunks opened and
    // closed within the block) as the walk's operations would, and stops
    // before anything else, for those operations to read; answers where the
    // walk goes on. The strings of a field of the name are appended to
    // result when the map reads them plainly too, else it stops after the
    // name for them to be read.
    WalkAt MappedFields(qvl_CUtilArray<qvl_CUtilStr>& result, const Wanted& wanted,
                        int64_t& entered, bool& matching);
    void TakeMappedValues(qvl_CUtilArray<qvl_CUtilStr>& result, const char* p, const char* end);

    // Grammar.
    bool Step();
    bool SkipTo(int32_t depth, State state);
    bool Open();
    void FailAtToken(int c);

    // Bytes and tokens.
    int Peek() {
        // Most tokens follow the last one directly or after one space.
        if (m_end - m_p >= 2) {
            if (IsTokenByte(m_p[0])) return TokenAt(m_p);
            if (m_p[0] == ' ' && IsTokenByte(m_p[1])) return TokenAt(++m_p);
        }
        return PeekSlow();
    }
    static bool IsTokenByte(char c) {
        return c != '#' && !qvl_UtilTextIs((unsigned char)c, qvl_kUtilTextSpace);
    }
    int TokenAt(const char* p) {
        m_tokStart = p;
        return (unsigned char)*p;
    }
    int PeekSlow();
    int QuickName();
    int SkipStrs();
    inline int MappedValuesEnd();
    bool SkipComment();
    bool ScanQuoted(qvl_CUtilStr* out, bool isName);
    bool ScanWord(qvl_CUtilStr* out);
    bool ScanName(qvl_CUtilStr* out);
    bool ScanPending(int c, bool isName);
    qvl_CUtilStr TakePending();
    void DropPending();
    void BeginKeep(qvl_CUtilStr* out);
    qvl_CUtilStr TakeKept(bool isName);
    // inBlock: text lies in the block, where eight bytes may be loaded at once.
    // Inline where it is used: it runs once a field.
    inline qvl_CUtilStr MakeName(const char* text, std::size_t len, bool inBlock);
    // The slot a name of that head (NameHead) and length is kept in.
    static std::size_t NameSlot(uint64_t head, std::size_t len) {
        static_assert(kNameSlots == 64, "the slot is the top six bits of a product");
        return std::size_t(((head ^ len) * 0x9E3779B97F4A7C15u) >> 58);
    }
    bool HoldsName(std::size_t index, uint64_t head, const char* text, std::size_t len) const;
    void StoreName(std::size_t index, uint64_t head, const char* text, std::size_t len);
    __attribute__((noinline)) bool StoreBareName(std::size_t index, uint64_t head, const char* text,
                                                 std::size_t len);
    // The general paths of GetFieldAvail and GetChunkAvail.
    __attribute__((noinline)) int32_t FieldAvail();
    __attribute__((noinline)) int32_t NextFieldAvail();
    __attribute__((noinline)) int32_t ChunkAvail();
    bool Refill();
    void Ensure(std::size_t n);

    // Positions and reports.
    void TrackTo(const char* p);
    qvl_CUtilStr PosText(int64_t line, int64_t column) const;
    void Fail(const char* id, const char* what, const char* at);
    void FailTokenAt(const char* id, const char* what);
    void Report(const char* id, const char* what, int64_t line, int64_t column);

    qvl_CUtilMsgHandler* m_handler;
    qvl_CUtilStr m_info;
    qvl_CUtilStr m_source;
    qvl_CUtilPtr<qvl_CUtilStream> m_stream;

    State m_state = State::Fields;
    int32_t m_depth = 0;  // chunks open
    // The name or string a positive Avail answer read ahead.
    bool m_hasPending = false;
    qvl_CUtilStr m_pending;
    int m_pendingSlot = -1;  // a name read ahead is m_names[m_pendingSlot] when >= 0

    char* m_buf;
    const char* m_p;
    const char* m_end;
    bool m_eof = false;
    // The map of [m_buf, m_end), made at each refill.
    qvl_CUtilSnkTextIndex m_index{kCapacity};

    // The string being built: its unescaped run starts at m_keepFrom (null
    // when nothing is kept); what came before the run is in m_scratch.
    const char* m_keepFrom = nullptr;
    bool m_scratchUsed = false;
    std::string m_scratch;

    // Line and column up to m_trackFrom; the current token starts at
    // m_tokStart, or, once its block was left, at m_tokLine:m_tokColumn.
    qvl_CUtilTextPos m_pos;
    const char* m_trackFrom;
    const char* m_tokStart = nullptr;
    int64_t m_tokLine = 1;
    int64_t m_tokColumn = 1;

    // Field names repeat all through a file: the last ones are kept and shared,
    // so that most fields cost no allocation.
    static constexpr int kNameSlots = 64;
    static constexpr std::size_t kNameMaxLen = 64;
    qvl_CUtilStr m_names[kNameSlots];
    uint64_t m_nameHeads[kNameSlots] = {};  // NameHead of each slot's name
    bool m_nameBare[kNameSlots] = {};       // whether it may stand unquoted
};
