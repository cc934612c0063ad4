// Folders of files for tests: made fresh under the test's temporary folder
// and removed with everything in them when the object goes.
#pragma once
#include <string>

namespace qvl_test {

class TempTree {
public:
    // A new, empty folder whose name starts with prefix.
    explicit TempTree(const std::string& prefix = "qvl_tree");
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Path() const { return m_path; }
    // Path() + "/" + rel.
    std::string At(const std::string& rel) const;
    // Writes text (as it is, bytes and all) to rel, making the folders on
    // the way; answers the file's path.
    std::string Write(const std::string& rel, const std::string& text) const;
    // The content of rel ("" when it cannot be read).
    std::string Read(const std::string& rel) const;
    // Copies the folder from (recursively) to rel.
    void CopyFrom(const std::string& from, const std::string& rel = "") const;

private:
    std::string m_path;
};

}  // namespace qvl_test
