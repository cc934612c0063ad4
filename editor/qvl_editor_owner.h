// The owner the shown components report to: it marks the shown object's
// file changed when its data did change, names every object of the project
// and hands out their data.
#pragma once
#include <functional>

#include "qvl_editor_project.h"
#include "quorvel/gui_interf.h"

class qvl_CEditorOwner : public qvl_CGuiInterfOwn {
public:
    explicit qvl_CEditorOwner(qvl_CEditorProject& project);
    ~qvl_CEditorOwner() override;

    // The object whose components report now (-1: none). What its data was
    // is not known until RememberShownData.
    void SetShown(int objectIndex) noexcept {
        m_shown = objectIndex;
        m_knowsBefore = false;
    }
    int GetShown() const noexcept { return m_shown; }
    // Notes the shown object's data as it is now, while its file is
    // unchanged: a report that leaves it so marks nothing. Without this every
    // report marks the file.
    void RememberShownData();
    // Called after every change a component reports that marked the file
    // (or found it marked already).
    void SetOnModified(std::function<void()> onModified) { m_onModified = std::move(onModified); }

    void OwnDepModified(qvl_CGuiInterfDep* dep) override;
    bool OwnIsDirty() override;
    void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep,
                       bool all) override;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name) override;

private:
    qvl_CEditorProject& m_project;
    int m_shown = -1;
    // The shown object's data in the text form, as it was when remembered.
    bool m_knowsBefore = false;
    qvl_CUtilStr m_before;
    std::function<void()> m_onModified;
};
