// The frame every component of this module shares: the environment, the
// description's info, the help pair and the label, read first from every
// description and built first in front of the control. Components that own
// their control (prop_obj, prop_objarray) add the owner, the chunk, the Own
// forwarders and the jump to a field's info.
#pragma once
#include <wx/sizer.h>

#include "gui_actor_alloc.h"
#include "quorvel/gui_interf.h"
#include "quorvel/gui_util.h"
#include "quorvel/util_snk.h"

class qvl_CGuiActorPropFrame : public qvl_CGuiInterfProp {
public:
    // A component that cannot be made is reported by the supplier; no throw.
    static void* operator new(std::size_t size) noexcept { return qvl_GuiActorNewObjOrNull(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }

    // Reads the frame's keys, then the component's own, then reports any
    // key that is neither.
    void PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) override;

protected:
    // The component's own keys, after the frame's.
    virtual void ReadOwnKeys(qvl_CUtilSnkExtract& extract) = 0;

    // The handler for one host call, asked anew each time. An environment
    // gone early leaves the reports nowhere to go, which the host calls
    // accept; it must not take the editor down.
    qvl_CUtilMsgHandler* Handler() const;
    // How the help button, the label and the control sit in the editor's
    // sizer (each with a border of 2).
    virtual int SizerFlags() const { return wxALL; }
    // The help button and the label, in front of the control; answers the
    // button, for the control's help key.
    qvl_CGuiUtilHelpButton* AddHelpAndLabel(wxWindow* parent, wxSizer* sizer) const;
    // The control, after them.
    void AddControl(wxSizer* sizer, wxWindow* control) const;

    qvl_CUtilEye<qvl_CGuiInterfEnv> m_env;
    qvl_CUtilStr m_info;

private:
    qvl_CUtilStr m_helpText;
    qvl_CUtilStr m_helpInfo;
    qvl_CUtilStr m_label;
};

// A component that is its control's owner and the editor's dependent view:
// every change the control reports is stored into the chunk, then passed on.
class qvl_CGuiActorPropOwnFrame : public qvl_CGuiActorPropFrame, public qvl_CGuiInterfOwn {
public:
    void DepSetOwn(qvl_CGuiInterfOwn* owner) override;
    // Kept; shown at once when the control exists, else once it is built.
    void DepSetChunk(qvl_CUtilSnkChunk* chunk) override;
    // Focuses the control when the edited field carries info; an empty info
    // points at nothing, not at a field made by an edit.
    bool DepJumpToInfo(qvl_CUtilStr info) override;

    void OwnDepModified(qvl_CGuiInterfDep* dep) override;
    void OwnDepUpdated(qvl_CGuiInterfDep* dep) override;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name) override;

protected:
    // The control, or null before it is built or once its parent destroyed it.
    virtual wxWindow* Control() const = 0;
    // Where the edited field is in the chunk.
    virtual const qvl_CUtilStr& FieldPath() const = 0;
    // Hands the chunk to the control and shows the field; called only while
    // the control exists.
    virtual void ShowChunk() = 0;
    // Writes the control's value into the field (or removes the field).
    virtual void StoreField() = 0;
    // For PropCreateWindow: a chunk set before the control existed is shown.
    void ShowKeptChunk();

    qvl_CUtilEye<qvl_CGuiInterfOwn> m_owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_chunk;
};

// The owning frame for a component with description Desc (read by
// Desc::Read) and control Ctrl, which its parent window owns and may destroy
// while this component is still held: watched, so that it then reads as
// absent.
template <class Desc, class Ctrl>
class qvl_CGuiActorPropOwning : public qvl_CGuiActorPropOwnFrame {
public:
    // Help button, label and control, in that order; then the chunk kept
    // from before, if any, is shown.
    void PropCreateWindow(wxWindow* parent, wxSizer* sizer) override {
        if (!parent || !sizer) return;  // nowhere to build the controls
        qvl_CGuiUtilHelpButton* help = AddHelpAndLabel(parent, sizer);
        Ctrl* control = new Ctrl(parent, m_env.Get(), m_desc);
        m_control.Set(control);
        control->SetHelpButton(help);
        SizeControl(*control);
        control->DepSetOwn(this);
        AddControl(sizer, control);
        ShowKeptChunk();
    }

protected:
    // Adjusts the control's size before it goes into the sizer.
    virtual void SizeControl(Ctrl&) {}

    void ReadOwnKeys(qvl_CUtilSnkExtract& extract) override {
        m_desc = Desc::Read(extract, m_info);
    }
    wxWindow* Control() const override { return m_control.Get(); }
    const qvl_CUtilStr& FieldPath() const override { return m_desc.fieldPath; }

    Desc m_desc;
    qvl_CUtilEye<Ctrl> m_control;
};
