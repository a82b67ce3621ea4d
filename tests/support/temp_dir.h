// A fresh folder under the system's temp dir, removed with the fixture.
#pragma once

#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    // Writes path()/rel (making folders) and returns the full path.
    std::string Write(const std::string& rel, const std::string& content) const;

private:
    std::string path_;
};

}  // namespace testing_support
