// scripts/run, the README's command that opens the demo, run as a user runs
// it: its working copy of the sample project, and its quiet build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"
#include "temp_tree.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = QVL_SOURCE_DIR "/examples/demo";
const std::string kObjectFile = "objects/guards.qvl";
// The file by which scripts/run knows a working copy it made.
const std::string kMarker = ".scripts-run-copy";

// Every file below root, by its path relative to root, with its content.
std::map<std::string, std::string> Files(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[fs::relative(e.path(), root).string()] = text.str();
    }
    return files;
}

// The working copy's files without its marker, which must be there.
std::map<std::string, std::string> CopyFiles(const std::string& copy) {
    std::map<std::string, std::string> files = Files(copy);
    EXPECT_EQ(files.erase(kMarker), 1u) << copy << " lacks its marker";
    return files;
}

// scripts/run with the environment settings given (NAME=VALUE) and its own arguments.
qvl_test::ProcessResult RunScript(const std::vector<std::string>& settings,
                                  const std::vector<std::string>& args) {
    std::vector<std::string> all = settings;
    all.push_back(QVL_SOURCE_DIR "/scripts/run");
    all.insert(all.end(), args.begin(), args.end());
    return qvl_test::RunProcess("/usr/bin/env", all);
}

TEST(RunScript, TheWorkingCopyIsMadeOnceLeftAloneAndResetOnRequest) {
    const qvl_test::TempTree tree("qvl_run");
    const std::string copy = tree.At("data/demo");
    const std::vector<std::string> settings{"QVL_DEMO_COPY=" + copy};
    const std::map<std::string, std::string> sample = Files(kSample);
    ASSERT_TRUE(sample.count(kObjectFile));

    const qvl_test::ProcessResult first = RunScript(settings, {"--prepare-only"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, copy + "\n");
    ASSERT_EQ(CopyFiles(copy), sample);

    // What a save in the demo does: an object file changes, and one goes.
    tree.Write("data/demo/" + kObjectFile, "object guard_1 guard {\n};\n");
    fs::remove(copy + "/objects/gates.qvl");
    const std::map<std::string, std::string> edited = Files(copy);

    const qvl_test::ProcessResult second = RunScript(settings, {"--prepare-only"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Files(copy), edited) << "a later run keeps the working copy as it is";
    EXPECT_EQ(Files(kSample), sample) << "the tracked sample project is never written";

    const qvl_test::ProcessResult reset = RunScript(settings, {"--reset", "--prepare-only"});
    ASSERT_EQ(reset.exitCode, 0) << reset.err;
    EXPECT_EQ(CopyFiles(copy), sample);
    EXPECT_EQ(Files(tree.At("data")).size(), sample.size() + 1) << "nothing left beside the copy";
}

TEST(RunScript, WhatIsNoWorkingCopyItMadeIsNeverRemovedOrReplaced) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* file;  // what stands at the working copy's place, relative to it
    };
    const Case cases[] = {
        {"a reset of a folder without the marker", {"--reset", "--prepare-only"}, "notes.txt"},
        {"a plain file in the copy's place", {"--prepare-only"}, ""},
        {"a plain file in the copy's place, reset", {"--reset", "--prepare-only"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qvl_test::TempTree tree("qvl_run");
        const std::string place =
            std::string(c.file).empty() ? "mine" : "mine/" + std::string(c.file);
        tree.Write(place, "my own work\n");
        const std::map<std::string, std::string> before = Files(tree.Path());

        const qvl_test::ProcessResult run = RunScript({"QVL_DEMO_COPY=" + tree.At("mine")}, c.args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(tree.At("mine")), std::string::npos) << run.err;
        EXPECT_EQ(Files(tree.Path()), before);
    }
}

TEST(RunScript, ASecondRunOnABuiltTreePrintsNothingFromTheBuild) {
    const qvl_test::TempTree tree("qvl_run");
    const std::vector<std::string> settings{"QVL_BUILD_DIR=" QVL_BINARY_DIR,
                                            "QVL_DEMO_COPY=" + tree.At("demo"), "QVL_JOBS=2"};
    const qvl_test::ProcessResult expected = qvl_test::RunProcess(QVL_EDITOR_PATH, {"--info"});
    ASSERT_EQ(expected.exitCode, 0) << expected.err;

    // The first run builds whatever is out of date; the second has nothing to do.
    const qvl_test::ProcessResult first = RunScript(settings, {"--info"});
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const qvl_test::ProcessResult second = RunScript(settings, {"--info"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, expected.out);
    EXPECT_EQ(second.err, "");
    EXPECT_FALSE(fs::exists(tree.At("demo"))) << "the information mode needs no working copy";
}

}  // namespace
