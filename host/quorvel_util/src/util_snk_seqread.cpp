// The sequential reader of the text data format (qvl_CUtilSnkSeqReadText).
//
// Sections, in order:
//   set-up             the factory, byte classes and scans, the name table,
//                      construction
//   the reader's operations
//                      the public calls, each with its fast and general path
//   collecting strings by field name
//                      CollectStrs: the collector's walk in one loop over the
//                      block's map (MappedFields), the calls where it stops
//   grammar            Step and SkipTo (passing over whatever comes), Open,
//                      the report of an unexpected token
//   bytes and tokens   the block's map at work (QuickName, MappedValuesEnd),
//                      Peek past blanks and comments, the scans of strings,
//                      words and names, what a positive Avail read ahead,
//                      Refill and Ensure
//   positions and reports
//
// Call flow (the walk of the collector or of the tree reader):
//
//   GetFieldAvail --fast--> name read ahead | QuickName (block map, name table)
//        |  (BeginField: the same, then TakePending)
//        '--general--> FieldAvail -> Peek/PeekSlow -> ScanPending -> ScanQuoted | ScanName
//   GetStrAvail / ReadStr -> Peek -> ScanPending -> ScanQuoted | ScanWord
//   GetChunkAvail --fast--> MappedValuesEnd (block map) | Peek after a chunk
//        '--general--> ChunkAvail -> SkipStrs -> ValueRunEnd, PlainEnd, ScanQuoted, SkipComment
//   BeginChunk --fast--> '{' just found -> Open
//   EndField / EndChunk --fast--> ';' or '}' next
//        '--general--> DropPending -> SkipTo -> Step -> the scans, Open
//   CollectStrs -> Collect -> MappedFields (block map; PlainFields for whole
//        words of plain fields) | the calls above
//   any scan at the block's end -> Refill -> TrackTo, m_index.Map
//   any fault -> FailAtToken | FailTokenAt | Fail -> Report (the first only)
//
// The scans come in two sets that answer alike (util_snk_seqread_scan.h) and
// the block's map in up to three ways (util_snk_text_index.h); the
// byte-by-byte one of each is built on every machine and is what the tests
// hold the faster ones to.
#include <cstring>
#include <string>
#include <utility>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "util_snk_seqread_scan.h"
#include "util_snk_seqread_text.h"
#include "util_text_syntax.h"

// ---- set-up ------------------------------------------------------------------

qvl_CUtilSnkSeqRead::~qvl_CUtilSnkSeqRead() = default;

qvl_CUtilPtr<qvl_CUtilSnkSeqRead> qvl_CUtilSnkWork::CreateSeqReadStreamSimple(
    qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info, qvl_CUtilStream* stream, bool) {
    return qvl_CUtilPtr<qvl_CUtilSnkSeqRead>(new qvl_CUtilSnkSeqReadText(handler, info, stream));
}

namespace {

inline bool IsWordByte(int c) {
    return c >= 0 && qvl_UtilTextIs((unsigned char)c, qvl_kUtilTextWord);
}
inline bool IsNameHead(int c) {
    return c >= 0 && qvl_UtilTextIs((unsigned char)c, qvl_kUtilTextIdentHead);
}

// The byte scans, sixteen bytes at a time where the build targets SSE2; the
// byte-by-byte set they are tested against is qvl_snkscan::bytes.
using qvl_snkscan::fast::IdentEnd;
using qvl_snkscan::fast::PlainEnd;
using qvl_snkscan::fast::ShortIdentEnd;
using qvl_snkscan::fast::SpaceEnd;
using qvl_snkscan::fast::ValueRunEnd;
using qvl_snkscan::fast::WordEnd;

// The first eight bytes of a name (len > 0), zeros past its end, as one
// word: names are told apart by it, and most are no longer. In a block eight
// bytes may be loaded from any point, so the word is loaded at once.
inline uint64_t NameHead(const char* text, std::size_t len, bool inBlock) {
    uint64_t head = 0;
    if (!inBlock || len >= 8) {
        std::memcpy(&head, text, len < 8 ? len : 8);
        return head;
    }
    std::memcpy(&head, text, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return head & ~(~uint64_t(0) >> (8 * len));
#else
    return head & (~uint64_t(0) >> (64 - 8 * len));
#endif
}

// The first quote from p on, which the caller knows to come before the
// block's end (the block has room to load sixteen bytes past any point).
// Values are short: sixteen bytes a compare beat a call of memchr.
inline const char* QuoteIn(const char* p) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    for (;; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned hit = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)));
        if (hit != 0) return p + __builtin_ctz(hit);
    }
#else
    while (*p != '"') ++p;
    return p;
#endif
}

// Names are short: a plain loop beats a call of memcmp.
inline bool SameBytes(const char* a, const char* b, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether a field's name is the one asked for; most differ in length.
inline bool SameName(const qvl_CUtilStr& fieldName, const qvl_CUtilStr& name) {
    return fieldName.GetLen() == name.GetLen() &&
           std::memcmp(fieldName.GetText(), name.GetText(), std::size_t(name.GetLen())) == 0;
}

}  // namespace

// A name seen before costs a hash and one compare; a new one is stored apart.
__attribute__((always_inline)) inline qvl_CUtilStr qvl_CUtilSnkSeqReadText::MakeName(
    const char* text, std::size_t len, bool inBlock) {
    if (len == 0 || len > kNameMaxLen) return qvl_CUtilStr(text, len);
    const uint64_t head = NameHead(text, len, inBlock);
    const std::size_t index = NameSlot(head, len);
    if (!HoldsName(index, head, text, len)) StoreName(index, head, text, len);
    return m_names[index];
}

