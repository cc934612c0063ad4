/// @file
/// quorvel_comp: the bases of a module's cover and component supplier, and the
/// checks a supplier makes before it builds a component.
///
/// A host reaches a module through one exported function (qvl_CompModuleEntrance),
/// which hands back the module's static cover; the cover makes suppliers, the
/// suppliers make components (quorvel/gui_interf.h). docs/integrating.md gives
/// the whole call order. Every function here is called on the host's GUI thread.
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

/// A module's static cover, reached through the module's entrance.
///
/// Implemented by the module, called by the host. There is one cover per
/// module: every entrance call answers the same address. It is built by the
/// entrance's first call and destroyed when the module is unloaded. The host
/// never deletes it and holds no reference on it: it lives until the unload.
/// Called on the host's GUI thread only.
class QVL_API qvl_CCompModuleCover {
public:
    /// Run by the module's cover when the entrance first builds it; tells
    /// qvl_CompCoverObserver, when set.
    qvl_CCompModuleCover();
    /// Run by the module's unload, never by the host; tells
    /// qvl_CompCoverObserver, when set.
    virtual ~qvl_CCompModuleCover();
    /// The module's name ("gui_actor"), a new string each call. The host may
    /// call it any number of times after the entrance.
    virtual qvl_CUtilStr CoverGetName() = 0;
    /// The module's full build tag, a new string each call. For display and
    /// logs: the interface tag of the entrance is what decides compatibility.
    virtual qvl_CUtilStr CoverGetVersion() = 0;
    /// A new, independent supplier, or null when it could not be allocated
    /// (no report then).
    ///
    /// Called by the host after the entrance, any number of times; the
    /// returned pointer holds the only reference, so the supplier lives as
    /// long as the host keeps it (its components may outlive it).
    /// @param handler where a report about the request goes; used during the
    ///        call only, never kept. A module may ignore it.
    /// @param info the request's context for such reports (the host's name,
    ///        say); used during the call only. A module may ignore it.
    /// @param reserved null.
    virtual qvl_CUtilPtr<qvl_CCompSuppl> CoverCreateSuppl(qvl_CUtilMsgHandler* handler,
                                                          const qvl_CUtilStr& info,
                                                          void* reserved) = 0;
};

/// When set, told of every cover built (true) and destroyed (false); tests
/// watch module load and unload through it. Null (the default): nobody is
/// told. Set by a host or a test before loading a module; called on the
/// thread that enters or unloads the module.
QVL_API extern void (*qvl_CompCoverObserver)(qvl_CCompModuleCover* cover, bool built);

/// A component supplier: counted, weakly referable, with type queries.
///
/// Implemented by the module (derived from this base), made by
/// qvl_CCompModuleCover::CoverCreateSuppl and called by the host on its GUI
/// thread. It is a counted object: the host holds it by qvl_CUtilPtr and it is
/// destroyed with the last reference. It keeps no state between requests,
/// and the components it made hold no reference to it.
class QVL_API qvl_CCompSuppl : public qvl_CUtilPtrBase,
                               public virtual qvl_CUtilEyeBase,
                               public virtual qvl_CUtilRttiBase {
public:
    /// Run by the module's supplier; nothing is set up.
    qvl_CCompSuppl();
    /// Run when the last counted reference is released (qvl_CUtilPtrBase).
    ~qvl_CCompSuppl() override;
    /// "qvl_CCompSuppl".
    const char* RttiTypeName() const override;
    /// This object for "qvl_CCompSuppl", null for any other name (or null).
    void* RttiCast(const char* typeName) override;

    /// A new component for ident, or null.
    ///
    /// Called by the host for each property it shows. The request first
    /// passes qvl_CompSupplCheckVersion; a wrong version or an unknown ident
    /// answers null after one report through handler. A new component is
    /// returned with one reference, held by the returned pointer; the
    /// supplier keeps none. Each call makes a new, independent component.
    /// @param handler where the checks' reports go; used during the call only.
    ///        Null: the reports are dropped.
    /// @param info the context of those reports: the description's info, so
    ///        that a report points at the description that asked.
    /// @param ident the component wanted ("prop_dispatch", "prop_obj",
    ///        "prop_objarray"), matched as a whole string.
    /// @param version the component tag the host speaks: the interface tag up
    ///        to its second '_' ("quorvel_c164x12u").
    virtual qvl_CUtilPtr<qvl_CGuiInterfProp> SupplCreate(qvl_CUtilMsgHandler* handler,
                                                         const qvl_CUtilStr& info,
                                                         const qvl_CUtilStr& ident,
                                                         const qvl_CUtilStr& version) = 0;
};

/// True when version equals the component tag; otherwise reports the
/// mismatch (naming ident, tag and version) and answers false.
///
/// Called by a module's supplier at the start of every SupplCreate, with
/// the request's arguments and the module's own component tag. A host does
/// not call it.
/// @param handler receives the report ("comp/suppl.version_mismatch"); null
///        drops it.
/// @param info the report's context.
/// @param ident the ident asked for, named in the report.
/// @param tag the module's component tag.
/// @param version the version the host asked for.
QVL_API bool qvl_CompSupplCheckVersion(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                                       const qvl_CUtilStr& ident, const qvl_CUtilStr& tag,
                                       const qvl_CUtilStr& version);

/// Reports that the supplier offers no component of that ident
/// ("comp/suppl.unknown_ident", with info as context; null handler: dropped).
///
/// Called by a module's supplier when no ident matches, before it answers
/// null. A host does not call it.
QVL_API void qvl_CompSupplUnknownIdent(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                                       const qvl_CUtilStr& ident);

/// The signature of a module's one exported function, `Quorvel_Module_Entrance`.
///
/// Found by the host with dlsym after dlopen (RTLD_NOW | RTLD_LOCAL) and
/// called on the host's GUI thread, never from two threads at once (the first
/// call builds the cover without a lock). Each argument may be null (or 0)
/// and is filled independently:
/// - tagSize receives the interface tag's size with its terminating zero;
/// - buf receives up to bufSize bytes of the interface tag, as strncpy does
///   (no terminating zero when bufSize is too small);
/// - cover receives the address of the module's static cover, the same for
///   every call.
///
/// The host compares the tag with qvl_SysInterfaceTag() and uses the module
/// only when they are equal. Before the host unloads the module it entered, it
/// releases every supplier and component and destroys their windows (see
/// "Unloading a module" above, and docs/integrating.md).
extern "C" typedef void (*qvl_CompModuleEntrance)(int32_t* tagSize, int32_t bufSize, char* buf,
                                                  qvl_CCompModuleCover** cover);
