// The editor's atomic file replacement: content, permissions, links, and
// what is left behind when the write fails half-way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "deadline.h"
#include "qvl_editor_file.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Counts the files directly in folder, not those in folders below it. Hidden names count too, so a
// temporary file with a leading dot would show up.
int FileCount(const std::string& folder) {
    int n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        n += e.is_regular_file() ? 1 : 0;
    return n;
}

// The mask drops the file type bits from st_mode and keeps the permissions with the set-id and
// sticky bits. stat follows links, so a link gives the mode of its target.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(EditorFile, ReplacesTheContentAndKeepsThePermissions) {
    qvl_test::TempTree tree("qvl_file");
    // The old text is longer than the new one, so that writing over it without cutting the file
    // would leave a visible tail.
    tree.Write("objects/a.qvl", "old content that is longer than the new one\n");
    // Set by chmod so that the umask has no say in the mode the test expects back.
    chmod(tree.At("objects/a.qvl").c_str(), 0640);

    std::string error;
    ASSERT_TRUE(qvl_EditorWriteFileAtomic(tree.At("objects/a.qvl"), "new\n", error)) << error;
    EXPECT_EQ(tree.Read("objects/a.qvl"), "new\n");
    EXPECT_EQ(ModeOf(tree.At("objects/a.qvl")), mode_t(0640));
    EXPECT_EQ(FileCount(tree.At("objects")), 1) << "no temporary file stays";
}

TEST(EditorFile, MakesANewFileAndFollowsALink) {
    qvl_test::TempTree tree("qvl_file");
    std::string error;
    ASSERT_TRUE(qvl_EditorWriteFileAtomic(tree.At("fresh.qvl"), "x;\n", error)) << error;
    EXPECT_EQ(tree.Read("fresh.qvl"), "x;\n");

    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the target at "before". The two checks after the write tell these cases apart.
    tree.Write("real/target.qvl", "before\n");
    fs::create_symlink(tree.At("real/target.qvl"), tree.At("link.qvl"));
    ASSERT_TRUE(qvl_EditorWriteFileAtomic(tree.At("link.qvl"), "after\n", error)) << error;
    EXPECT_TRUE(fs::is_symlink(tree.At("link.qvl"))) << "the link stays a link";
    EXPECT_EQ(tree.Read("real/target.qvl"), "after\n");
}

// A file-size limit makes the write fail part of the way through, as a full
// disk does: the old file must be untouched and no temporary file left.
TEST(EditorFile, AFailingWriteLeavesTheOldFileWhole) {
    qvl_test::TempTree tree("qvl_file");
    const std::string old = "object a thing { keep me; };\n";
    tree.Write("objects/a.qvl", old);

    // Limit and signal handler belong to the whole process, so both are saved here and put back
    // after the one write under test.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit fails
    // with an error instead, which the code under test can handle.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft one
    // again without special rights. Of the 4096 bytes written below, 16 fit.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string error;
    const bool written =
        qvl_EditorWriteFileAtomic(tree.At("objects/a.qvl"), std::string(4096, 'x'), error);

    // Restored before the first expectation, because the limit would also cut off any file the
    // test program itself writes, such as a log of its results.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(tree.Read("objects/a.qvl"), old);
    EXPECT_EQ(FileCount(tree.At("objects")), 1) << "no temporary file stays";
}

TEST(EditorFile, AFolderThatCannotTakeTheTemporaryFileIsAClearError) {
    qvl_test::TempTree tree("qvl_file");
    // A plain file in the place of the folder makes the write fail for root too, whom missing
    // write permission would not stop.
    tree.Write("plain", "a file where a folder should be\n");
    std::string error;
    EXPECT_FALSE(qvl_EditorWriteFileAtomic(tree.At("plain/a.qvl"), "new\n", error));
    EXPECT_NE(error.find("temporary file"), std::string::npos) << error;
    EXPECT_EQ(tree.Read("plain"), "a file where a folder should be\n");
}

TEST(EditorFile, ReadsWholeFilesAndSaysWhyNot) {
    qvl_test::TempTree tree("qvl_file");
    // The length is given because a plain literal would end at the zero byte: 11 characters before
    // it, the zero and 6 after it make 18.
    tree.Write("a.qvl", std::string("with a zero\0inside", 18));
    std::string data, error;
    ASSERT_TRUE(qvl_EditorReadWholeFile(tree.At("a.qvl"), data, error)) << error;
    EXPECT_EQ(data, std::string("with a zero\0inside", 18));
    EXPECT_FALSE(qvl_EditorReadWholeFile(tree.At("missing.qvl"), data, error));
    EXPECT_NE(error.find("missing.qvl"), std::string::npos) << error;
}