inline bool qvl_CUtilSnkSeqReadText::HoldsName(std::size_t index, uint64_t head, const char* text,
                                               std::size_t len) const {
    return m_nameHeads[index] == head && std::size_t(m_names[index].GetLen()) == len &&
           (len <= 8 || SameBytes(m_names[index].GetText() + 8, text + 8, len - 8));
}

// The first block is read at once, to pass over a byte order mark.
qvl_CUtilSnkSeqReadText::qvl_CUtilSnkSeqReadText(qvl_CUtilMsgHandler* handler,
                                                 const qvl_CUtilStr& info, qvl_CUtilStream* stream)
    : m_handler(handler), m_info(info), m_stream(stream) {
    if (stream) m_source = stream->GetSourceName();
    m_buf = static_cast<char*>(qvl_SysNewArrayFunc(kCapacity + kPad));
    // The bytes past a block's end are loaded (and ignored) by the scans.
    std::memset(m_buf, 0, kCapacity + kPad);
    m_p = m_end = m_trackFrom = m_buf;
    // A byte order mark, as some editors write, is not part of the text.
    Ensure(3);
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0) m_p += 3;
    m_trackFrom = m_p;
}

qvl_CUtilSnkSeqReadText::~qvl_CUtilSnkSeqReadText() { qvl_SysDeleteArrayFunc(m_buf); }

// ---- the reader's operations --------------------------------------------------

// A positive Avail answer has already read the name or string it announces
// (into m_pending): a fault inside it is reported by the Avail call, and the
// walk never receives a value the input did not hold.

// The operations the walk calls for every field answer the usual case
// without calls of their own; the rest goes to a general path.

// GetFieldAvail: 1 when a field's name is next (and read), 0 otherwise.
//   fast:    the name a last call read ahead; QuickName, a bare name after
//            blanks or the chunk's '}' from the block's map.
//   general: FieldAvail: Peek past comments and long blanks, ScanPending
//            (quoted names, names across the block's end), the chunk's or
//            input's end, or a fault.
int32_t qvl_CUtilSnkSeqReadText::GetFieldAvail() {
    if (m_state != State::Fields) return 0;
    if (m_hasPending) return 1;
    const int quick = QuickName();
    return quick >= 0 ? quick : FieldAvail();
}

int32_t qvl_CUtilSnkSeqReadText::FieldAvail() {
    const int c = Peek();
    if (c == '"' || IsNameHead(c)) return ScanPending(c, true) ? 1 : 0;
    if ((c == '}' && m_depth > 0) || (c == kEnd && m_depth == 0)) return 0;
    FailAtToken(c);
    return 0;
}

// What GetFieldAvail does without a name read ahead, kept out of line for
// BeginField, which usually has one.
int32_t qvl_CUtilSnkSeqReadText::NextFieldAvail() {
    const int quick = QuickName();
    return quick >= 0 ? quick : FieldAvail();
}

// BeginField: enters the next field and answers its name.
//   fast:    the name GetFieldAvail read ahead, taken from the name table.
//   general: NextFieldAvail (GetFieldAvail's paths), then the same.
qvl_CUtilStr qvl_CUtilSnkSeqReadText::BeginField() {
    if (m_state != State::Fields || (!m_hasPending && NextFieldAvail() <= 0)) return qvl_CUtilStr();
    m_state = State::Strs;
    return TakePending();
}

// EndField: leaves the field past its ';', whatever was left unread.
//   fast:    the ';' is the next byte.
//   general: drops what was read ahead, Peek for the ';', else SkipTo the
//            field's end through the grammar (values, chunks, faults).
void qvl_CUtilSnkSeqReadText::EndField() {
    if (m_state != State::Strs && m_state != State::Chunks) return;
    // Usually everything was read and the field's ';' is next.
    if (!m_hasPending && m_p < m_end && *m_p == ';') {
        m_tokStart = m_p++;
        m_state = State::Fields;
        return;
    }
    DropPending();
    if (Peek() == ';') {
        ++m_p;
        m_state = State::Fields;
        return;
    }
    SkipTo(m_depth, State::Fields);
}

// GetStrAvail: 1 when a string value is next (and read), 0 at the field's
// first chunk or ';'.
//   fast:    a value read ahead; Peek finds the token at once.
//   general: Peek past blanks and comments, ScanPending (ScanQuoted or
//            ScanWord, across blocks), or a fault.
int32_t qvl_CUtilSnkSeqReadText::GetStrAvail() {
    if (m_state != State::Strs) return 0;
    if (m_hasPending) return 1;
    const int c = Peek();
    if (c == '"' || IsWordByte(c)) return ScanPending(c, false) ? 1 : 0;
    if (c == '{' || c == ';') return 0;
    FailAtToken(c);
    return 0;
}

// ReadStr: the next string value, or an empty string when there is none.
//   fast and general: GetStrAvail's, then the value it read.
qvl_CUtilStr qvl_CUtilSnkSeqReadText::ReadStr() {
    if (GetStrAvail() <= 0) return qvl_CUtilStr();
    return TakePending();
}

