// Shared by the three random-command checks: the bench a component lives on,
// the answers to the modal menu and dialog, a resource file of candidate
// names, and the step log that reports a divergence with what led to it.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "qvl_validate_check.h"
#include "qvl_validate_gui.h"
#include "qvl_validate_host.h"
#include "qvl_validate_module.h"
#include "qvl_validate_rng.h"

class qvl_CGuiUtilCtxMenu;

namespace qvl_validate {

// One component with its windows, environment and owner.
struct Bench {
    Env env;
    Owner owner;
    Stage stage;
    qvl_CUtilPtr<qvl_CGuiInterfProp> comp;
    bool ownerAttached = false;

    // Makes the component, initialises it with desc and builds its windows.
    bool Build(const Module& module, const std::string& ident, qvl_CUtilSnkChunk* desc,
               CheckLog& log);
    void AttachOwner(bool attach);
    int Notified() const { return owner.modified + owner.updated; }
    // Drops the component and its windows.
    void Tear();
};

// What the context menu offered and the combo-box dialog was asked.
struct PopupCall {
    std::vector<std::pair<int, bool>> items;  // id, enabled
    int answer = 0;
};
struct DialogCall {
    std::string start, title, prompt;
    std::vector<std::string> choices;
    bool confirmed = false;
    std::string answer;
};

// Installs both modal seams for its lifetime and answers them through the
// pickers; every call is recorded until the next Clear.
class ModalAnswers {
public:
    ModalAnswers();
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    std::function<int(const PopupCall&)> pickPopup;
    // Answers whether to confirm; may change the value.
    std::function<bool(const DialogCall&, std::string& value)> pickDialog;
    // Called when the menu is shown, before it is answered (the selection
    // then is what its command will act on).
    std::function<void()> onPopup;

    std::vector<PopupCall> popups;
    std::vector<DialogCall> dialogs;
    void Clear() {
        popups.clear();
        dialogs.clear();
    }
};

// A resource file of candidate names in the host's text format, reached
// through an actor chunk that the owner resolves: the data's "actor" names
// the actor, whose "res" names the resource, whose fields "name" hold them.
struct Candidates {
    std::string file;
    std::vector<std::string> sorted;  // what the editors must offer
    ~Candidates();
    bool Make(Rng& rng, Env& env, Owner& owner, CheckLog& log);
};

// The steps of one random run: reports a divergence once, with the seed,
// the step and the steps that led to it, and then stops the run.
class StepLog {
public:
    StepLog(CheckLog& log, std::string run, uint64_t seed)
        : m_log(log), m_run(std::move(run)), m_seed(seed) {}
    void Begin(int step, const std::string& what);
    void Diverged(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    bool Broken() const { return m_broken; }
    int Steps() const { return m_step; }

private:
    static constexpr std::size_t kHistory = 12;
    CheckLog& m_log;
    std::string m_run;
    uint64_t m_seed;
    int m_step = 0;
    bool m_broken = false;
    std::deque<std::string> m_history;
};

// The field at path ("a/b": the first chunk of a, then its field b), or null.
const qvl_CUtilSnkField* FindPath(const qvl_CUtilSnkChunk* chunk, const std::string& path);

// Texts for edits: names, the empty string, spaces, UTF-8, quotes.
std::string RandomName(Rng& rng);

// Values too long for a control to show whole. A value of exactly bytes
// bytes, valid UTF-8 with two- and three-byte characters (so that a cut may
// fall inside one), starting with head.
std::string LongValue(const std::string& head, std::size_t bytes);
// Whether shown is value shortened: a prefix of it cut at a character
// boundary, at least minCut and at most maxCut bytes long, then an ellipsis.
bool ShownShortened(const std::string& shown, const std::string& value, std::size_t minCut,
                    std::size_t maxCut);
// A text for messages: a long value by its length and first bytes.
std::string Brief(const std::string& value);

}  // namespace qvl_validate
