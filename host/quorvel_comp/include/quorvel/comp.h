// quorvel_comp: the bases of a module's cover and component supplier, and the
// checks a supplier makes before it builds a component.
#pragma once
#include "quorvel/util_eye.h"
#include "quorvel/util_msg.h"
#include "quorvel/util_ptr.h"
#include "quorvel/util_str.h"

class qvl_CGuiInterfProp;
class qvl_CCompSuppl;

// The interface tag every component request is checked against is the
// first part of the module's interface tag.

// Unloading a module: what the host must do first.
//
// Everything a module makes runs the module's own code when it ends: the
// destructors of its suppliers and components, and those of the windows they
// built (their classes, and the toolkit classes the module instantiates with
// its allocation hooks, have their virtual tables in the module). Unloading
// the module unmaps that code, and nothing of it is torn down by the unload:
// the cover is destroyed, and everything else belongs to the host. So before
// a host unloads a module (dlclose) it must
//   1. release every supplier and every component the module made (drop
//      its last counted reference, so that each one is destroyed), and
//   2. destroy every window those components built (delete it, or Destroy
//      it and let the toolkit's idle time delete it before the unload), so
//      that none is left to its parent's later destruction or to the
//      toolkit's pending deletions.
// A component or window still alive at the unload crashes the host when it
// is destroyed later (a call into unmapped code). 1 and 2 may come in either
// order. The demo editor and the validator keep this rule; the
// validator refuses to unload a module while anything it made is alive and
// fails the check naming what is left.

// A module's static cover, reached through the module's entrance. The host
// never deletes it: it lives until the module is unloaded.
class QVL_API qvl_CCompModuleCover {
public:
    qvl_CCompModuleCover();
    virtual ~qvl_CCompModuleCover();
    // The module's name.
    virtual qvl_CUtilStr CoverGetName() = 0;
    // The module's full build tag.
    virtual qvl_CUtilStr CoverGetVersion() = 0;
    // A new supplier, or null. The arguments (a handler for reports, the
    // request's info and a reserved value) are the host's; a module may ignore them.
    virtual qvl_CUtilPtr<qvl_CCompSuppl> CoverCreateSuppl(qvl_CUtilMsgHandler* handler,
                                                          const qvl_CUtilStr& info,
                                                          void* reserved) = 0;
};

// When set, told of every cover built (true) and destroyed (false); tests
// watch module load and unload through it.
QVL_API extern void (*qvl_CompCoverObserver)(qvl_CCompModuleCover* cover, bool built);

// A component supplier: counted, weakly referable, with type queries.
class QVL_API qvl_CCompSuppl : public qvl_CUtilPtrBase,
                               public virtual qvl_CUtilEyeBase,
                               public virtual qvl_CUtilRttiBase {
public:
    qvl_CCompSuppl();
    ~qvl_CCompSuppl() override;
    const char* RttiTypeName() const override;
    void* RttiCast(const char* typeName) override;

    // A new component for ident, or null (reported by the checks).
    virtual qvl_CUtilPtr<qvl_CGuiInterfProp> SupplCreate(qvl_CUtilMsgHandler* handler,
                                                         const qvl_CUtilStr& info,
                                                         const qvl_CUtilStr& ident,
                                                         const qvl_CUtilStr& version) = 0;
};

// True when version equals the component tag; otherwise reports the
// mismatch (naming ident, tag and version) and answers false.
QVL_API bool qvl_CompSupplCheckVersion(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                                       const qvl_CUtilStr& ident, const qvl_CUtilStr& tag,
                                       const qvl_CUtilStr& version);

// Reports that the supplier offers no component of that ident.
QVL_API void qvl_CompSupplUnknownIdent(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                                       const qvl_CUtilStr& ident);

// The signature of a module's one exported function. Before the host
// unloads the module it entered, it releases every supplier and component
// and destroys their windows (see "Unloading a module" above).
extern "C" typedef void (*qvl_CompModuleEntrance)(int32_t* tagSize, int32_t bufSize, char* buf,
                                                  qvl_CCompModuleCover** cover);
