// Win32FileSystem on a real temporary folder answers the shared table of attribute queries (the
// fake of the core tests answers the same table in tests/core/FileSystemCasesTest.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "FileSystemCases.h"
#include "ScratchFolder.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

using orb::testing::AttributesCase;
using orb::testing::Found;

// The layout in a new temporary folder, which is the current directory while the test runs.
class RealAttributesTable : public ::testing::TestWithParam<AttributesCase> {
protected:
    void SetUp() override {
        ASSERT_NE(::GetFileAttributesW(m_root.c_str()), INVALID_FILE_ATTRIBUTES);
        for (const auto& entry : orb::testing::kAttributesLayout) {
            const std::wstring path = m_root + L"\\" + Widen(entry.name);
            if (entry.directory) {
                ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
            } else {
                UniqueFile file(
                    ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
                ASSERT_TRUE(file);
            }
        }
        m_previousDirectory = CurrentDirectoryWide();
        ASSERT_TRUE(::SetCurrentDirectoryW(m_root.c_str()));
    }
    void TearDown() override {
        if (!m_previousDirectory.empty()) ::SetCurrentDirectoryW(m_previousDirectory.c_str());
    }

    orb::testing::ScratchFolder m_scratch{L"orb-cases"};  // removed with the layout afterwards
    const std::wstring m_root = m_scratch.Path();
    std::wstring m_previousDirectory;
};

TEST_P(RealAttributesTable, AnswersAsTheFakeFileSystem) {
    const AttributesCase& c = GetParam();
    const std::string path = orb::testing::CasePath(c, Narrow(m_root));
    Win32FileSystem files;
    const Found found = orb::testing::FoundOf(files.GetAttributes(path));
    EXPECT_EQ(found, c.expected) << "[" << path << "] gives " << orb::testing::FoundName(found) << ", expected "
                                 << orb::testing::FoundName(c.expected);
}

INSTANTIATE_TEST_SUITE_P(Shared, RealAttributesTable, ::testing::ValuesIn(orb::testing::kAttributesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's start: critical errors fail quietly, and the flags the process was started with
// stay (here two set by the test, without the one the program adds).
TEST(FailCriticalErrorsQuietly, AddsItsFlagAndKeepsTheOthers) {
    const UINT before = ::GetErrorMode();
    const UINT inherited =
        (before & ~static_cast<UINT>(SEM_FAILCRITICALERRORS)) | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
    ::SetErrorMode(inherited);
    FailCriticalErrorsQuietly();
    const UINT after = ::GetErrorMode();
    ::SetErrorMode(before);
    EXPECT_EQ(after, inherited | SEM_FAILCRITICALERRORS) << "started with " << inherited;
}

}  // namespace
}  // namespace orb::win32
