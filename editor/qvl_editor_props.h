// The property panel: one component per description of the shown object's
// class, each building its help button, label and control into one row of
// the panel's three-column sizer.
#pragma once
#include <string>
#include <vector>

#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include "qvl_editor_project.h"
#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"

class qvl_CEditorPropPanel : public wxScrolledWindow {
public:
    // The environment and the owner must outlive the panel's components.
    qvl_CEditorPropPanel(wxWindow* parent, qvl_CGuiInterfEnv& env, qvl_CGuiInterfOwn& owner);
    ~qvl_CEditorPropPanel() override;

    // The supplier the components come from and the component tag it is asked with.
    void SetSupplier(qvl_CCompSuppl* suppl, const qvl_CUtilStr& componentTag);

    // Shows one component per description of cls (null: none), all editing
    // chunk. What was shown before is released first.
    void ShowObject(const qvl_CEditorClass* cls, qvl_CUtilSnkChunk* chunk);
    // Ends open edits, releases the components and destroys their windows.
    void Clear();
    // Commits edits still open in a control (a grid cell being typed in).
    void Flush();
    // Focuses the control that the first of infos points at: a component's
    // edited field (asked with DepJumpToInfo), else a component whose
    // description holds the info. False when none does.
    bool JumpToInfo(const std::vector<std::string>& infos);

    struct Shown {
        std::string ident;
        qvl_CUtilPtr<qvl_CGuiInterfProp> prop;
        qvl_CUtilPtr<qvl_CUtilSnkChunk> desc;
        std::vector<wxWeakRef<wxWindow>> windows;  // in the order the component added them
    };
    const std::vector<Shown>& GetShown() const noexcept { return m_shown; }

private:
    void AddComponent(const qvl_CEditorDesc& desc, qvl_CUtilSnkChunk* chunk);
    // Keeps the rows aligned when a component added other than three items.
    void PadRow(std::size_t itemsBefore);
    void ReportCurrentException();

    qvl_CGuiInterfEnv& m_env;
    qvl_CGuiInterfOwn& m_owner;
    qvl_CUtilPtr<qvl_CCompSuppl> m_suppl;
    qvl_CUtilStr m_componentTag;
    std::vector<Shown> m_shown;
};
