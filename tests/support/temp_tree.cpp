/*
 * Builds a file tree under a uniquely named folder and removes it on destruction. Relative names
 * go through At, so Write, Read and CopyFrom share one root. A failure to create, write or copy is
 * recorded as a non-fatal test failure, while a failed read gives an empty string.
 */
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qvl_test {

TempTree::TempTree(const std::string& prefix) {
    std::string pattern = std::string(::testing::TempDir()) + prefix + ".XXXXXX";
    // mkdtemp writes the final name into its argument, so it gets a writable, null-terminated
    // copy; on failure m_path stays empty and the destructor does nothing.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) m_path = name.data();
    EXPECT_FALSE(m_path.empty()) << "no temporary folder from " << pattern;
}

TempTree::~TempTree() {
    if (m_path.empty()) return;
    std::error_code ec;
    // Folders a test made read-only must be writable again to be removed.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_path, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string TempTree::At(const std::string& rel) const {
    // An empty rel gives the folder itself without a trailing slash, which CopyFrom's default rel
    // relies on.
    return rel.empty() ? m_path : m_path + "/" + rel;
}

std::string TempTree::Write(const std::string& rel, const std::string& text) const {
    const fs::path path = At(rel);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    EXPECT_TRUE(out.good()) << "cannot write " << path;
    return path.string();
}

std::string TempTree::Read(const std::string& rel) const {
    std::ifstream in(At(rel), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void TempTree::CopyFrom(const std::string& from, const std::string& rel) const {
    std::error_code ec;
    fs::create_directories(At(rel), ec);
    fs::copy(from, At(rel), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << "cannot copy " << from << ": " << ec.message();
}

}  // namespace qvl_test
