// What the fuzz targets share: a handler that keeps the first report, and
// the tree comparison.
#pragma once
#include <string>

#include "quorvel/util_snk.h"

namespace qvl_fuzz {

class FirstReport : public qvl_CUtilMsgHandler {
public:
    void MsgReport(const qvl_CUtilMsg& msg) override {
        if (count++ == 0) {
            id.assign(msg.m_id.GetText(), std::size_t(msg.m_id.GetLen()));
            const qvl_CUtilStr& where = msg.m_infos.RefAt(0);
            context.assign(where.GetText(), std::size_t(where.GetLen()));
        }
    }
    int count = 0;
    std::string id, context;
};

inline bool SameChunk(const qvl_CUtilSnkChunk* a, const qvl_CUtilSnkChunk* b) {
    if (a->FieldCount() != b->FieldCount()) return false;
    for (int32_t i = 0; i < a->FieldCount(); ++i)
        if (!qvl_CUtilSnkWork::IsFieldEqual(a->FieldAt(i), b->FieldAt(i))) return false;
    return true;
}

}  // namespace qvl_fuzz