// A stamp is the file's size, time and the FNV-1a hash of its bytes, as the
// published test vectors give it.
TEST(EditorFile, AStampHoldsTheSizeTimeAndHashOfTheBytes) {
    EXPECT_EQ(qvl_EditorHashBytes("", 0), 0xcbf29ce484222325ull);
    // This vector tells FNV-1a, which mixes in the byte before it multiplies, from FNV-1, which
    // does it the other way round.
    EXPECT_EQ(qvl_EditorHashBytes("a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(qvl_EditorHashBytes("foobar", 6), 0x85944171f73967e8ull);

    qvl_test::TempTree tree("qvl_file");
    const std::string bytes("object a thing;\0\xff\n", 18);
    tree.Write("a.qvl", bytes);
    qvl_CEditorFileStamp stamp;
    std::string error;
    ASSERT_TRUE(qvl_EditorStampOf(tree.At("a.qvl"), stamp, error)) << error;
    EXPECT_EQ(stamp.size, 18u);
    EXPECT_EQ(stamp.hash, qvl_EditorHashBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(stamp.mtimeNs, qvl_EditorModTimeNs(tree.At("a.qvl")));
    // The equality above would also hold if both calls gave 0, so the time must be a real one.
    EXPECT_GT(stamp.mtimeNs, 0);
    EXPECT_TRUE(stamp.SameBytes(qvl_EditorStampOfBytes(bytes, 0)))
        << "the time is no part of the content";
    // Both texts hold 18 bytes and differ in one letter, so the size agrees and only the hash can
    // tell them apart.
    EXPECT_FALSE(
        stamp.SameBytes(qvl_EditorStampOfBytes(std::string("object b thing;\0\xff\n", 18), 0)));
    EXPECT_FALSE(qvl_EditorStampOf(tree.At("missing.qvl"), stamp, error));
    EXPECT_NE(error.find("missing.qvl"), std::string::npos) << error;
}

// Only plain files are read, never waited on, and none larger than asked.
TEST(EditorFile, ReadsOnlyPlainFilesUpToTheLimit) {
    qvl_test::TempTree tree("qvl_file");
    tree.Write("ten.qvl", "0123456789");
    // Opening a FIFO to read normally waits until someone opens it to write, and nobody does so
    // here.
    ASSERT_EQ(mkfifo(tree.At("pipe").c_str(), 0600), 0);
    fs::create_directories(tree.At("folder"));
    fs::create_symlink(tree.At("ten.qvl"), tree.At("link.qvl"));
    const int fd = open(tree.At("sparse.qvl").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate sets the length without filling the disk. The cast comes before the shift because
    // 1 << 40 does not fit an int.
    ASSERT_EQ(ftruncate(fd, off_t(1) << 40), 0) << "a sparse terabyte";
    close(fd);

    struct Case {
        const char* file;
        std::uint64_t maxBytes;
        bool followLink;
        const char* error;  // a part of the error, or null when the file reads
    };
    // The limit itself is still allowed: ten bytes read with a limit of 10 and are refused with 9.
    // With followLink false even a link to a readable file is refused.
    const Case cases[] = {
        {"ten.qvl", 10, true, nullptr},
        {"ten.qvl", 9, true, "holds 10 bytes"},
        {"link.qvl", 10, true, nullptr},
        {"link.qvl", 10, false, "is a symbolic link"},
        {"pipe", 10, true, "a FIFO"},
        {"folder", 10, true, "a folder"},
        {"sparse.qvl", qvl_kEditorMaxFileBytes, true, "more than the limit of 256 MiB"},
    };
    const qvl_test::Deadline deadline(30);  // a read must not wait on the FIFO
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Starts with a known text, so that a refused read which emptied or partly filled it would
        // be noticed.
        std::string data = "before", error;
        const bool read =
            qvl_EditorReadWholeFile(tree.At(c.file), data, error, c.maxBytes, c.followLink);
        EXPECT_EQ(read, c.error == nullptr) << error;
        // One text serves all rows that read, since they reach the same ten.qvl, directly or
        // through the link.
        EXPECT_EQ(data, read ? "0123456789" : "before") << "a refused file leaves the data alone";
        // Rows that read have a null here, which must not be passed to find.
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
