// Where the editor and the validator find the module and the sample: beside
// the program in the build tree, at the installed places relative to it in
// an installed tree, wherever that tree lies.
#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "qvl_locate.h"
#include "temp_tree.h"

namespace {

// realpath fills the buffer only for a path that exists; for any other it returns null and the
// path comes back as given. The tests compare paths as plain strings, so a temporary folder
// reached through a symbolic link must be resolved on the expected side too.
std::string Real(const std::string& path) {
    char resolved[PATH_MAX] = {};
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

const std::string kBin = QVL_INSTALL_BINDIR;
const std::string kInstalledModule = std::string(QVL_INSTALL_MODULEDIR) + "/gui_actor.so";

TEST(Locate, TheModuleBesideTheProgramComesFirstThenTheInstalledOne) {
    struct Case {
        const char* what;
        bool beside;     // a gui_actor.so next to the program
        bool installed;  // the installed module under the prefix
        bool answersInstalled;
    };
    const Case cases[] = {
        {"the build tree", true, false, false},
        {"an installed tree", false, true, true},
        {"both: the one beside", true, true, false},
        {"neither: the path beside, for the refusal", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvl_test::TempTree prefix("qvl_locate");
        // Puts the program folder on disk even in the cases with no module beside it, so that Real
        // can resolve it below.
        prefix.Write(kBin + "/qvl_editor", "");
        if (c.beside) prefix.Write(kBin + "/gui_actor.so", "module");
        if (c.installed) prefix.Write(kInstalledModule, "module");
        const std::string programDir = Real(prefix.At(kBin));
        const std::string found = qvl_LocateModule(programDir);
        if (c.answersInstalled)
            EXPECT_EQ(found, Real(prefix.At(kInstalledModule)));
        else
            EXPECT_EQ(found, programDir + "/gui_actor.so");
    }
}

TEST(Locate, AFolderInTheModulesPlaceIsNoModule) {
    qvl_test::TempTree prefix("qvl_locate");
    // The file written below it turns gui_actor.so itself into a folder, so a check for mere
    // existence would accept it. The answer falls back to the path beside the program, where
    // nothing was written either.
    prefix.Write(kInstalledModule + "/inside", "");
    const std::string programDir = Real(prefix.At(kBin));
    EXPECT_EQ(qvl_LocateModule(programDir), programDir + "/gui_actor.so");
}

TEST(Locate, TheInstalledSampleIsFoundRelativeToTheProgram) {
    qvl_test::TempTree prefix("qvl_locate");
    prefix.Write(kBin + "/qvl_editor", "");
    const std::string programDir = Real(prefix.At(kBin));
    // Asked twice with the same folder, before and after the sample is written, so an answer
    // remembered from the first call would fail the second. What is found is the sample's folder,
    // not the classes.qvl inside it.
    EXPECT_EQ(qvl_LocateInstalledSample(programDir), "") << "not installed: none";
    prefix.Write(std::string(QVL_INSTALL_SAMPLEDIR) + "/classes.qvl", "");
    EXPECT_EQ(qvl_LocateInstalledSample(programDir), Real(prefix.At(QVL_INSTALL_SAMPLEDIR)));
}

TEST(Locate, TheProgramDirIsTheFolderOfTheRunningExecutable) {
    const std::string dir = qvl_LocateProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir, Real(dir)) << "an absolute, resolved folder";
    EXPECT_EQ(dir,
              Real(std::string(QVL_EDITOR_PATH).substr(0, std::string(QVL_EDITOR_PATH).rfind('/'))))
        << "the tests are built beside the editor";
}

}  // namespace
