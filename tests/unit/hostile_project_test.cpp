// Project folders that try to make the demo editor read or write what is not
// the project's: links out of the folder, FIFOs and other files that are no
// plain files, and files too large to read. Each is refused with a report,
// the rest of the project is read, and nothing outside is ever written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "deadline.h"
#include "qvl_editor_project.h"
#include "recording_env.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;
using Strs = std::vector<std::string>;

const char kClasses[] = "lamp {};\n";
const char kInside[] = "object lamp_1 lamp { colour red; };\n";
const char kOutside[] = "object stolen lamp { secret yes; };\n";

// project/ with one object file; outside/ next to it holds files of the
// same names that the project must never show nor change.
class HostileProject : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // The folders as the test starts, whatever a case made before.
    void Fresh() const {
        std::error_code ec;
        fs::remove_all(tree.At("project"), ec);
        fs::remove_all(tree.At("outside"), ec);
        tree.Write("project/classes.qvl", kClasses);
        tree.Write("project/objects/a.qvl", kInside);
        tree.Write("outside/x.qvl", kOutside);
        tree.Write("outside/objects/x.qvl", kOutside);
        tree.Write("outside/classes.qvl", "lamp {}; stolen {};\n");
        tree.Write("outside/project.qvl", "resource_ext stolen;\n");
    }

    std::string In(const std::string& rel) const { return tree.At("project/" + rel); }
    void Link(const std::string& target, const std::string& rel) const {
        std::error_code ec;
        fs::remove_all(In(rel), ec);
        fs::create_symlink(target, In(rel));
    }
    void Fifo(const std::string& rel) const {
        std::error_code ec;
        fs::remove_all(In(rel), ec);
        ASSERT_EQ(mkfifo(In(rel).c_str(), 0600), 0) << rel;
    }
    // A file of size bytes that takes no room: ftruncate makes it sparse.
    void Sparse(const std::string& rel, off_t size) const {
        const int fd = open(In(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << rel;
        ASSERT_EQ(ftruncate(fd, size), 0) << rel;
        close(fd);
    }

    bool Load(std::string& error) {
        handler.Clear();
        project = qvl_CEditorProject();
        qvl_test::Deadline deadline(30);
        return project.Load(tree.At("project"), &handler, error);
    }
    std::string All() const {
        std::string all;
        for (const qvl_test::Report& r : handler.reports) all += r.rendered + "\n";
        return all;
    }
    Strs Names() const {
        Strs names;
        for (std::size_t i = 0; i < project.ObjectCount(); ++i)
            names.push_back(project.ObjectAt(i).name);
        return names;
    }
    // Marks every object edited and saves: what the editor would write.
    void SaveAll() {
        for (std::size_t i = 0; i < project.ObjectCount(); ++i) project.MarkChanged(i);
        project.Save(&handler);
    }
    void ExpectOutsideUntouched() const {
        EXPECT_EQ(tree.Read("outside/x.qvl"), kOutside);
        EXPECT_EQ(tree.Read("outside/objects/x.qvl"), kOutside);
        EXPECT_EQ(tree.Read("outside/classes.qvl"), "lamp {}; stolen {};\n");
        EXPECT_EQ(tree.Read("outside/project.qvl"), "resource_ext stolen;\n");
    }

    qvl_test::TempTree tree{"qvl_hostile_project"};
    qvl_test::RecordingHandler handler;
    qvl_CEditorProject project;
};

struct Case {
    const char* name;
    std::function<void()> make;
    const char* context;  // the refused file's report context
    const char* why;      // a part of the report's text
};

// The project's own files that lead elsewhere or are no plain files: each
// is refused with one report naming it, the others (one reached through a
// link that stays inside) are read as usual, and saving every object writes
// nothing outside and no refused file.
TEST_F(HostileProject, FilesThatLeaveTheFolderOrAreNoPlainFilesAreRefused) {
    const std::string outside = tree.At("outside");
    const Case cases[] = {
        {"an object file linked out", [&] { Link(outside + "/x.qvl", "objects/b.qvl"); },
         "objects/b.qvl", "leads out of the project folder"},
        {"an object file linked out by a relative link",
         [&] { Link("../../outside/x.qvl", "objects/b.qvl"); }, "objects/b.qvl",
         "leads out of the project folder"},
        {"an object file linked through an inside link to a folder outside",
         [&] {
             Link(outside + "/objects", "elsewhere");
             Link("../elsewhere/x.qvl", "objects/b.qvl");
         },
         "objects/b.qvl", "leads out of the project folder"},
        {"the settings linked out", [&] { Link(outside + "/project.qvl", "project.qvl"); },
         "project.qvl", "leads out of the project folder"},
        {"an object file that is a FIFO", [&] { Fifo("objects/b.qvl"); }, "objects/b.qvl",
         "no plain file"},
        {"the settings as a FIFO", [&] { Fifo("project.qvl"); }, "project.qvl", "no plain file"},
        {"an inside link to a FIFO",
         [&] {
             Fifo("pipe");
             Link("../pipe", "objects/b.qvl");
         },
         "objects/b.qvl", "no plain file"},
        {"an object file that is a folder", [&] { fs::create_directories(In("objects/b.qvl")); },
         "objects/b.qvl", "no plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // A link that stays inside the folder is followed, as for resources.
        tree.Write("project/shared/s.qvl", "object lamp_2 lamp;\n");
        Link("../shared/s.qvl", "objects/s.qvl");
        c.make();
        std::string error;
        ASSERT_TRUE(Load(error)) << error;
        EXPECT_EQ(Names(), (Strs{"lamp_1", "lamp_2"}));
        EXPECT_EQ(project.GetResourceExt(), "qvl") << "refused settings are not used";
        EXPECT_EQ(handler.reports.size(), 1u) << All();
        if (!handler.reports.empty()) {
            EXPECT_EQ(handler.reports[0].id, "editor/project.file_refused");
            EXPECT_EQ(handler.reports[0].Context(), c.context);
            EXPECT_NE(handler.reports[0].rendered.find(c.why), std::string::npos)
                << handler.reports[0].rendered;
        }

        SaveAll();
        EXPECT_EQ(handler.Count("editor/project.save_failed"), 0);
        ExpectOutsideUntouched();
        EXPECT_TRUE(fs::is_symlink(In("objects/s.qvl"))) << "the inside link stays a link";
        EXPECT_EQ(tree.Read("project/shared/s.qvl"), "object lamp_2 lamp {};\n");
        EXPECT_EQ(fs::symlink_status(In(c.context)).type() == fs::file_type::regular, false)
            << "the refused file is still what it was";
    }
}

TEST_F(HostileProject, AnObjectFolderLinkedOutIsRefused) {
    Link(tree.At("outside/objects"), "objects");
    std::string error;
    ASSERT_TRUE(Load(error)) << error;
    EXPECT_EQ(Names(), Strs{});
    ASSERT_EQ(handler.reports.size(), 1u) << All();
    EXPECT_EQ(handler.reports[0].id, "editor/project.file_refused");
    EXPECT_EQ(handler.reports[0].Context(), "objects");
    SaveAll();
    ExpectOutsideUntouched();
}

TEST_F(HostileProject, AClassFileThatLeavesTheFolderOrIsAFifoIsNoProject) {
    const Case cases[] = {
        {"linked out", [&] { Link(tree.At("outside/classes.qvl"), "classes.qvl"); }, "",
         "leads out of the project folder"},
        {"a FIFO", [&] { Fifo("classes.qvl"); }, "", "classes.qvl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.make();
        std::string error;
        EXPECT_FALSE(Load(error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(project.ObjectCount(), 0u);
    }
}

// A file made a link out of the folder, or a FIFO, after it was read is not
// written through: the save says why, and the other files are saved.
TEST_F(HostileProject, ASaveDoesNotWriteWhereAFileNowLeadsElsewhere) {
    struct SaveCase {
        Case c;
        int failed;  // of the two files
    };
    const SaveCase saveCases[] = {
        {{"a link out", [&] { Link(tree.At("outside/x.qvl"), "objects/a.qvl"); }, "objects/a.qvl",
          "leads out of the project folder"},
         1},
        {{"a FIFO", [&] { Fifo("objects/a.qvl"); }, "objects/a.qvl", "no plain file"}, 1},
        {{"the folder linked out", [&] { Link(tree.At("outside/objects"), "objects"); },
          "objects/a.qvl", "leads out of the project folder"},
         2},
    };
    for (const SaveCase& sc : saveCases) {
        const Case& c = sc.c;
        SCOPED_TRACE(c.name);
        Fresh();
        tree.Write("outside/objects/a.qvl", kOutside);
        tree.Write("project/objects/c.qvl", "object lamp_3 lamp;\n");
        std::string error;
        ASSERT_TRUE(Load(error)) << error;
        ASSERT_EQ(Names(), (Strs{"lamp_1", "lamp_3"}));
        c.make();
        handler.Clear();
        project.MarkChanged(0);
        project.MarkChanged(1);
        qvl_test::Deadline deadline(30);
        const qvl_CEditorProject::SaveResult saved = project.Save(&handler);
        EXPECT_EQ(saved.failed, sc.failed);
        EXPECT_EQ(saved.written, 2 - sc.failed);
        ASSERT_EQ(handler.Count("editor/project.save_failed"), sc.failed) << All();
        EXPECT_EQ(handler.reports[0].Context(), c.context);
        EXPECT_NE(handler.reports[0].rendered.find(c.why), std::string::npos)
            << handler.reports[0].rendered;
        EXPECT_TRUE(project.FileAt(project.ObjectAt(0).file).changed) << "its edits are kept";
        ExpectOutsideUntouched();
        EXPECT_EQ(tree.Read("outside/objects/a.qvl"), kOutside);
        if (sc.failed == 2) continue;  // both files are now outside
        EXPECT_EQ(fs::symlink_status(In("objects/a.qvl")).type() == fs::file_type::regular, false);
        EXPECT_EQ(tree.Read("project/objects/c.qvl"), "object lamp_3 lamp {};\n");
    }
}

// A file larger than the limit is refused before a byte of it is read; the
// limit is the project's own, 256 MiB unless project.qvl says otherwise.
TEST_F(HostileProject, FilesOverTheSizeLimitAreRefusedUnread) {
    tree.Write("project/project.qvl", "max_file_mib 1;\n");
    Sparse("objects/big.qvl", 2 << 20);
    std::string error;
    ASSERT_TRUE(Load(error)) << error;
    EXPECT_EQ(project.GetMaxFileBytes(), std::uint64_t(1) << 20);
    EXPECT_EQ(Names(), Strs{"lamp_1"});
    ASSERT_EQ(handler.reports.size(), 1u) << All();
    EXPECT_EQ(handler.reports[0].id, "editor/project.unreadable");
    EXPECT_EQ(handler.reports[0].Context(), "objects/big.qvl");
    EXPECT_NE(handler.reports[0].rendered.find("2097152 bytes"), std::string::npos)
        << handler.reports[0].rendered;
    EXPECT_NE(handler.reports[0].rendered.find("max_file_mib"), std::string::npos)
        << handler.reports[0].rendered;
    SaveAll();
    EXPECT_EQ(fs::file_size(In("objects/big.qvl")), std::uintmax_t(2) << 20) << "never written";

    SCOPED_TRACE("a file of exactly the limit is read");
    std::string full = "object lamp_2 lamp;\n#";
    full += std::string((1 << 20) - full.size() - 1, 'x') + "\n";
    tree.Write("project/objects/big.qvl", full);
    ASSERT_TRUE(Load(error)) << error;
    EXPECT_EQ(Names(), (Strs{"lamp_1", "lamp_2"}));
    EXPECT_TRUE(handler.reports.empty()) << All();

    SCOPED_TRACE("the class file over the limit");
    Sparse("classes.qvl", (1 << 20) + 1);
    EXPECT_FALSE(Load(error));
    EXPECT_NE(error.find("max_file_mib"), std::string::npos) << error;
}

TEST_F(HostileProject, TheDefaultLimitIs256MiB) {
    Sparse("objects/big.qvl", (off_t(256) << 20) + 1);
    std::string error;
    ASSERT_TRUE(Load(error)) << error;
    EXPECT_EQ(project.GetMaxFileBytes(), std::uint64_t(256) << 20);
    EXPECT_EQ(Names(), Strs{"lamp_1"});
    ASSERT_EQ(handler.reports.size(), 1u) << All();
    EXPECT_EQ(handler.reports[0].id, "editor/project.unreadable");
    EXPECT_NE(handler.reports[0].rendered.find("256 MiB"), std::string::npos)
        << handler.reports[0].rendered;
}

TEST_F(HostileProject, ABadSizeLimitIsReportedAndTheDefaultUsed) {
    struct Limit {
        const char* text;
        const char* reportId;
    };
    const Limit limits[] = {
        {"max_file_mib 0;\n", "editor/project.bad_file_limit"},
        {"max_file_mib -3;\n", "editor/project.bad_file_limit"},
        {"max_file_mib many;\n", "util/snk/extract.not_an_int"},
        {"max_file_mib 1 2;\n", "util/snk/extract.not_an_int"},
        {"max_file_mib 99999999999;\n", "util/snk/extract.not_an_int"},
    };
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.text);
        tree.Write("project/project.qvl", l.text);
        std::string error;
        ASSERT_TRUE(Load(error)) << error;
        EXPECT_EQ(handler.Count(l.reportId), 1);
        EXPECT_EQ(handler.reports.size(), 1u) << All();
        EXPECT_EQ(project.GetMaxFileBytes(), std::uint64_t(256) << 20);
        EXPECT_EQ(Names(), Strs{"lamp_1"});
    }
}

}  // namespace
