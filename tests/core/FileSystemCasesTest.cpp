// The fake file system answers the shared table of attribute queries as Win32FileSystem does on
// a real disk (the same table runs there in tests/win32/FileSystemCasesWin32Test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "FileSystemCases.h"
#include "Fakes.h"

namespace orb {
namespace {

using orb::testing::AttributesCase;
using orb::testing::Found;

class FakeAttributesTable : public ::testing::TestWithParam<AttributesCase> {};

TEST_P(FakeAttributesTable, AnswersAsTheRealFileSystem) {
    const AttributesCase& c = GetParam();
    const std::string root = R"(C:\Users\player\orb-fs)";
    fakes::FakeFileSystem files;
    files.AddDirectory(R"(C:\)");
    files.AddDirectory(root);
    for (const auto& entry : orb::testing::kAttributesLayout) {
        const std::string path = root + "\\" + entry.name;
        if (entry.directory) {
            files.AddDirectory(path);
        } else {
            files.AddFile(path, "x");
        }
    }
    files.workingFolder = root;

    const std::string path = orb::testing::CasePath(c, root);
    const Found found = orb::testing::FoundOf(files.GetAttributes(path));
    EXPECT_EQ(found, c.expected) << "[" << path << "] gives " << orb::testing::FoundName(found) << ", expected "
                                 << orb::testing::FoundName(c.expected);
}

INSTANTIATE_TEST_SUITE_P(Shared, FakeAttributesTable, ::testing::ValuesIn(orb::testing::kAttributesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb
