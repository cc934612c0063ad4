// Watches the native list of a combo box (the GTK tree model behind it), so
// that a test sees every item the code under test rewrites, inserts or
// deletes, without touching that code.
#pragma once
#include <functional>
#include <string>
#include <vector>

class wxComboBox;

namespace qvl_test {

class ComboModelWatch {
public:
    struct Change {
        std::string kind;  // "changed", "inserted" or "deleted"
        int index;         // the item's index at the time
    };

    explicit ComboModelWatch(wxComboBox* combo);
    ~ComboModelWatch();
    ComboModelWatch(const ComboModelWatch&) = delete;
    ComboModelWatch& operator=(const ComboModelWatch&) = delete;

    // False when the toolkit's model could not be reached (then nothing is
    // recorded and a test must not trust the silence).
    bool Attached() const { return m_model != nullptr; }
    const std::vector<Change>& Changes() const { return m_changes; }
    // "changed@1,inserted@4,..." for comparisons.
    std::string Text() const;
    void Clear() { m_changes.clear(); }

    // Called with each change as the toolkit makes it, in the middle of the
    // code that makes it (a test's way in at that moment).
    std::function<void(const Change&)> onChange;

    void Record(const char* kind, int index) {
        const Change change{kind, index};
        m_changes.push_back(change);
        if (onChange) onChange(change);
    }

private:
    void* m_model = nullptr;
    unsigned long m_handlers[3] = {0, 0, 0};
    std::vector<Change> m_changes;
};

}  // namespace qvl_test
