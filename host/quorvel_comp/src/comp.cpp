/*
 * Announces a cover's construction and destruction to an optional observer, and gives suppliers
 * their type query and the reports behind a refused component request.
 */
#include "quorvel/comp.h"

#include <cstring>

void (*qvl_CompCoverObserver)(qvl_CCompModuleCover*, bool) = nullptr;

qvl_CCompModuleCover::qvl_CCompModuleCover() {
    // Runs before the derived cover is constructed, so the observer may use the address but must
    // not call the cover's pure virtual functions.
    if (qvl_CompCoverObserver) qvl_CompCoverObserver(this, true);
}

qvl_CCompModuleCover::~qvl_CCompModuleCover() {
    // The derived part is already destroyed here, so the same limit holds.
    if (qvl_CompCoverObserver) qvl_CompCoverObserver(this, false);
}

qvl_CCompSuppl::qvl_CCompSuppl() = default;
qvl_CCompSuppl::~qvl_CCompSuppl() = default;

const char* qvl_CCompSuppl::RttiTypeName() const { return "qvl_CCompSuppl"; }

void* qvl_CCompSuppl::RttiCast(const char* typeName) {
    // The null test must come first because strcmp requires a string. The result is a void
    // pointer, so the caller must cast it back to exactly qvl_CCompSuppl, not to one of its bases.
    if (typeName && std::strcmp(typeName, "qvl_CCompSuppl") == 0) return this;
    return nullptr;
}

bool qvl_CompSupplCheckVersion(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                               const qvl_CUtilStr& ident, const qvl_CUtilStr& tag,
                               const qvl_CUtilStr& version) {
    if (version.Compare(tag) == 0) return true;
    // Order matters: [1] is ident, [2] version and [3] tag, unlike the parameters, where tag
    // precedes version.
    const qvl_CUtilStr args[] = {ident, version, tag};
    qvl_UtilMsgReport(
        handler, "comp/suppl.version_mismatch",
        "Component \"[1]\" was asked for in version \"[2]\"; the module offers \"[3]\".", info,
        args, 3);
    return false;
}

void qvl_CompSupplUnknownIdent(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                               const qvl_CUtilStr& ident) {
    const qvl_CUtilStr args[] = {ident};
    qvl_UtilMsgReport(handler, "comp/suppl.unknown_ident",
                      "The module offers no component \"[1]\".", info, args, 1);
}
