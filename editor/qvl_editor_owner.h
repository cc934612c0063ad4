// The owner the shown components report to: it marks the shown object's
// file changed, names every object of the project and hands out their data.
#pragma once
#include <functional>

#include "qvl_editor_project.h"
#include "quorvel/gui_interf.h"

class qvl_CEditorOwner : public qvl_CGuiInterfOwn {
public:
    explicit qvl_CEditorOwner(qvl_CEditorProject& project);
    ~qvl_CEditorOwner() override;

    // The object whose components report now (-1: none).
    void SetShown(int objectIndex) noexcept { m_shown = objectIndex; }
    int GetShown() const noexcept { return m_shown; }
    // Called after every change a component reports.
    void SetOnModified(std::function<void()> onModified) { m_onModified = std::move(onModified); }

    void OwnDepModified(qvl_CGuiInterfDep* dep) override;
    bool OwnIsDirty() override;
    void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep,
                       bool all) override;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name) override;

private:
    qvl_CEditorProject& m_project;
    int m_shown = -1;
    std::function<void()> m_onModified;
};