// GetChunkAvail: 1 when a chunk value is next, 0 at the field's ';'; string
// values not read are passed over.
//   fast:    MappedValuesEnd, the end of the values from the block's map;
//            after a chunk value, Peek.
//   general: ChunkAvail: SkipStrs (runs scanned, quoted strings, comments,
//            the block's end), or a fault.
int32_t qvl_CUtilSnkSeqReadText::GetChunkAvail() {
    if (!m_hasPending) {
        // Usually no string value was read and the block's map finds where
        // they end at once; after a chunk value the next token is near.
        if (m_state == State::Strs) {
            const int c = MappedValuesEnd();
            if (c == '{') return 1;
            if (c == ';') return 0;
        } else if (m_state == State::Chunks) {
            const int c = Peek();
            if (c == '{') return 1;
            if (c == ';') return 0;
        }
    }
    return ChunkAvail();
}

int32_t qvl_CUtilSnkSeqReadText::ChunkAvail() {
    if (m_state != State::Strs && m_state != State::Chunks) return 0;
    DropPending();
    // String values come first; those not read are passed over.
    const int c = m_state == State::Strs ? SkipStrs() : Peek();
    if (c == '{') return 1;
    if (c == ';') return 0;
    FailAtToken(c);
    return 0;
}

// BeginChunk: enters the chunk value that is next.
//   fast:    GetChunkAvail has just found its '{'.
//   general: GetChunkAvail's paths, then Open (which bounds the depth).
void qvl_CUtilSnkSeqReadText::BeginChunk() {
    // Usually GetChunkAvail has just found the '{'.
    if (!m_hasPending && (m_state == State::Strs || m_state == State::Chunks) && m_p < m_end &&
        *m_p == '{') {
        m_tokStart = m_p;
        Open();
        return;
    }
    if (GetChunkAvail() <= 0) return;
    Open();
}

// EndChunk: leaves the chunk past its '}', whatever was left unread.
//   fast:    every field was read and the '}' is the next byte.
//   general: drops what was read ahead and SkipTo the level below through
//            the grammar.
void qvl_CUtilSnkSeqReadText::EndChunk() {
    // Usually every field was read and the chunk's '}' is next.
    if (m_state == State::Fields && !m_hasPending && m_depth > 0 && m_p < m_end && *m_p == '}') {
        m_tokStart = m_p++;
        --m_depth;
        m_state = State::Chunks;
        return;
    }
    if (m_depth == 0 || m_state == State::Failed) return;
    DropPending();
    SkipTo(m_depth - 1, State::Chunks);
}

// BeginFieldNamed: BeginField, then whether the name is the one asked for.
//   fast:    the name read ahead, compared in the name table or where it was
//            read (no count of a string taken and given back).
//   general: BeginField.
inline bool qvl_CUtilSnkSeqReadText::BeginFieldNamed(const qvl_CUtilStr& name) {
    if (m_state != State::Fields || !m_hasPending) return SameName(BeginField(), name);
    m_state = State::Strs;
    m_hasPending = false;
    if (m_pendingSlot < 0) {
        const bool same = SameName(m_pending, name);
        m_pending = qvl_CUtilStr();
        return same;
    }
    const qvl_CUtilStr& held = m_names[m_pendingSlot];
    m_pendingSlot = -1;
    return SameName(held, name);
}

// TokenInfo: "SOURCE:LINE:COLUMN" of the token last announced.
//   fast:    the token is in the block: lines counted up to it.
//   general: it began in a block given up since: the position kept then.
qvl_CUtilStr qvl_CUtilSnkSeqReadText::TokenInfo() {
    if (m_tokStart) {
        TrackTo(m_tokStart);
        return PosText(m_pos.Line(), m_pos.Column());
    }
    return PosText(m_tokLine, m_tokColumn);
}

// ---- collecting strings by field name ---------------------------------------------

namespace {

// The walk over every field of the chunk the reader is at, to any depth, for
// any reader: the calls of the recursive walk, in the same order. The
// reader's depth is its stack: inside a chunk value the reader is always
// within the field that holds it, so only the number of chunks entered is
// kept.
void CollectWalk(qvl_CUtilArray<qvl_CUtilStr>& result, const qvl_CUtilStr& name,
                 qvl_CUtilSnkSeqRead* reader) {
    int64_t entered = 0;  // chunk values entered and not left
    for (;;) {
        if (reader->GetFieldAvail() > 0) {
            if (SameName(reader->BeginField(), name))
                while (reader->GetStrAvail() > 0) result.InsertBack(reader->ReadStr());
        } else {
            // The chunk's (or the input's) end, or a fault: back to the
            // field that holds the chunk, if the walk entered one.
            if (entered == 0) return;
            reader->EndChunk();
            --entered;
        }
        // Inside a field: its chunk values, each walked, then its end.
        if (reader->GetChunkAvail() > 0) {
            reader->BeginChunk();
            ++entered;
            continue;
        }
        reader->EndField();
    }
}

}  // namespace

namespace {

// The string values in [p, end), which the block's map found to be white
// space, bare words and quoted strings of plain text only, in a block (room
// for sixteen-byte loads behind it): each made as ReadStr makes it.
void TakePlainValues(qvl_CUtilArray<qvl_CUtilStr>& result, const char* p, const char* end) {
    for (;;) {
        p = SpaceEnd(p, end);
        if (p == end) return;
        if (*p == '"') {
            const char* close = QuoteIn(p + 1);
            result.InsertBack(qvl_CUtilStr(p + 1, std::size_t(close - p - 1)));
            p = close + 1;
            continue;
        }
        const char* wordEnd = WordEnd(p, end);
        result.InsertBack(qvl_CUtilStr(p, std::size_t(wordEnd - p)));
        p = wordEnd;
    }
}

// The name asked for (len > 0), its NameHead, and where its fields'
// strings go.
struct PlainWanted {
    const char* text;
    std::size_t len;
    uint64_t head;
    qvl_CUtilArray<qvl_CUtilStr>* result;
};

// Where a run of plain fields ends and how deep it leaves the walk.
struct PlainRun {
    std::size_t pos;  // past the run's last ';' or '{'
    int32_t depth;    // the reader's depth
    int64_t open;     // the chunks the walk entered and has not left
};

#if defined(__x86_64__)
// Which of a word's sixty-four bytes are the wanted name's first byte.
__attribute__((target("avx2"))) inline uint64_t FirstAvx2(const char* p, char first) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p) + 1);
    const __m256i b = _mm256_set1_epi8(first);
    return uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, b)))) |
           (uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, b)))) << 32);
}

