// The editor's undo history. Each step is one change a component reported
// for one object: copies of that object's data before and after it (never of
// the project), so a step costs about two copies of one object, and a step's
// "after" is shared with the next step's "before" when the same object goes
// on being edited. Keystrokes typed into one field in one burst are one step.
//
// The history also knows, for each object file, at which step it was last
// saved, so that undo and redo can tell whether a file is back to what is on
// disk: the title's " *" and the save follow that.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "quorvel/util_snk.h"

class qvl_CEditorHistory {
public:
    // The most steps kept; the oldest go first. A step holds one object's
    // data, so the memory is this many copies of the objects edited.
    static constexpr std::size_t kDefaultLimit = 500;
    // Keystrokes of one field further apart than this are two steps.
    static constexpr std::int64_t kBurstMs = 1500;

    struct Step {
        std::size_t object = 0;  // index into the project's objects
        std::size_t file = 0;    // the object's file
        qvl_CUtilPtr<qvl_CUtilSnkChunk> before;
        qvl_CUtilPtr<qvl_CUtilSnkChunk> after;
        std::string what;             // for the menu: "Captain of barracks"
        int control = -1;             // the property (panel row) it was made in, -1: unknown
        const void* field = nullptr;  // the reporting field (a component's or a grid's Dep)
        bool typing = false;          // reported while a text field had the focus
        std::int64_t lastMs = 0;      // when its last keystroke came
    };

    explicit qvl_CEditorHistory(std::size_t limit = kDefaultLimit) : m_limit(limit ? limit : 1) {}

    // A change was made: a new step, or the last one when the change goes on
    // typing into the same field of the same object within kBurstMs of the
    // last keystroke, with no undo, redo, save or focus change in between.
    // A new step drops the steps that could be redone. Answers whether it
    // merged.
    bool Record(Step step, std::int64_t nowMs);
    // The next change starts a step of its own (the focus moved, a save).
    void EndBurst() noexcept { m_burstOpen = false; }

    bool CanUndo() const noexcept { return m_pos > m_base; }
    bool CanRedo() const noexcept { return m_pos < m_base + m_steps.size(); }
    // The step Undo or Redo would take (null: none).
    const Step* NextUndo() const noexcept;
    const Step* NextRedo() const noexcept;
    // Moves back over one step (put its "before" back) or forward over one
    // (put its "after" back); only when CanUndo / CanRedo.
    const Step& Undo();
    const Step& Redo();

    // Forgets every step: the project was read again. Files still changed
    // then can no longer be brought back to what is on disk by undo.
    void Clear(const std::vector<std::size_t>& changedFiles = {});
    // The file was written as the data stands now.
    void MarkSaved(std::size_t file);
    // Whether the file's data differs from what was last saved (or read),
    // judged by the steps between: false when undo or redo went back to it.
    bool IsUnsaved(std::size_t file) const;

    std::size_t StepCount() const noexcept { return m_steps.size(); }
    std::size_t Limit() const noexcept { return m_limit; }

private:
    static constexpr std::int64_t kLost = -1;  // no step leads back to the saved data
    std::int64_t SavedAt(std::size_t file) const;
    bool Merges(const Step& step, std::int64_t nowMs) const;
    void DropRedo();
    void DropOldest();
    bool TouchedBetween(std::size_t file, std::size_t from, std::size_t to) const;

    std::size_t m_limit;
    std::deque<Step> m_steps;
    // Positions count steps from the last Clear: m_base is the position of
    // m_steps.front() (steps before it were dropped), m_pos the position of
    // the data as it stands (steps before it are done).
    std::size_t m_base = 0;
    std::size_t m_pos = 0;
    bool m_burstOpen = false;
    // Where each file was last saved; a file not named was saved (or read)
    // at position 0.
    std::unordered_map<std::size_t, std::int64_t> m_savedAt;
};
