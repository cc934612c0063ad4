// Whole trees in the text data format: the tree reader, built on the
// sequential reader so that both accept the same files, and the writer.
#include <string>

#include "quorvel/util_snk.h"
#include "quorvel/util_stream.h"
#include "util_snk_seqread_text.h"
#include "util_text_syntax.h"

namespace {

// Reads the fields of the chunk the reader is at into chunk. The recursion
// is bounded by the reader's nesting limit. Everything read before a fault
// stays in the tree; a name or string that the fault cut off is never
// offered, and a refused chunk is left out.
void ReadFields(qvl_CUtilSnkSeqReadText& reader, qvl_CUtilSnkChunk* chunk) {
    while (reader.GetFieldAvail() > 0) {
        const qvl_CUtilStr info = reader.TokenInfo();
        qvl_CUtilPtr<qvl_CUtilSnkField> field(new qvl_CUtilSnkField(reader.BeginField()));
        field->m_info = info;
        chunk->AddField(field.Get());
        while (reader.GetStrAvail() > 0) field->m_strs.InsertBack(reader.ReadStr());
        while (reader.GetChunkAvail() > 0) {
            const qvl_CUtilStr chunkInfo = reader.TokenInfo();
            reader.BeginChunk();
            if (reader.HasFailed()) return;
            qvl_CUtilPtr<qvl_CUtilSnkChunk> sub(new qvl_CUtilSnkChunk(chunkInfo));
            field->AddChunk(sub.Get());
            ReadFields(reader, sub.Get());
            reader.EndChunk();
        }
        reader.EndField();
    }
}

void AppendName(std::string& out, const qvl_CUtilStr& name) {
    if (qvl_UtilTextIsName(name.GetText(), std::size_t(name.GetLen())))
        out.append(name.GetText(), std::size_t(name.GetLen()));
    else
        qvl_UtilTextAppendQuoted(out, name.GetText(), std::size_t(name.GetLen()));
}

void AppendValue(std::string& out, const qvl_CUtilStr& value) {
    if (qvl_UtilTextIsWord(value.GetText(), std::size_t(value.GetLen())))
        out.append(value.GetText(), std::size_t(value.GetLen()));
    else
        qvl_UtilTextAppendQuoted(out, value.GetText(), std::size_t(value.GetLen()));
}

void WriteChunk(std::string& out, const qvl_CUtilSnkChunk* chunk, std::size_t indent);

// One field per line: name, strings, chunks (each chunk's fields indented on
// lines of their own), ';'. A null chunk value is written as an empty chunk.
void WriteField(std::string& out, const qvl_CUtilSnkField* field, std::size_t indent) {
    out.append(indent, ' ');
    AppendName(out, field->m_name);
    for (int32_t i = 0; i < field->m_strs.GetCount(); ++i) {
        out.push_back(' ');
        AppendValue(out, field->m_strs.RefAt(i));
    }
    for (int32_t i = 0; i < field->m_chunks.GetCount(); ++i) {
        const qvl_CUtilSnkChunk* chunk = field->ChunkAt(i);
        if (!chunk || chunk->FieldCount() == 0) {
            out.append(" {}");
            continue;
        }
        out.append(" {\n");
        WriteChunk(out, chunk, indent + 4);
        out.append(indent, ' ');
        out.push_back('}');
    }
    out.append(";\n");
}

void WriteChunk(std::string& out, const qvl_CUtilSnkChunk* chunk, std::size_t indent) {
    for (int32_t i = 0; i < chunk->FieldCount(); ++i) {
        const qvl_CUtilSnkField* field = chunk->FieldAt(i);
        if (field) WriteField(out, field, indent);
    }
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> ReadStream(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                                           qvl_CUtilStream* stream, const qvl_CUtilStr& chunkInfo,
                                           bool* failed) {
    qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk(new qvl_CUtilSnkChunk(chunkInfo));
    const qvl_CUtilPtr<qvl_CUtilSnkSeqReadText> reader(
        new qvl_CUtilSnkSeqReadText(handler, info, stream));
    ReadFields(*reader, chunk.Get());
    *failed = reader->HasFailed();
    return chunk;
}

}  // namespace

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CUtilSnkText::ReadText(qvl_CUtilMsgHandler* handler,
                                                           const qvl_CUtilStr& source,
                                                           const char* text, std::size_t len) {
    const qvl_CUtilPtr<qvl_CUtilStream> stream(new qvl_CUtilMemStream(source, text, len));
    bool failed = false;
    return ReadStream(handler, qvl_CUtilStr(), stream.Get(), source, &failed);
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CUtilSnkText::ReadFile(qvl_CUtilMsgHandler* handler,
                                                           const qvl_CUtilStr& info,
                                                           const qvl_CUtilStr& fileName, bool* ok) {
    const qvl_CUtilPtr<qvl_CUtilCachedFile> file(
        new qvl_CUtilCachedFile(handler, info, qvl_CUtilStr(), fileName, 2, -1));
    bool failed = !file->IsOpen();
    qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk =
        failed ? qvl_CUtilPtr<qvl_CUtilSnkChunk>(new qvl_CUtilSnkChunk(fileName))
               : ReadStream(handler, info, file.Get(), fileName, &failed);
    // A read error closes the file before its end.
    failed = failed || !file->IsOpen();
    file->Close();
    if (ok) *ok = !failed;
    return chunk;
}

qvl_CUtilStr qvl_CUtilSnkText::Write(const qvl_CUtilSnkChunk* chunk) {
    if (!chunk) return qvl_CUtilStr();
    std::string out;
    WriteChunk(out, chunk, 0);
    return qvl_CUtilStr(out.data(), out.size());
}