#define QVL_PLAIN_TARGET "avx2"
#define QVL_PLAIN_FIELDS PlainFieldsAvx2
#define QVL_PLAIN_FIRST FirstAvx2
#define QVL_PLAIN_WORD PlainWordAvx2
#define QVL_PLAIN_CLASSES PlainClassesAvx2
#define QVL_PLAIN_TAKE PlainTakeAvx2
#define QVL_PLAIN_BRACES PlainBracesAvx2
#include "util_snk_plain_fields.inc"
#undef QVL_PLAIN_TARGET
#undef QVL_PLAIN_FIELDS
#undef QVL_PLAIN_FIRST
#undef QVL_PLAIN_WORD
#undef QVL_PLAIN_CLASSES
#undef QVL_PLAIN_TAKE
#undef QVL_PLAIN_BRACES

using PlainFieldsFn = PlainRun (*)(const char*, std::size_t, const qvl_CUtilSnkTextIndex&,
                                   const PlainWanted&, PlainRun);

// The PlainFields this machine runs: AVX2's where the machine has AVX2 (it
// reads only the map's words, whichever way made them), else none
// (MappedFields goes field by field). An AVX-512 build of it measured no
// faster, twice (its cost is the scalar work per word), so the one path
// tested is the one every AVX2 machine takes.
PlainFieldsFn WidePlainFields() {
    static const PlainFieldsFn fn = []() -> PlainFieldsFn {
        if (!qvl_CUtilSnkTextIndex::Available(qvl_CUtilSnkTextIndex::Way::Avx2)) return nullptr;
        return PlainFieldsAvx2;
    }();
    return fn;
}
#else
using PlainFieldsFn = PlainRun (*)(const char*, std::size_t, const qvl_CUtilSnkTextIndex&,
                                   const PlainWanted&, PlainRun);
PlainFieldsFn WidePlainFields() { return nullptr; }
#endif

}  // namespace

void qvl_CUtilSnkWork::CollectStrs(qvl_CUtilArray<qvl_CUtilStr>& result, const qvl_CUtilStr& name,
                                   qvl_CUtilSnkSeqRead* reader) {
    if (!reader) return;
    if (auto* text = dynamic_cast<qvl_CUtilSnkSeqReadText*>(reader)) {
        text->Collect(result, name);
        return;
    }
    CollectWalk(result, name, reader);
}

// CollectWalk's calls, one step of the walk at a time, so that MappedFields
// can take over at any field's start and hand back at any point it stops.
void qvl_CUtilSnkSeqReadText::Collect(qvl_CUtilArray<qvl_CUtilStr>& result,
                                      const qvl_CUtilStr& name) {
    const std::size_t len = std::size_t(name.GetLen());
    const Wanted wanted{name.GetText(), len, len ? NameHead(name.GetText(), len, false) : 0};
    int64_t entered = 0;  // chunk values entered and not left
    bool matching = false;
    WalkAt at = WalkAt::Field;
    for (;;) {
        // An empty name is only ever quoted, which the map does not read.
        if (at == WalkAt::Field && m_state == State::Fields && !m_hasPending && len > 0)
            at = MappedFields(result, wanted, entered, matching);
        switch (at) {
            case WalkAt::Field:
                if (GetFieldAvail() > 0) {
                    matching = BeginFieldNamed(name);
                    at = WalkAt::Values;
                    break;
                }
                // The chunk's (or the input's) end, or a fault: back to the
                // field that holds the chunk, if the walk entered one.
                if (entered == 0) return;
                EndChunk();
                --entered;
                at = WalkAt::Chunks;
                break;
            case WalkAt::Values:
                if (matching)
                    while (GetStrAvail() > 0) result.InsertBack(ReadStr());
                at = WalkAt::Chunks;
                break;
            case WalkAt::Chunks:
                if (GetChunkAvail() > 0) {
                    BeginChunk();
                    ++entered;
                } else {
                    EndField();
                }
                at = WalkAt::Field;
                break;
        }
    }
}

// Each step is what the operations' fast paths do: QuickName (without the
// name table: the name is only compared), MappedValuesEnd and the ';' of
// EndField, the '{' of BeginChunk, the '}' of EndChunk; whatever one of
// them would leave to its general path stops the loop where it is, so that
// the operations then read it, reports and positions included.
// The string values in [p, end), which the map found to be white space, bare
// words and quoted strings of plain text only: each made as ReadStr makes it.
void qvl_CUtilSnkSeqReadText::TakeMappedValues(qvl_CUtilArray<qvl_CUtilStr>& result, const char* p,
                                               const char* end) {
    TakePlainValues(result, p, end);
}

