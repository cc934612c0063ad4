// Hostile descriptions for each of the three editors, made by the loaded
// module's supplier and built on real windows: none at all, empty, every key
// missing, unknown keys, every key of the wrong kind, huge values. Each must
// be reported key by key through the environment's handler, the editor must
// still be built, loading must leave the data as it was, and an edit must be
// written where the description's field path leads, or nowhere when it has
// none.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "chunk_util.h"
#include "gui_test.h"
#include "module_lib.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"

namespace {

using namespace qvl_test;
using Strs = std::vector<std::string>;

enum class Kind { Str, Int, Bool };

struct Key {
    const char* name;
    Kind kind;
    bool required;
};

// Each editor's keys, and a value of the right kind for each.
struct Editor {
    const char* ident;
    std::vector<Key> keys;
};

const Editor kDispatch{"prop_dispatch",
                       {{"help", Kind::Str, true},
                        {"label", Kind::Str, true},
                        {"field_path", Kind::Str, true},
                        {"rows", Kind::Int, false},
                        {"mark_unknown", Kind::Bool, false},
                        {"reorder", Kind::Bool, false},
                        {"fit", Kind::Int, false}}};
const Editor kObj{"prop_obj",
                  {{"help", Kind::Str, true},
                   {"label", Kind::Str, true},
                   {"field_path", Kind::Str, true},
                   {"req", Kind::Bool, false},
                   {"default", Kind::Str, false},
                   {"select_field_path_actor", Kind::Str, true},
                   {"select_field_path_res", Kind::Str, true},
                   {"select_field_name_collect", Kind::Str, true},
                   {"mark_unknown", Kind::Bool, false},
                   {"autocomplete", Kind::Bool, false}}};
const Editor kObjArray{"prop_objarray",
                       {{"help", Kind::Str, true},
                        {"label", Kind::Str, true},
                        {"field_path", Kind::Str, true},
                        {"newstr", Kind::Str, false},
                        {"emptystr", Kind::Str, false},
                        {"req", Kind::Bool, false},
                        {"select_field_path_actor", Kind::Str, true},
                        {"select_field_path_res", Kind::Str, true},
                        {"select_field_name_collect", Kind::Str, true},
                        {"activate_edits", Kind::Bool, false},
                        {"mark_unknown", Kind::Bool, false},
                        {"reorder", Kind::Bool, false},
                        {"fit", Kind::Int, false},
                        {"autocomplete", Kind::Bool, false}}};
const Editor* const kEditors[] = {&kDispatch, &kObj, &kObjArray};

const char* GoodValue(const Key& k) {
    if (k.kind == Kind::Int) return "3";
    if (k.kind == Kind::Bool) return "false";
    if (std::string(k.name) == "field_path") return "f";
    return "v";
}

const char* WrongKindReport(Kind kind) {
    switch (kind) {
        case Kind::Int: return "util/snk/extract.not_an_int";
        case Kind::Bool: return "util/snk/extract.not_a_bool";
        default: return "util/snk/extract.not_a_string";
    }
}

// A description case: how each key is given (or left out), and the extra
// fields; the reports it must give follow from the keys.
struct Case {
    const char* what;
    bool nullDescription = false;
    // Gives key k's field to the builder, or leaves it out (answer false).
    std::function<bool(const Key& k, ChunkBuilder& desc)> give;
    // The report key k's field must give ("" for none).
    std::function<std::string(const Key& k)> report;
    Strs unknown;     // extra keys, each reported once
    bool pathUsable;  // whether the field path is "f" afterwards
};

const std::string kHuge(1 << 20, 'h');

bool GiveGood(const Key& k, ChunkBuilder& desc) {
    desc.Str(k.name, {GoodValue(k)});
    return true;
}
std::string NoReport(const Key&) { return ""; }
std::string MissingIfRequired(const Key& k) {
    return k.required ? "util/snk/extract.missing_key" : "";
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"complete", false, GiveGood, NoReport, {}, true});
    cases.push_back({"no description", true, nullptr, MissingIfRequired, {}, false});
    cases.push_back({"empty description",
                     false,
                     [](const Key&, ChunkBuilder&) { return false; },
                     MissingIfRequired,
                     {},
                     false});
    cases.push_back({"every key missing, only unknown ones",
                     false,
                     [](const Key&, ChunkBuilder&) { return false; },
                     MissingIfRequired,
                     {"Label", "field-path", "help ", ""},
                     false});
    cases.push_back({"unknown keys beside every known one",
                     false,
                     GiveGood,
                     NoReport,
                     {"colour", "rows2", "LABEL", "select_field_path"},
                     true});
    cases.push_back({"every key a chunk",
                     false,
                     [](const Key& k, ChunkBuilder& desc) {
                         desc.Sub(k.name, ChunkBuilder().Str("inner", {GoodValue(k)}));
                         return true;
                     },
                     [](const Key& k) { return std::string(WrongKindReport(k.kind)); },
                     {},
                     false});
    cases.push_back({"every key two strings",
                     false,
                     [](const Key& k, ChunkBuilder& desc) {
                         desc.Str(k.name, {GoodValue(k), GoodValue(k)});
                         return true;
                     },
                     [](const Key& k) { return std::string(WrongKindReport(k.kind)); },
                     {},
                     false});
    cases.push_back({"every key without a value",
                     false,
                     [](const Key& k, ChunkBuilder& desc) {
                         desc.Str(k.name, {});
                         return true;
                     },
                     [](const Key& k) { return std::string(WrongKindReport(k.kind)); },
                     {},
                     false});
    cases.push_back({"numbers and flags as words",
                     false,
                     [](const Key& k, ChunkBuilder& desc) {
                         desc.Str(k.name, {k.kind == Kind::Str ? GoodValue(k) : "yes"});
                         return true;
                     },
                     [](const Key& k) {
                         return k.kind == Kind::Str ? "" : std::string(WrongKindReport(k.kind));
                     },
                     {},
                     true});
    cases.push_back({"numbers past 32 bits",
                     false,
                     [](const Key& k, ChunkBuilder& desc) {
                         desc.Str(k.name, {k.kind == Kind::Int ? "99999999999" : GoodValue(k)});
                         return true;
                     },
                     [](const Key& k) {
                         return k.kind == Kind::Int ? std::string(WrongKindReport(k.kind)) : "";
                     },
                     {},
                     true});
    cases.push_back({"huge texts and the largest numbers",
                     false,
                     [](const Key& k, ChunkBuilder& desc) {
                         const std::string name = k.name;
                         if (k.kind == Kind::Int)
                             desc.Str(k.name, {"2147483647"});
                         else if (name == "field_path")
                             desc.Str(k.name, {"f"});
                         else if (k.kind == Kind::Str)
                             desc.Strs(k.name, {kHuge});
                         else
                             desc.Str(k.name, {"0"});
                         return true;
                     },
                     // The grid's first rows are bounded, which is said; so
                     // is each text shown shortened (the data's "f" is
                     // present, so a default is not shown).
                     [](const Key& k) {
                         const std::string name = k.name;
                         // "fit" is bounded to the most rows a control grows to.
                         if (name == "fit") return "gui/actor/fit_too_large";
                         if (k.kind == Kind::Int) return "gui/actor/dispatch.too_many_rows";
                         if (name == "help" || name == "label" || name == "emptystr" ||
                             name == "newstr")
                             return "gui/actor/value_too_long";
                         return "";
                     },
                     {},
                     true});
    cases.push_back(
        {"the smallest numbers",
         false,
         [](const Key& k, ChunkBuilder& desc) {
             desc.Str(k.name, {k.kind == Kind::Int ? "-2147483648" : GoodValue(k)});
             return true;
         },
         // A control cannot grow to fewer rows than none.
         [](const Key& k) { return std::string(k.name) == "fit" ? "gui/actor/fit_negative" : ""; },
         {},
         true});
    return cases;
}

