// The owner the shown components report to: it marks the shown object's
// file changed when its data did change, keeps the undo history of those
// changes, names every object of the project and hands out their data.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "qvl_editor_history.h"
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
        m_current = nullptr;
        m_history.EndBurst();
    }
    int GetShown() const noexcept { return m_shown; }
    // Notes the shown object's data as it is now, while its file is
    // unchanged: a report that leaves it so marks nothing. Without this every
    // report marks the file, and no undo step is kept (what the data was
    // before is not known).
    void RememberShownData();
    // Called after every change a component reports that marked the file
    // (or found it marked already).
    void SetOnModified(std::function<void()> onModified) { m_onModified = std::move(onModified); }

    // What a change came from, asked of the window when a component reports
    // one: what the menu calls it ("Captain of barracks") and whether it is
    // a keystroke typed into a text field (a burst of them is one step).
    struct ChangeKind {
        std::string what;
        bool typing = false;
        int control = -1;  // the property it was made in (the panel's row), -1: unknown
    };
    void SetDescribeChange(std::function<ChangeKind(qvl_CGuiInterfDep*)> describe) {
        m_describe = std::move(describe);
    }
    // Milliseconds of a steady clock; tests set their own.
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

    qvl_CEditorHistory& GetHistory() noexcept { return m_history; }
    const qvl_CEditorHistory& GetHistory() const noexcept { return m_history; }
    // Puts the data before the last step (after the next step) back into
    // its object and sets whether its file is unsaved; answers the object's
    // index. Only with CanUndo / CanRedo, and with no object shown: the
    // components must not hold the data while it is replaced.
    std::size_t Undo();
    std::size_t Redo();
    // Forgets the history: the project's files were read again.
    void ClearHistory();
    // A save wrote these files as the data stands now.
    void NoteSaved(const std::vector<std::size_t>& written);

    void OwnDepModified(qvl_CGuiInterfDep* dep) override;
    bool OwnIsDirty() override;
    void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep,
                       bool all) override;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name) override;

private:
    void Restore(const qvl_CEditorHistory::Step& step, const qvl_CUtilSnkChunk* data);
    void Modified();

    qvl_CEditorProject& m_project;
    int m_shown = -1;
    // A copy of the shown object's data as it was at the last change (or
    // when remembered): the "before" of the next step.
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_current;
    qvl_CEditorHistory m_history;
    std::function<void()> m_onModified;
    std::function<ChangeKind(qvl_CGuiInterfDep*)> m_describe;
    std::function<std::int64_t()> m_clock;
};