qvl_CUtilSnkSeqReadText::WalkAt qvl_CUtilSnkSeqReadText::MappedFields(
    qvl_CUtilArray<qvl_CUtilStr>& result, const Wanted& wanted, int64_t& entered, bool& matching) {
    // Kept in registers through the loop and stored wherever it stops.
    const char* p = m_p;
    const char* token = m_tokStart;
    int32_t depth = m_depth;
    int64_t open = entered;
    State state = State::Fields;
    WalkAt at = WalkAt::Field;
    const PlainFieldsFn plainFields = WidePlainFields();
    const PlainWanted plainWanted{wanted.text, wanted.len, wanted.head, &result};
    for (;;) {
        // Whole windows of fields that only need passing over, at once.
        if (plainFields) {
            const std::size_t from = std::size_t(p - m_buf);
            const PlainRun run = plainFields(m_buf, std::size_t(m_end - m_buf), m_index,
                                             plainWanted, PlainRun{from, depth, open});
            if (run.pos != from) {
                p = m_buf + run.pos;
                token = p - 1;
                depth = run.depth;
                open = run.open;
            }
        }
        // At a field's start: a bare name, or the '}' that ends the chunk.
        // The map passes over a bare name as over a value, so the end of the
        // field's values is found from here at once, beside the name's own
        // checks rather than after them.
        const std::size_t from = std::size_t(p - m_buf);
        const uint64_t tokens = ~m_index.SpaceFrom(from);
        const char* stop = m_buf + m_index.ValuesEnd(from);
        if (tokens == 0 || stop >= m_end) break;
        const char* name = p + __builtin_ctzll(tokens);
        p = name;
        if (name == stop) {
            // Nothing before it: a '}' the walk entered ends its chunk; any
            // other (a fault, a comment, a chunk not entered) is the general
            // path's.
            if (*name != '}' || open == 0) break;
            token = name;
            --depth;
            --open;
            state = State::Chunks;
            at = WalkAt::Chunks;
            // What follows a chunk value: the next one or the field's end.
            const uint64_t next = ~m_index.SpaceFrom(std::size_t(name + 1 - m_buf));
            p = name + 1;
            if (next == 0) break;
            stop = p + __builtin_ctzll(next);
            if (stop >= m_end || (*stop != '{' && *stop != ';')) break;
        } else {
            const auto head = (unsigned char)*name;
            if (!qvl_UtilTextIs(head, qvl_kUtilTextIdentHead)) break;
            const uint64_t outside = ~m_index.WordFrom(std::size_t(name - m_buf));
            if (outside == 0) break;
            const std::size_t len = std::size_t(__builtin_ctzll(outside));
            const char* nameEnd = name + len;
            // A word that is no name ("a.b") is the general path's to report.
            if (ShortIdentEnd(name, nameEnd) != nameEnd) break;
            token = name;
            p = nameEnd;
            state = State::Strs;
            at = WalkAt::Values;
            // Names of the same length are common: compared in one go.
            const bool same = (len == wanted.len) & (NameHead(name, len, true) == wanted.head);
            matching = same && (len <= 8 || SameBytes(name + 8, wanted.text + 8, len - 8));
            // Its values end at its first chunk or its end, else the
            // general path reads them (or passes over them).
            if (*stop != ';' && *stop != '{') break;
            if (matching) {
                // Escaped text is made by the reader's own scan.
                if (m_index.EscapeIn(std::size_t(nameEnd - m_buf), std::size_t(stop - m_buf)))
                    break;
                TakeMappedValues(result, nameEnd, stop);
            }
            at = WalkAt::Chunks;
        }
        // At a chunk value's '{' or the field's ';': either way at the
        // fields of a chunk next. Too deep: Open reports it.
        const bool opens = *stop == '{';
        token = stop;
        if (opens & (depth >= kMaxDepth)) {
            p = stop;
            break;
        }
        p = stop + 1;
        depth += int32_t(opens);
        open += int64_t(opens);
        state = State::Fields;
        at = WalkAt::Field;
    }
    m_p = p;
    m_tokStart = token;
    m_depth = depth;
    m_state = state;
    entered = open;
    return at;
}

// ---- grammar ------------------------------------------------------------------

// Consumes one token without keeping anything, moving through the grammar;
// false once the input failed.
bool qvl_CUtilSnkSeqReadText::Step() {
    const int c = Peek();
    switch (m_state) {
        case State::Fields:
            if (c == '"' || IsNameHead(c)) {
                if (!(c == '"' ? ScanQuoted(nullptr, true) : ScanName(nullptr))) return false;
                m_state = State::Strs;
                return true;
            }
            if (c == '}' && m_depth > 0) {
                ++m_p;
                --m_depth;
                m_state = State::Chunks;
                return true;
            }
            break;
        case State::Strs:
            if (c == '"') return ScanQuoted(nullptr, false);
            if (IsWordByte(c)) return ScanWord(nullptr);
            [[fallthrough]];
        case State::Chunks:
            if (c == '{') return Open();
            if (c == ';') {
                ++m_p;
                m_state = State::Fields;
                return true;
            }
            break;
        case State::Failed: return false;
    }
    FailAtToken(c);
    return false;
}

// Skipping needs no stack: inside any chunk the reader is always within the
// field that holds it, so the state at each level is known from the depth.
bool qvl_CUtilSnkSeqReadText::SkipTo(int32_t depth, State state) {
    while (m_depth != depth || m_state != state)
        if (!Step()) return false;
    return true;
}

// Enters the chunk whose '{' is next. The depth is bounded so that every walk
// over a file (which recurses once per level) stays bounded too.
bool qvl_CUtilSnkSeqReadText::Open() {
    if (m_depth >= kMaxDepth) {
        FailTokenAt("util/snk/text.too_deep",
                    "chunks are nested deeper than 256 levels; the rest is not read.");
        return false;
    }
    ++m_p;
    ++m_depth;
    m_state = State::Fields;
    return true;
}

// Reports the token c (from Peek) that the grammar does not allow here.
void qvl_CUtilSnkSeqReadText::FailAtToken(int c) {
    if (c == kBad || m_state == State::Failed) return;
    if (c == kEnd) {
        if (m_state == State::Fields)
            FailTokenAt("util/snk/text.truncated", "the data ends inside a chunk; '}' is missing.");
        else
            FailTokenAt("util/snk/text.truncated", "the data ends inside a field; ';' is missing.");
        return;
    }
    if (c >= 0x80 && qvl_UtilTextUtf8Len(reinterpret_cast<const unsigned char*>(m_p),
                                         reinterpret_cast<const unsigned char*>(m_end)) == 0) {
        Ensure(qvl_kUtilTextUtf8Max);
        if (qvl_UtilTextUtf8Len(reinterpret_cast<const unsigned char*>(m_p),
                                reinterpret_cast<const unsigned char*>(m_end)) == 0) {
            FailTokenAt("util/snk/text.not_utf8", "these bytes are not UTF-8 text.");
            return;
        }
    }
    const bool notation = c == '"' || c == '{' || c == '}' || c == ';' || IsWordByte(c);
    if (!notation) {
        FailTokenAt("util/snk/text.unexpected_char",
                    "this character has no meaning here; text belongs in quotes.");
        return;
    }
    if (m_state == State::Fields) {
        if (c == '}')
            FailTokenAt("util/snk/text.stray_close", "'}' closes no chunk.");
        else
            FailTokenAt("util/snk/text.name_expected",
                        "a field name is expected here ([A-Za-z_][A-Za-z0-9_]* or quoted).");
        return;
    }
    if (m_state == State::Chunks && c != '}') {
        FailTokenAt("util/snk/text.missing_semicolon",
                    "';' is missing: a field's string values come before its chunk values.");
        return;
    }
    FailTokenAt("util/snk/text.missing_semicolon", "';' is missing at the end of the field.");
}

// ---- bytes and tokens -----------------------------------------------------------

// The usual start of a field, a line end, its indentation and a bare name,
// or the '}' that ends the chunk, is read from the block's map without a
// loop; anything else (a comment, a quoted name, a long run of white space,
// the block's end, a fault) is left to the general path. Answers 1 when the
// name is pending, 0 at the chunk's end, -1 for the general path.
int qvl_CUtilSnkSeqReadText::QuickName() {
    const uint64_t tokens = ~m_index.SpaceFrom(std::size_t(m_p - m_buf));
    if (tokens == 0) return -1;
    const char* name = m_p + __builtin_ctzll(tokens);
    // The white space is passed over in any case: Peek then finds the token
    // at once.
    if (name >= m_end) return -1;
    m_p = name;
    if (*name == '}' && m_depth > 0) {
        m_tokStart = name;
        return 0;
    }
    // The bare word there, if any: a name when it is one, else a fault the
    // general path reports.
    const uint64_t outside = ~m_index.WordFrom(std::size_t(name - m_buf));
    if (outside == 0) return -1;
    const std::size_t len = std::size_t(__builtin_ctzll(outside));
    const char* nameEnd = name + len;
    if (len == 0 || len > kNameMaxLen || nameEnd >= m_end) return -1;
    const uint64_t head = NameHead(name, len, true);
    const std::size_t index = NameSlot(head, len);
    const bool known = HoldsName(index, head, name, len);
    if (known ? !m_nameBare[index] : !StoreBareName(index, head, name, len)) return -1;
    m_tokStart = name;
    m_pendingSlot = int(index);
    m_hasPending = true;
    m_p = nameEnd;
    return 1;
}

// Passes over white space and comments; answers the next byte (the current
// token's first), kEnd at the end of the input or kBad once a comment failed.
int qvl_CUtilSnkSeqReadText::PeekSlow() {
    for (;;) {
        m_p = SpaceEnd(m_p, m_end);
        if (m_p == m_end) {
            if (Refill()) continue;
            m_tokStart = m_p;
            return kEnd;
        }
        if (*m_p != '#') {
            m_tokStart = m_p;
            return (unsigned char)*m_p;
        }
        if (!SkipComment()) return kBad;
    }
}

// Passes over the string values that come next, as Peek passes over white
// space: a run of bare words and white space is one scan, broken only by
// quoted strings and comments. Answers what Peek would after them.
int qvl_CUtilSnkSeqReadText::SkipStrs() {
    const int mapped = MappedValuesEnd();
    if (mapped >= 0) return mapped;
    for (;;) {
        m_p = ValueRunEnd(m_p, m_end);
        if (m_p == m_end) {
            // Positions are kept from here when the block is given up.
            m_tokStart = m_p;
            if (Refill()) continue;
            return kEnd;
        }
        if (*m_p == '"') {
            m_tokStart = m_p;
            // Most strings are plain text up to their closing quote within
            // the block; any other ends (an escape, non-ASCII text, a
            // control character, the block's end) take the full scan.
            const char* close = PlainEnd(m_p + 1, m_end);
            if (close < m_end && *close == '"') {
                m_p = close + 1;
                continue;
            }
            if (!ScanQuoted(nullptr, false)) return kBad;
            continue;
        }
        if (*m_p == '#') {
            if (!SkipComment()) return kBad;
            continue;
        }
        return TokenAt(m_p);
    }
}

// Usually the block's map finds where the values end at once, at the field's
// ';' or its first '{': the reader moves there and answers it. Anything else
// (a quoted string that is not plain text, a comment, the block's end, a
// fault) answers -1 and is left to the general path.
inline int qvl_CUtilSnkSeqReadText::MappedValuesEnd() {
    const char* valuesEnd = m_buf + m_index.ValuesEnd(std::size_t(m_p - m_buf));
    if (valuesEnd >= m_end || (*valuesEnd != ';' && *valuesEnd != '{')) return -1;
    m_p = valuesEnd;
    return TokenAt(valuesEnd);
}

// A comment runs from '#' to the end of the line; it must be UTF-8 too.
bool qvl_CUtilSnkSeqReadText::SkipComment() {
    for (;;) {
        while (m_p < m_end && (unsigned char)*m_p < 0x80 && *m_p != '\n') ++m_p;
        if (m_p == m_end) {
            if (Refill()) continue;
            return true;
        }
        if (*m_p == '\n') {
            ++m_p;
            return true;
        }
        Ensure(qvl_kUtilTextUtf8Max);
        const std::size_t n = qvl_UtilTextUtf8Len(reinterpret_cast<const unsigned char*>(m_p),
                                                  reinterpret_cast<const unsigned char*>(m_end));
        if (n == 0) {
            Fail("util/snk/text.not_utf8", "these bytes are not UTF-8 text.", m_p);
            return false;
        }
        m_p += n;
    }
}

// A quoted string (or name) from its opening quote; its value goes to out
// when given.
bool qvl_CUtilSnkSeqReadText::ScanQuoted(qvl_CUtilStr* out, bool isName) {
    ++m_p;
    BeginKeep(out);
    for (;;) {
        m_p = PlainEnd(m_p, m_end);
        if (m_p == m_end) {
            if (Refill()) continue;
            FailTokenAt("util/snk/text.unterminated_string", "the string is not terminated.");
            return false;
        }
        const auto c = (unsigned char)*m_p;
        if (c == '"') break;
        if (c == '\\') {
            Ensure(qvl_kUtilTextEscapeMax);
            uint32_t cp = 0;
            const char* next = qvl_UtilTextDecodeEscape(m_p, m_end, cp);
            if (!next) {
                Fail("util/snk/text.bad_escape",
                     "unknown escape; the escapes are \\\" \\\\ \\n \\r \\t and \\u{hex}.", m_p);
                return false;
            }
            if (out) {
                m_scratch.append(m_keepFrom, std::size_t(m_p - m_keepFrom));
                qvl_UtilTextAppendUtf8(m_scratch, cp);
                m_scratchUsed = true;
                m_keepFrom = next;
            }
            m_p = next;
            continue;
        }
        if (c >= 0x80) {
            Ensure(qvl_kUtilTextUtf8Max);
            const std::size_t n =
                qvl_UtilTextUtf8Len(reinterpret_cast<const unsigned char*>(m_p),
                                    reinterpret_cast<const unsigned char*>(m_end));
            if (n == 0) {
                Fail("util/snk/text.not_utf8", "these bytes are not UTF-8 text.", m_p);
                return false;
            }
            m_p += n;
            continue;
        }
        if (qvl_UtilTextIsRawControl(c)) {
            Fail("util/snk/text.control_char",
                 "a control character inside a string; write it as an escape (\\u{hex}).", m_p);
            return false;
        }
        ++m_p;  // a tab or a line end, kept as it stands
    }
    if (out) *out = TakeKept(isName);
    ++m_p;
    return true;
}

bool qvl_CUtilSnkSeqReadText::ScanWord(qvl_CUtilStr* out) {
    BeginKeep(out);
    for (;;) {
        m_p = WordEnd(m_p, m_end);
        if (m_p < m_end || !Refill()) break;
    }
    if (out) *out = TakeKept(false);
    return true;
}

// A bare name: a word that must also be an identifier, so that a typo such as
// "a.b" is reported instead of being read as the name "a" and a value ".b".
bool qvl_CUtilSnkSeqReadText::ScanName(qvl_CUtilStr* out) {
    // Usually the whole name lies in the block and is taken from there at once.
    const char* nameEnd = ShortIdentEnd(m_p, m_end);
    if (nameEnd < m_end && !IsWordByte((unsigned char)*nameEnd)) {
        if (out) *out = MakeName(m_p, std::size_t(nameEnd - m_p), true);
        m_p = nameEnd;
        return true;
    }
    BeginKeep(out);
    for (;;) {
        m_p = IdentEnd(m_p, m_end);
        if (m_p < m_end || !Refill()) break;
    }
    // A word goes on past the identifier: the name is not one.
    if (m_p < m_end && IsWordByte((unsigned char)*m_p)) {
        FailTokenAt("util/snk/text.name_expected",
                    "a field name may hold only letters, digits and '_' (or be quoted).");
        return false;
    }
    if (out) *out = TakeKept(true);
    return true;
}

// Reads the name or string starting with c into m_pending.
bool qvl_CUtilSnkSeqReadText::ScanPending(int c, bool isName) {
    bool ok;
    if (c == '"')
        ok = ScanQuoted(&m_pending, isName);
    else
        ok = isName ? ScanName(&m_pending) : ScanWord(&m_pending);
    m_hasPending = ok;
    return ok;
}

