// The editor program's module-information mode, run as a user runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "qvl_kinds.h"
#include "run_process.h"

namespace {

// An empty part would match in any text, so the parts looked for have to be non-empty for a check
// to mean something.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// An empty vector passes --info alone, which leaves the choice of module to the editor; a vector
// with one path names the module to describe.
qvl_test::ProcessResult Info(const std::vector<std::string>& moduleArg) {
    std::vector<std::string> args{"--info"};
    args.insert(args.end(), moduleArg.begin(), moduleArg.end());
    return qvl_test::RunProcess(QVL_EDITOR_PATH, args);
}

// Runs the same expectations twice, without and with a module path, so the module found by default
// has to print the same description as the one named.
TEST(EditorInfo, TheBuiltModuleDescribesItself) {
    for (const std::vector<std::string>& moduleArg :
         {std::vector<std::string>{}, std::vector<std::string>{QVL_MODULE_PATH}}) {
        SCOPED_TRACE(moduleArg.empty() ? "the module next to the editor" : "the module named");
        const qvl_test::ProcessResult run = Info(moduleArg);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, "interface tag: quorvel_c164x12u_fwin32vc7x1release\n"))
            << run.out;
        // The tag in the line above has 35 characters, so the size expected here is one more than
        // its visible length.
        EXPECT_TRUE(Contains(run.out, "tag size:      36\n")) << run.out;
        EXPECT_TRUE(Contains(run.out, "name:          gui_actor\n")) << run.out;
        EXPECT_TRUE(
            Contains(run.out,
                     "build tag:     quorvel_v5x0x6_t164x12u_c164x12u_enterpr_win32_vc7x1_release_"
                     "fwin32vc7x1release\n"))
            << run.out;
        // Every kind the host knows, in its order, one line each.
        std::string components;
        // The lines are joined into one string and searched for in one go. A kind that is missing,
        // out of order or separated from its neighbour by other text makes the search fail, which
        // separate searches would not notice.
        for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds())
            components += std::string("component:     ") + kind.ident + " made\n";
        EXPECT_TRUE(Contains(run.out, components)) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(EditorInfo, WhatIsNoUsableModuleIsRefused) {
    // The inner block closes the stream, so the text is on disk before the editor process opens
    // the file.
    const std::string junk = std::string(::testing::TempDir()) + "qvl_not_a_library.so";
    {
        std::ofstream out(junk);
        out << "this is text, not a shared object\n";
    }
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> errorParts;
    };
    // The cases get further one by one: no file, a file that does not load, a library that loads
    // but lacks the entrance, and an entrance whose interface tag differs.
    const Case cases[] = {
        {"a missing file",
         "/nonexistent/dir/gui_actor.so",
         {"cannot load module", "/nonexistent/dir/gui_actor.so"}},
        {"a file that is no library", junk, {"cannot load module", junk}},
        {"a library without the entrance",
         QVL_NO_ENTRANCE_PATH,
         {"is no module", "Quorvel_Module_Entrance"}},
        {"a module of another interface",
         QVL_FOREIGN_MODULE_PATH,
         {"built for interface \"quorvel_c999x99u_flinux_other\"",
          "quorvel_c164x12u_fwin32vc7x1release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qvl_test::ProcessResult run = Info({c.path});
        EXPECT_NE(run.exitCode, 0);
        // A crash would also satisfy the check for a non-zero code, so the value that stands for
        // one is ruled out separately.
        EXPECT_NE(run.exitCode, -1) << "it exited rather than crashed";
        for (const std::string& part : c.errorParts)
            EXPECT_TRUE(Contains(run.err, part)) << run.err;
        EXPECT_TRUE(Contains(run.err, "qvl_editor: ")) << run.err;
        // The refusal has to come before the listing starts: not even a partial list of components
        // may reach the output.
        EXPECT_FALSE(Contains(run.out, "component:")) << run.out;
    }
    std::remove(junk.c_str());
}

TEST(EditorInfo, HelpAndWrongUsage) {
    // Both streams are joined, so the test does not fix which of them the help goes to.
    const qvl_test::ProcessResult help = qvl_test::RunProcess(QVL_EDITOR_PATH, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Contains(help.out + help.err, "--info")) << help.out << help.err;

    const qvl_test::ProcessResult wrong =
        qvl_test::RunProcess(QVL_EDITOR_PATH, {"--no-such-switch"});
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_NE(wrong.exitCode, -1);
}

}  // namespace
