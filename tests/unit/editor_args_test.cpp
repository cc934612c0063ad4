// The editor's command line, read as the program reads it, and the default
// project folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qvl_editor_args.h"
#include "run_process.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Builds an argument vector as main gets it: the program's name first, then the words, then a null
// pointer. The words are taken by value because the parser is given writable char pointers. The
// count comes from words and not from argv, so the closing null is not counted: {"--info"} gives a
// count of 2 and three pointers.
int Parse(std::vector<std::string> words, qvl_CEditorArgs& args) {
    words.insert(words.begin(), "qvl_editor");
    std::vector<char*> argv;
    // The pointers are taken only after the insertion above, which moves the strings and would
    // leave earlier pointers stale.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return qvl_EditorParseArgs(int(words.size()), argv.data(), args);
}

TEST(EditorArgs, ModuleProjectAndInfo) {
    struct Case {
        std::vector<std::string> words;
        bool info;
        const char* module;
        const char* project;
    };
    const Case cases[] = {
        {{}, false, "", ""},
        {{"some/project"}, false, "", "some/project"},
        {{"--module", "/m/gui_actor.so", "p"}, false, "/m/gui_actor.so", "p"},
        {{"--module=/m/x.so"}, false, "/m/x.so", ""},
        {{"--info"}, true, "", ""},
        {{"--info", "/m/x.so"}, true, "/m/x.so", ""},
        {{"--info", "--module", "/m/y.so"}, true, "/m/y.so", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        // Fresh for each case, so that no value of an earlier command line can pass for one of
        // this.
        qvl_CEditorArgs args;
        ASSERT_EQ(Parse(c.words, args), -1);
        EXPECT_EQ(args.info, c.info);
        EXPECT_EQ(args.module, c.module);
        EXPECT_EQ(args.project, c.project);
    }
}

TEST(EditorArgs, TheDefaultProjectIsTheSampleWhereverTheEditorRuns) {
    char here[4096];
    // The current folder belongs to the whole process, so it is kept here and set back at the end
    // for the tests that run after this one.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    qvl_test::TempTree elsewhere("qvl_args");
    ASSERT_EQ(chdir(elsewhere.Path().c_str()), 0);
    // Asked before the sample is written below, so the answer has to be the absolute path under
    // the source folder; afterwards the relative one wins.
    EXPECT_EQ(qvl_EditorDefaultProject(), QVL_SOURCE_DIR "/examples/demo");
    elsewhere.Write("examples/demo/classes.qvl", "");
    EXPECT_EQ(qvl_EditorDefaultProject(), "examples/demo")
        << "a sample in the current folder comes first";
    ASSERT_EQ(chdir(here), 0);
}

// What can be wrong with the arguments is said before any window opens, so
// these need no display.
TEST(EditorArgs, UnusableArgumentsAreClearErrors) {
    qvl_test::TempTree tree("qvl_args");
    tree.Write("no_classes/objects/a.qvl", "object a b;\n");
    tree.Write("project/classes.qvl", "");
    tree.Write("not_a_module.so", "text\n");
    tree.Write("elsewhere/classes.qvl", "");
    fs::create_directories(tree.At("linked_out"));
    // The link's target exists and is a plain file, so only its place outside linked_out can be
    // the reason for refusal.
    fs::create_symlink(tree.At("elsewhere/classes.qvl"), tree.At("linked_out/classes.qvl"));
    fs::create_directories(tree.At("fifo"));
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here: an
    // editor that simply opened it would hang instead of exiting.
    ASSERT_EQ(mkfifo(tree.At("fifo/classes.qvl").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* errorPart;
    };
    // The module cases name a usable project, so that the error can only come from the module.
    const Case cases[] = {
        {"a missing folder", {tree.At("missing")}, "does not exist"},
        {"a file for the folder", {tree.At("project/classes.qvl")}, "is no folder"},
        {"a folder without class file", {tree.At("no_classes")}, "classes.qvl"},
        {"a class file linked out of the folder",
         {tree.At("linked_out")},
         "leads out of the project folder"},
        {"a class file that is a FIFO", {tree.At("fifo")}, "is no plain file"},
        {"a module that does not load",
         {"--module", tree.At("not_a_module.so"), tree.At("project")},
         "cannot load module"},
        {"a module of another interface",
         {"--module", QVL_FOREIGN_MODULE_PATH, tree.At("project")},
         "built for interface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qvl_test::ProcessResult run = qvl_test::RunProcess(QVL_EDITOR_PATH, c.args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("qvl_editor: "), std::string::npos) << run.err;
    }
}

// The toolkit's own complaint is said on standard error and the editor
// stops, instead of dying while it tries to show it in a window.
TEST(EditorArgs, WithoutAReachableDisplayTheEditorStopsWithAReason) {
    qvl_test::TempTree tree("qvl_args");
    tree.Write("project/classes.qvl", "");
    struct Case {
        const char* name;
        std::vector<std::string> display;
    };
    const Case cases[] = {
        {"no display named", {"-u", "DISPLAY"}},
        {"a display nobody serves", {"DISPLAY=:4093"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // env reads its options first, then assignments, then the command, so the order of these
        // parts matters: the second case runs env -u WAYLAND_DISPLAY DISPLAY=:4093 with the editor
        // and project after it. Wayland's variable goes in both cases, as GTK could otherwise open
        // a display through it.
        std::vector<std::string> args{"-u", "WAYLAND_DISPLAY"};
        args.insert(args.end(), c.display.begin(), c.display.end());
        args.insert(args.end(), {QVL_EDITOR_PATH, tree.At("project")});
        const qvl_test::ProcessResult run = qvl_test::RunProcess("/usr/bin/env", args);
        // env passes on the exit status of the command it runs, so this 1 is the editor's own.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("DISPLAY"), std::string::npos) << run.err;
    }
}

}  // namespace