// The data each editor is given: the field "f" in the form the editor writes.
ChunkBuilder Data(const Editor& e) {
    ChunkBuilder data;
    data.Str("name", {"lever"});
    if (&e == &kDispatch) data.Sub("f", ChunkBuilder().Str("cmds", {"A"}).Str("targets", {"t1"}));
    if (&e == &kObj) data.Str("f", {"old"});
    if (&e == &kObjArray) data.Str("f", {"one", "two"});
    return data;
}

// What "f" holds after the edit below.
std::string Edited(const Editor& e) {
    if (&e == &kDispatch) return "f=[]{cmds=[A]; targets=[t1]}{cmds=[P]; targets=[p1]}";
    if (&e == &kObj) return "f=[typed]";
    return "f=[one,two,pasted]";
}

class HostileDesc : public ::testing::Test {
protected:
    void TearDown() override { Close(); }

    void Close() {
        // The controls' code lives in the module: windows and component go first.
        delete frame;
        frame = nullptr;
        prop.Reset();
    }

    void Open(const Editor& e, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& desc) {
        Close();
        env = std::make_unique<RecordingEnv>();
        owner.Clear();
        prop = lib.Make(e.ident, &env->handler);
        ASSERT_TRUE(prop);
        prop->PropInit(env.get(), desc.Get());
        frame = new TestFrame();
        prop->PropCreateWindow(frame->Panel(), frame->Sizer());
        prop->DepSetOwn(&owner);
        data = Data(e).Build();
        prop->DepSetChunk(data.Get());
        frame->Settle();
    }

    template <typename T>
    T* Find() const {
        return frame->Find<T>();
    }

