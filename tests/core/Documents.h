#pragma once
// The players' documents that core tests hold to the program's own tables and code:
// packaging/README.txt (or the file named by ORB_README when that is set: the package check points
// it at the README.txt inside the zip, UTF-8 with a byte-order mark and CR LF), docs/guide.md and
// the repository's README.md. Each is read whole, without its byte-order mark.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace orb::documents {

inline std::string ReadDocument(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    return bytes;
}

inline std::string ReadmePath() {
    const char* overridden = std::getenv("ORB_README");
    return overridden && *overridden ? overridden : ORB_README_TXT;
}

inline std::string ReadReadme() { return ReadDocument(ReadmePath()); }
inline std::string ReadGuide() { return ReadDocument(ORB_GUIDE_MD); }
inline std::string ReadRepositoryReadme() { return ReadDocument(ORB_README_MD); }

}  // namespace orb::documents
