// A temporary folder for a test's files; removed, with all it holds, when the
// object goes.
#pragma once
#include <string>

namespace qvl_test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // The full path of name inside the folder.
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }
    // Writes bytes (as they are) to name inside the folder; answers its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

}  // namespace qvl_test
