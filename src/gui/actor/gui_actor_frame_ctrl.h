// The frame every control of this module shares, on top of its toolkit
// window: the environment, owner and chunk references, the owner told of a
// change, the early disconnect of weak references, the host's allocation,
// the accelerators and the standard context menu.
#pragma once
#include <memory>

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/weakref.h>

#include "gui_actor_alloc.h"
#include "quorvel/gui_interf.h"
#include "quorvel/gui_util.h"

// What every editor's description names first: its own info, the context
// of every report, and where the edited field is. Each editor's description
// struct starts with it and adds its own keys; it is read once, by the
// component, and handed to the control whole.
struct qvl_CGuiActorFieldDesc {
    qvl_CUtilStr info;
    qvl_CUtilStr fieldPath;
};

template <class Win>
class qvl_CGuiActorCtrlFrame : public Win, public qvl_CGuiInterfDep {
public:
    ~qvl_CGuiActorCtrlFrame() override {
        // The component and the editor watch this window, which its parent
        // may destroy first: they are told now, before the toolkit part is
        // torn down.
        EyeNotifDisconnect();
    }

    void DepSetOwn(qvl_CGuiInterfOwn* owner) override { m_owner.Set(owner); }

    // The property's help button, whose help the help key shows; watched,
    // since the parent window may destroy it first.
    void SetHelpButton(qvl_CGuiUtilHelpButton* help) { m_helpButton = help; }

    // A window: when the hook has no storage there is nothing to go on with.
    static void* operator new(std::size_t size) { return qvl_GuiActorNewObj(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }

protected:
    // The toolkit window is created by the control, which knows its style.
    explicit qvl_CGuiActorCtrlFrame(qvl_CGuiInterfEnv* env) { m_env.Set(env); }

    // The handler for one host call, asked anew each time; none once the
    // environment is gone, which the host calls accept.
    qvl_CUtilMsgHandler* Handler() const { return m_env ? m_env->EnvGetMsgHandler() : nullptr; }

    // Modified, then updated. The owner may go away while it handles the
    // first call; the weak reference then reads as absent.
    void NotifyOwner() {
        if (!m_owner) return;
        m_owner->OwnDepModified(this);
        if (m_owner) m_owner->OwnDepUpdated(this);
    }

    void InstallStdAccel() { InstallStdAccel(qvl_CUtilArray<wxAcceleratorEntry>()); }
    // The standard accelerators, then keys of the control's own.
    void InstallStdAccel(const qvl_CUtilArray<wxAcceleratorEntry>& extra) {
        qvl_CUtilArray<wxAcceleratorEntry> entries;
        qvl_CGuiUtilAccel::AppendStdAccel(entries);
        for (int32_t i = 0; i < extra.GetCount(); ++i) entries.InsertBack(extra.RefAt(i));
        this->SetAcceleratorTable(wxAcceleratorTable(entries.GetCount(), entries.GetData()));
    }
    void InstallNoAccel() { this->SetAcceleratorTable(wxAcceleratorTable(0, nullptr)); }

    // F1 shows the property's help, what its button shows. Taken from the
    // key hook, which comes up from whichever child has the focus (a cell
    // editor, the combo's text) and before the accelerators, which the grid
    // switches off while a cell editor is open. Every other key goes on.
    void OnHelpKey(wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_F1 || event.GetModifiers() != wxMOD_NONE || !m_helpButton) {
            event.Skip();
            return;
        }
        m_helpButton->ShowHelp();
    }

    using CtxMenu = qvl_CGuiActorHooked<qvl_CGuiUtilCtxMenu>;
    // The context menu of a list of entries: edit, clipboard, new. Made
    // through the hooks like every object of the module; needs m_env.
    std::unique_ptr<CtxMenu> NewStdMenu() const {
        std::unique_ptr<CtxMenu> menu(new CtxMenu());
        qvl_CGuiUtilCtxMenu::AppendEdit(m_env.Get(), menu.get());
        qvl_CGuiUtilCtxMenu::AppendListBasic(m_env.Get(), menu.get());
        qvl_CGuiUtilCtxMenu::AppendListNew(m_env.Get(), menu.get());
        return menu;
    }

    qvl_CUtilEye<qvl_CGuiInterfEnv> m_env;
    qvl_CUtilEye<qvl_CGuiInterfOwn> m_owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_chunk;

private:
    wxWeakRef<qvl_CGuiUtilHelpButton> m_helpButton;
};
