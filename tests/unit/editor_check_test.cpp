// qvl_editor --check, run as a CI job runs it: the real program, with no
// display, on the sample project and on broken copies of it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "qvl_editor_check.h"
#include "run_process.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;

const std::string kSample = QVL_SOURCE_DIR "/examples/demo";

// The editor with args, in the folder dir, with no display to open a window on.
qvl_test::ProcessResult RunEditor(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all{"-C",           dir, "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                 QVL_EDITOR_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return qvl_test::RunProcess("/usr/bin/env", all);
}

// "LINE:COLUMN" of the first needle in text, plus skip characters; both
// count from 1, as the reader's places do (the texts here are ASCII).
std::string PlaceOf(const std::string& text, const std::string& needle, std::size_t skip = 0) {
    const std::size_t at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << "no \"" << needle << "\" in the fixture";
    if (at == std::string::npos) return "?";
    const std::size_t spot = at + skip;
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < spot; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return std::to_string(line) + ":" + std::to_string(spot - lineStart + 1);
}

// Replaces the first from in the file rel of tree with to; answers the new text.
std::string Edit(const qvl_test::TempTree& tree, const std::string& rel, const std::string& from,
                 const std::string& to) {
    std::string text = tree.Read(rel);
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no \"" << from << "\" in " << rel;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    tree.Write(rel, text);
    return text;
}

// Every file below root with its content.
std::map<std::string, std::string> Files(const qvl_test::TempTree& tree, const std::string& root) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree.At(root)))
        if (e.is_regular_file())
            files[fs::relative(e.path(), tree.Path()).string()] =
                tree.Read(fs::relative(e.path(), tree.Path()).string());
    return files;
}

// The one report the sample carries on purpose: the unknown key of the
// gate's "Opened by" description.
std::string SampleWarning(const std::string& classFile, const std::string& classText) {
    return classFile + ":" + PlaceOf(classText, "tooltip \"") +
           ": warning: The key \"tooltip\" is not known here. [util/snk/extract.unknown_key]\n";
}