    // One edit, as the toolkit delivers it: a paste from the clipboard in the
    // grid and the list, a new text in the combo box.
    void Edit(const Editor& e) {
        if (&e == &kObj) {
            Find<wxComboBox>()->SetValue("typed");
        } else if (&e == &kObjArray) {
            env->ClipPutStrings({"pasted"});
            wxListCtrl* list = Find<wxListCtrl>();
            const long last = list->GetItemCount() - 1;
            if (last >= 0) list->SetItemState(last, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            wxCommandEvent event(wxEVT_MENU, CtxCmdPasteAfter);
            event.SetEventObject(list);
            list->ProcessWindowEvent(event);
        } else {
            RecordingEnv::ClipItem item;
            item.chunk = ChunkBuilder().Str("cmds", {"P"}).Str("targets", {"p1"}).Build();
            env->clip = {item};
            wxGrid* grid = Find<wxGrid>();
            grid->SelectRow(0);
            wxCommandEvent event(wxEVT_MENU, CtxCmdPasteAfter);
            event.SetEventObject(grid);
            grid->ProcessWindowEvent(event);
        }
        Pump();
    }

    std::string FieldF() const {
        const qvl_CUtilSnkField* f = data->FindField("f");
        return f ? DumpField(f) : "(missing)";
    }

    ModuleLib lib;
    std::unique_ptr<RecordingEnv> env = std::make_unique<RecordingEnv>();
    RecordingOwner owner;
    TestFrame* frame = nullptr;
    qvl_CUtilPtr<qvl_CGuiInterfProp> prop;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data;
};

TEST_F(HostileDesc, EachProblemIsReportedKeyByKeyAndTheEditorStillWorks) {
    for (const Editor* e : kEditors) {
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(e->ident) + ": " + c.what);
            ChunkBuilder desc;
            desc.Info("desc.qvl:1:1");
            std::multiset<std::string> expected;
            for (const Key& k : e->keys) {
                if (c.give) c.give(k, desc);
                const std::string report = c.report(k);
                const bool byKey = report.rfind("util/snk/extract.", 0) == 0;
                if (!report.empty()) expected.insert(report + " " + (byKey ? k.name : ""));
            }
            for (const std::string& u : c.unknown) {
                desc.Str(u.c_str(), {"x"});
                expected.insert("util/snk/extract.unknown_key " + u);
            }
            Open(*e, c.nullDescription ? qvl_CUtilPtr<qvl_CUtilSnkChunk>() : desc.Build());
            if (HasFatalFailure()) return;

            // Every report names its key and points at the description, or at
            // the key's own field in it.
            std::multiset<std::string> seen;
            for (const Report& r : env->handler.reports) {
                const bool byKey = r.id.rfind("util/snk/extract.", 0) == 0;
                const std::string key = !byKey ? "" : r.infos.size() > 1 ? r.infos[1] : "?";
                seen.insert(r.id + " " + key);
                if (c.nullDescription) continue;
                const bool missing = !byKey || r.id == "util/snk/extract.missing_key";
                EXPECT_EQ(r.Context(), missing ? "desc.qvl:1:1" : "test:" + key) << r.rendered;
            }
            EXPECT_EQ(seen, expected);

            // Built anyway: help button, label and the editing control, in order.
            const wxWindowList& children = frame->Panel()->GetChildren();
            ASSERT_GE(children.size(), 3u);
            EXPECT_NE(dynamic_cast<wxStaticText*>(*std::next(children.begin())), nullptr);
            // Loading changed nothing and told nobody.
            EXPECT_EQ(Dump(data.Get()), Dump(Data(*e).Build().Get()));
            EXPECT_TRUE(owner.events.empty()) << owner.Kinds();

            env->handler.Clear();
            Edit(*e);
            if (c.pathUsable) {
                EXPECT_EQ(FieldF(), Edited(*e));
                EXPECT_TRUE(env->handler.reports.empty());
            } else {
                // No field path: the edit has nowhere to go, which is said.
                EXPECT_EQ(Dump(data.Get()), Dump(Data(*e).Build().Get()));
                EXPECT_GE(env->handler.Count("util/snk/access.empty_path"), 1);
            }
        }
    }
}

TEST_F(HostileDesc, AFieldPathOfAHundredThousandStepsIsRefusedWhenWritten) {
    std::string path = "s";
    for (int i = 1; i < 100000; ++i) path += "/s";
    for (const Editor* e : kEditors) {
        SCOPED_TRACE(e->ident);
        ChunkBuilder desc;
        desc.Info("desc.qvl:1:1");
        for (const Key& k : e->keys) {
            if (std::string(k.name) == "field_path")
                desc.Strs(k.name, {path});
            else
                GiveGood(k, desc);
        }
        Open(*e, desc.Build());
        EXPECT_TRUE(env->handler.reports.empty());
        EXPECT_EQ(Dump(data.Get()), Dump(Data(*e).Build().Get()));
        Edit(*e);
        // Too deep to make: reported, and nothing is added to the data.
        EXPECT_EQ(Dump(data.Get()), Dump(Data(*e).Build().Get()));
        EXPECT_GE(env->handler.Count("util/snk/access.too_deep"), 1);
        Close();
    }
}

}  // namespace