qvl_CUtilStr qvl_CUtilSnkSeqReadText::TakePending() {
    m_hasPending = false;
    if (m_pendingSlot >= 0) {
        const int slot = m_pendingSlot;
        m_pendingSlot = -1;
        return m_names[slot];
    }
    return std::move(m_pending);
}

// Gives up what an Avail call read ahead. A name read ahead was consumed, so
// the reader is inside its field from then on.
void qvl_CUtilSnkSeqReadText::DropPending() {
    if (!m_hasPending) return;
    if (m_state == State::Fields) m_state = State::Strs;
    m_hasPending = false;
    if (m_pendingSlot >= 0) {
        m_pendingSlot = -1;
        return;
    }
    m_pending = qvl_CUtilStr();
}

void qvl_CUtilSnkSeqReadText::BeginKeep(qvl_CUtilStr* out) {
    if (!out) return;
    m_keepFrom = m_p;
    m_scratchUsed = false;
    m_scratch.clear();
}

// The kept string, up to m_p. Without escapes and within one block it is made
// straight from the block.
qvl_CUtilStr qvl_CUtilSnkSeqReadText::TakeKept(bool isName) {
    const char* from = m_keepFrom;
    m_keepFrom = nullptr;
    if (!m_scratchUsed)
        return isName ? MakeName(from, std::size_t(m_p - from), true)
                      : qvl_CUtilStr(from, std::size_t(m_p - from));
    m_scratch.append(from, std::size_t(m_p - from));
    return isName ? MakeName(m_scratch.data(), m_scratch.size(), false)
                  : qvl_CUtilStr(m_scratch.data(), m_scratch.size());
}

// A bare name not seen before: stored when it is one.
bool qvl_CUtilSnkSeqReadText::StoreBareName(std::size_t index, uint64_t head, const char* text,
                                            std::size_t len) {
    if (!qvl_UtilTextIsName(text, len)) return false;
    StoreName(index, head, text, len);
    return true;
}

void qvl_CUtilSnkSeqReadText::StoreName(std::size_t index, uint64_t head, const char* text,
                                        std::size_t len) {
    m_names[index] = qvl_CUtilStr(text, len);
    m_nameHeads[index] = head;
    m_nameBare[index] = qvl_UtilTextIsName(text, len);
}

// Moves the unread bytes to the block's start and reads behind them. What
// lies before m_p is given up: its positions are counted and the run of a
// string being kept is saved first. False when nothing more came.
bool qvl_CUtilSnkSeqReadText::Refill() {
    if (m_eof) return false;
    if (m_tokStart) {
        TrackTo(m_tokStart);
        m_tokLine = m_pos.Line();
        m_tokColumn = m_pos.Column();
        m_tokStart = nullptr;
    }
    TrackTo(m_p);
    if (m_keepFrom) {
        m_scratch.append(m_keepFrom, std::size_t(m_p - m_keepFrom));
        m_scratchUsed = true;
    }
    const std::size_t kept = std::size_t(m_end - m_p);
    std::memmove(m_buf, m_p, kept);
    m_p = m_trackFrom = m_buf;
    m_end = m_buf + kept;
    if (m_keepFrom) m_keepFrom = m_buf;
    // Whole blocks while what is left fits beside one; a token longer than a
    // block takes what room there is.
    std::size_t room = kCapacity - kept;
    if (room >= kBlock) room -= room % kBlock;
    const int32_t n = m_stream ? m_stream->Read(m_buf + kept, int32_t(room)) : 0;
    if (n > 0) m_end += n;
    m_index.Map(m_buf, std::size_t(m_end - m_buf));
    if (n <= 0) {
        m_eof = true;
        return false;
    }
    return true;
}

// Makes n bytes readable at m_p, unless the input ends first.
void qvl_CUtilSnkSeqReadText::Ensure(std::size_t n) {
    while (std::size_t(m_end - m_p) < n && Refill()) {
    }
}

// ---- positions and reports --------------------------------------------------------

void qvl_CUtilSnkSeqReadText::TrackTo(const char* p) {
    m_pos.Advance(m_trackFrom, p);
    m_trackFrom = p;
}

qvl_CUtilStr qvl_CUtilSnkSeqReadText::PosText(int64_t line, int64_t column) const {
    const std::string tail = ":" + std::to_string(line) + ":" + std::to_string(column);
    return m_source + qvl_CUtilStr(tail.c_str());
}

// Reports the first fault only; the reader then offers nothing further.
void qvl_CUtilSnkSeqReadText::Fail(const char* id, const char* what, const char* at) {
    if (m_state == State::Failed) return;
    TrackTo(at);
    Report(id, what, m_pos.Line(), m_pos.Column());
}

// Reports at the start of the current token (an unterminated string is
// reported where it opens, not where the input ended).
void qvl_CUtilSnkSeqReadText::FailTokenAt(const char* id, const char* what) {
    if (m_tokStart) {
        Fail(id, what, m_tokStart);
        return;
    }
    // The token began in an earlier block: its position was saved then.
    if (m_state != State::Failed) Report(id, what, m_tokLine, m_tokColumn);
}

void qvl_CUtilSnkSeqReadText::Report(const char* id, const char* what, int64_t line,
                                     int64_t column) {
    m_state = State::Failed;
    m_keepFrom = nullptr;
    const qvl_CUtilStr pos = PosText(line, column);
    std::string text = std::string("[1]: ") + what;
    if (!m_info.IsEmpty()) text += " (read for [2])";
    const qvl_CUtilStr args[] = {pos, m_info};
    qvl_UtilMsgReport(m_handler, id, text.c_str(), pos, args, m_info.IsEmpty() ? 1 : 2);
}