TEST(EditorCheck, TheSampleHasNoErrorsAndOnlyTheWarningItCarriesOnPurpose) {
    qvl_test::TempTree tree("qvl_check");
    tree.CopyFrom(kSample, "sample");
    const std::string classText = tree.Read("sample/classes.qvl");
    const std::map<std::string, std::string> before = Files(tree, "sample");

    const qvl_test::ProcessResult run = RunEditor(QVL_SOURCE_DIR, {"--check", "examples/demo"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, SampleWarning("examples/demo/classes.qvl", classText));
    EXPECT_EQ(run.err, "");

    // The same from another folder, through a path with a trailing '/', and
    // nothing written.
    const qvl_test::ProcessResult copy = RunEditor(tree.Path(), {"--check", "sample/"});
    EXPECT_EQ(copy.exitCode, 0) << copy.err;
    EXPECT_EQ(copy.out, SampleWarning("sample/classes.qvl", classText));
    EXPECT_EQ(Files(tree, "sample"), before);
}

TEST(EditorCheck, EachProblemOfABrokenCopyIsOneLineAtItsPlace) {
    qvl_test::TempTree tree("qvl_check");
    tree.CopyFrom(kSample, "demo");
    // A description key of the wrong kind, one no component knows and a
    // required one missing.
    Edit(tree, "demo/classes.qvl", "rows 4;", "rows four;");
    Edit(tree, "demo/classes.qvl", "field_path on_pull;",
         "field_path on_pull;\n        colour red;");
    Edit(tree, "demo/classes.qvl", "label \"Captain\";\n        ", "");
    // A description of a component the module does not make.
    Edit(tree, "demo/classes.qvl", "lever {\n",
         "lever {\n    prop_colour {\n        label x;\n    };\n");
    const std::string classes = tree.Read("demo/classes.qvl");
    // A dispatch target that names no object, and one whose line break
    // must not break the report's line.
    Edit(tree, "demo/objects/guards.qvl", "targets guard_archer;", "targets guard_archr;");
    Edit(tree, "demo/objects/guards.qvl", "targets guard_captain;", "targets \"guard\\ncaptain\";");
    const std::string guards = tree.Read("demo/objects/guards.qvl");
    // A file that does not read whole, an object of a class nobody
    // describes, and a file that leads out of the project.
    tree.Write("demo/objects/broken.qvl", "object watch gate {\n    level castle_gate\n};\n");
    tree.Write("demo/objects/tower.qvl", "object tower watchtower {\n};\n");
    tree.Write("elsewhere.qvl", "object outside gate {\n};\n");
    fs::create_symlink(tree.At("elsewhere.qvl"), tree.At("demo/objects/linked.qvl"));
    // A FIFO, which must be refused at once: a check that waits fails its CI job.
    ASSERT_EQ(mkfifo(tree.At("demo/objects/pipe.qvl").c_str(), 0600), 0);
    const std::map<std::string, std::string> before = Files(tree, "demo");

    const qvl_test::ProcessResult run = RunEditor(tree.Path(), {"--check", "demo"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string expected =
        "demo/classes.qvl:" + PlaceOf(classes, "rows four") +
        ": warning: The key \"rows\" must hold one whole number (32 bits). "
        "[util/snk/extract.not_an_int]\n"
        "demo/classes.qvl:" +
        PlaceOf(classes, "barracks {\n    prop_obj {", 24) +
        ": error: The required key \"label\" is missing. [util/snk/extract.missing_key]\n" +
        SampleWarning("demo/classes.qvl", classes) +
        "demo/classes.qvl:" + PlaceOf(classes, "prop_colour {", 12) +
        ": error: The module offers no component \"prop_colour\". [comp/suppl.unknown_ident]\n"
        "demo/classes.qvl:" +
        PlaceOf(classes, "colour red") +
        ": warning: The key \"colour\" is not known here. [util/snk/extract.unknown_key]\n"
        "demo/objects/broken.qvl:3:1: error: ';' is missing at the end of the field. "
        "[util/snk/text.missing_semicolon]\n"
        "demo/objects/guards.qvl:" +
        PlaceOf(guards, "targets guard_archr") +
        ": error: The dispatch target \"guard_archr\" in \"orders\" of the object "
        "\"guard_captain\" names no object of the project. [editor/check.dangling_target]\n"
        "demo/objects/guards.qvl:" +
        PlaceOf(guards, "targets \"guard") +
        ": error: The dispatch target \"guard\\ncaptain\" in \"orders\" of the object "
        "\"guard_archer\" names no object of the project. [editor/check.dangling_target]\n"
        "demo/objects/linked.qvl: error: The file is not read: it leads out of the project "
        "folder. [editor/project.file_refused]\n"
        "demo/objects/pipe.qvl: error: The file is not read: it is no plain file. "
        "[editor/project.file_refused]\n"
        "demo/objects/tower.qvl:1:1: error: The object \"tower\" has the class \"watchtower\", "
        "which the class file does not describe. [editor/project.unknown_class]\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(Files(tree, "demo"), before) << "the check writes nothing";
}

// The temporary file of a killed save, which the editor removes when it
// opens the project, is only reported: a check changes nothing.
TEST(EditorCheck, ALeftoverOfAKilledSaveIsReportedAndLeft) {
    qvl_test::TempTree tree("qvl_check");
    tree.CopyFrom(kSample, "demo");
    const std::string leftover = tree.Write("demo/objects/.guards.qvl.saving.a1B2c3", "object");

    const qvl_test::ProcessResult run = RunEditor(tree.Path(), {"--check", "demo"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("demo/objects/guards.qvl: warning: The temporary file \"" + leftover +
                           "\" of an earlier save that did not finish is left where it is"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(fs::exists(leftover));
}

TEST(EditorCheck, AProjectThatCannotBeReadAtAllExitsWith2) {
    qvl_test::TempTree tree("qvl_check");
    tree.Write("no_classes/objects/a.qvl", "object a b;\n");
    fs::create_directories(tree.At("class_folder/classes.qvl"));
    tree.Write("a_file", "text\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* errorPart;
    };
    const Case cases[] = {
        {"a missing folder", {tree.At("missing")}, "does not exist"},
        {"a file for the folder", {tree.At("a_file")}, "is no folder"},
        {"a folder without class file", {tree.At("no_classes")}, "has no class file classes.qvl"},
        {"a class file that is a folder", {tree.At("class_folder")}, "is no plain file"},
        {"a module that does not load",
         {"--module", tree.At("a_file"), kSample},
         "cannot load module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const qvl_test::ProcessResult run = RunEditor(tree.Path(), args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("qvl_editor: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << run.err;
    }
}

TEST(EditorCheck, ArgumentsItCannotUseAreClearUsageErrors) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* errorPart;
    };
    const Case cases[] = {
        {"no project", {"--check"}, "--check needs the project folder"},
        {"with --info", {"--check", "--info", "examples/demo"}, "--check and --info"},
        {"two projects", {"--check", "examples/demo", "examples"}, "Unexpected parameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qvl_test::ProcessResult run = RunEditor(QVL_SOURCE_DIR, c.args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << run.err;
    }
    const qvl_test::ProcessResult help = RunEditor(QVL_SOURCE_DIR, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE((help.out + help.err).find("--check"), std::string::npos) << help.err;
}

TEST(EditorCheckLine, EachReportIsOneLineNamingItsFileAndPlace) {
    qvl_test::TempTree tree("qvl_check");
    tree.Write("objects/a.qvl", "");
    const std::string p = tree.Path();
    struct Case {
        qvl_CEditorCheckReport report;
        std::string line;
    };
    const Case cases[] = {
        {{"util/snk/extract.unknown_key", "T.", "classes.qvl:3:5"},
         p + "/classes.qvl:3:5: warning: T. [util/snk/extract.unknown_key]"},
        {{"editor/project.unknown_class", "T.", "objects/a:b.qvl:12:1"},
         p + "/objects/a:b.qvl:12:1: error: T. [editor/project.unknown_class]"},
        {{"editor/project.unreadable", "T.", "objects/a.qvl"},
         p + "/objects/a.qvl: error: T. [editor/project.unreadable]"},
        {{"editor/exception", "T.", ""}, p + ": warning: T. [editor/exception]"},
        {{"comp/suppl.other", "T.", "qvl_editor"},
         p + ": warning: T. (qvl_editor) [comp/suppl.other]"},
        {{"util/snk/text.truncated", "classes.qvl:9:1: cut.", "classes.qvl:9:1"},
         p + "/classes.qvl:9:1: error: cut. [util/snk/text.truncated]"},
        {{"editor/check.dangling_target", "\"a\nb\x01\"", "classes.qvl:1:1"},
         p + "/classes.qvl:1:1: error: \"a\\nb\\u{1}\" [editor/check.dangling_target]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report.context);
        EXPECT_EQ(qvl_EditorCheckLine(c.report, p), c.line);
        // The folder as given, trailing '/' and all, names the project itself.
        const bool ofProject = c.line.compare(0, p.size() + 1, p + ":") == 0;
        EXPECT_EQ(qvl_EditorCheckLine(c.report, p + "/"),
                  ofProject ? p + "/" + c.line.substr(p.size()) : c.line);
    }
}

TEST(EditorCheckLine, ReportsComeInFileOrderThenByPlace) {
    std::vector<qvl_CEditorCheckReport> reports;
    for (const char* context :
         {"objects/b.qvl:1:1", "classes.qvl:10:1", "objects/a.qvl", "classes.qvl:2:5",
          "project.qvl:1:1", "", "classes.qvl:2:5", "classes.qvl:2:14"})
        reports.push_back({"id", std::to_string(reports.size()), context});
    qvl_EditorCheckSort(reports);
    std::vector<std::string> order;
    for (const qvl_CEditorCheckReport& r : reports) order.push_back(r.text);
    EXPECT_EQ(order, (std::vector<std::string>{"5", "4", "3", "6", "7", "1", "2", "0"}));
}

}  // namespace
