// A file held open for a moment by another program (fileholder.exe, sharing reads only, as a
// virus scanner, the indexer, a sync client or a picture viewer does) while a shot or a profile
// replaces it: the replacement tries again for a moment, and fails as before when the file stays
// held. Whatever happens, no file is left beside, and the earlier file keeps its bytes unless
// the replacement succeeded.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "FileHolder.h"
#include "ScratchFolder.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"
#include "shared/win32/FileReplace.h"

namespace orb::win32 {
namespace {

using orb::testing::FileHolder;
using orb::testing::ScratchFolder;
namespace HolderExit = orb::testing::HolderExit;
using ::testing::ElementsAre;

const char* StepName(ReplaceStep step) {
    switch (step) {
        case ReplaceStep::CreateBeside: return "CreateFile of the file beside";
        case ReplaceStep::MoveOver: return "MoveFileEx over the file";
        case ReplaceStep::RemoveBeside: return "DeleteFile of the file beside";
    }
    return "?";
}

std::string ReadAll(const std::wstring& path) {
    Win32FileSystem files;
    return files.ReadWholeFile(Narrow(path)).value_or("<unreadable>");
}

bool WriteAll(const std::wstring& path, const std::string& bytes) {
    Win32FileSystem files;
    return files.ReplaceFileContents(Narrow(path), bytes);
}

class HeldFileReplace : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteAll(target, earlier)); }

    // Replaces the target with `bytes`, recording the pauses and running `onPause` in each
    // instead of sleeping.
    bool Replace(const std::string& bytes, const std::function<void(const ReplacePause&)>& onPause) {
        return WriteBesideThenReplace(target, bytes.data(), bytes.size(), [&](const ReplacePause& pause) {
            pauses.push_back(pause);
            if (onPause) onPause(pause);
        });
    }
    std::vector<DWORD> PausesMs() const {
        std::vector<DWORD> ms;
        for (const ReplacePause& pause : pauses) ms.push_back(pause.milliseconds);
        return ms;
    }

    ScratchFolder folder{L"orb-held"};
    const std::wstring target = folder.File(L"shot.jpg");
    const std::string earlier = "the earlier shot of this minute";
    const std::string later = "the later shot, longer than the earlier one";
    std::vector<ReplacePause> pauses;
};

// Held for the first `release` pauses, then let go (never, when `release` is past the schedule).
struct HoldCase {
    const char* name;
    std::size_t release;
};

void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }

class HeldFileReplaceFor : public HeldFileReplace, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeldFileReplaceFor, TriesAgainAtEachPauseUntilLetGoOrTheScheduleIsUsedUp) {
    const std::size_t schedule = kReplaceRetries.pausesMs.size();
    const std::size_t release = GetParam().release;
    FileHolder holder(target, FileHolder::Until::Released);
    ASSERT_TRUE(holder.Holding());

    const bool replaced = Replace(later, [&](const ReplacePause&) {
        if (pauses.size() == release + 1) {
            EXPECT_EQ(holder.Release(), std::optional<DWORD>(HolderExit::kReleased));
        }
    });
    const DWORD error = ::GetLastError();

    const bool letGo = release < schedule;
    EXPECT_EQ(replaced, letGo);
    ASSERT_EQ(pauses.size(), letGo ? release + 1 : schedule) << "one pause before each new try";
    EXPECT_EQ(PausesMs(), std::vector<DWORD>(kReplaceRetries.pausesMs.begin(),
                                             kReplaceRetries.pausesMs.begin() + static_cast<long>(pauses.size())));
    for (const ReplacePause& pause : pauses) {
        // The file beside is made freely; it is the move over the held file that fails.
        EXPECT_EQ(pause.step, ReplaceStep::MoveOver) << StepName(pause.step);
        EXPECT_TRUE(IsRetried(pause.step, pause.error)) << pause.error;
        EXPECT_EQ(pause.error, pauses.front().error);
    }
    std::cout << "[ wine     ] held with FILE_SHARE_READ: " << StepName(pauses.front().step) << " fails with error "
              << pauses.front().error << "\n";
    if (letGo) {
        EXPECT_EQ(ReadAll(target), later);
    } else {
        EXPECT_EQ(error, pauses.front().error) << "the caller learns why the last try failed";
        EXPECT_EQ(ReadAll(target), earlier);
    }
    EXPECT_THAT(folder.Names(), ElementsAre(L"shot.jpg")) << "nothing is left beside";
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldFileReplaceFor,
                         ::testing::Values(HoldCase{"LetGoAtTheFirstPause", 0}, HoldCase{"LetGoAtTheFourthPause", 3},
                                           HoldCase{"HeldThroughout", 99}),
                         [](const auto& info) { return std::string(info.param.name); });

// Other failures are not held-up files: no pause, the error as it came, nothing left.
TEST_F(HeldFileReplace, OtherErrorsFailAtOnce) {
    struct Case {
        const char* name;
        std::wstring path;
        DWORD error;
    };
    const Case cases[] = {
        {"a folder that does not exist", folder.File(L"missing\\shot.jpg"), ERROR_PATH_NOT_FOUND},
        {"a name the file system refuses", folder.File(L"shot?.jpg"), ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pauses.clear();
        EXPECT_FALSE(WriteBesideThenReplace(c.path, later.data(), later.size(),
                                            [&](const ReplacePause& pause) { pauses.push_back(pause); }));
        EXPECT_EQ(::GetLastError(), c.error);
        EXPECT_TRUE(pauses.empty());
    }
    EXPECT_EQ(ReadAll(target), earlier);
    EXPECT_THAT(folder.Names(), ElementsAre(L"shot.jpg"));
}

// ---------------------------------------------------------------------------------------------
// What makes the replacement durable: the new file's bytes reach the disk (FlushFileBuffers)
// before it takes the old name, and the move itself is written through. Neither shows in the
// files afterwards, so the system's calls are recorded on their way (FileCalls), in order.

struct FileCall {
    std::string name;  // "create", "write", "flush", "move"
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring from, to;  // create: the new file; move: from and to
    DWORD number = 0;       // write: the bytes written; move: the flags
};

// The record of the test that runs, and a flush that fails with this error when not zero.
std::vector<FileCall> g_calls;
DWORD g_flushFailsWith = 0;

void Record(FileCall call) {
    const DWORD error = ::GetLastError();
    g_calls.push_back(std::move(call));
    ::SetLastError(error);
}

HANDLE WINAPI RecordedCreate(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                             DWORD flags, HANDLE templateFile) {
    const HANDLE file = ::CreateFileW(name, access, share, security, disposition, flags, templateFile);
    Record({"create", file, name, {}, 0});
    return file;
}
BOOL WINAPI RecordedWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    const BOOL ok = ::WriteFile(file, data, size, written, overlapped);
    Record({"write", file, {}, {}, ok ? *written : 0});
    return ok;
}
BOOL WINAPI RecordedFlush(HANDLE file) {
    Record({"flush", file, {}, {}, 0});
    if (g_flushFailsWith != 0) {
        ::SetLastError(g_flushFailsWith);
        return FALSE;
    }
    return ::FlushFileBuffers(file);
}
BOOL WINAPI RecordedMove(LPCWSTR from, LPCWSTR to, DWORD flags) {
    const BOOL ok = ::MoveFileExW(from, to, flags);
    Record({"move", INVALID_HANDLE_VALUE, from, to, flags});
    return ok;
}

const FileCalls kRecordedCalls{.createFile = &RecordedCreate,
                               .writeFile = &RecordedWrite,
                               .flushFileBuffers = &RecordedFlush,
                               .moveFileEx = &RecordedMove};

class RecordedFileReplace : public HeldFileReplace {
protected:
    void SetUp() override {
        HeldFileReplace::SetUp();
        g_calls.clear();
        g_flushFailsWith = 0;
    }
    void TearDown() override { g_flushFailsWith = 0; }

    bool ReplaceRecorded(const std::string& bytes) {
        return WriteBesideThenReplace(target, bytes.data(), bytes.size(), {}, kRecordedCalls);
    }
    static std::vector<std::string> CallNames() {
        std::vector<std::string> names;
        for (const FileCall& call : g_calls) names.push_back(call.name);
        return names;
    }
};

TEST_F(RecordedFileReplace, WritesBesideFlushesThenMovesOverWithWriteThrough) {
    ASSERT_TRUE(ReplaceRecorded(later));
    EXPECT_EQ(ReadAll(target), later);

    ASSERT_THAT(CallNames(), ElementsAre("create", "write", "flush", "move"))
        << "the bytes reach the disk before the new file takes the old name";
    const FileCall& create = g_calls[0];
    const FileCall& write = g_calls[1];
    const FileCall& flush = g_calls[2];
    const FileCall& move = g_calls[3];
    const std::wstring extendedTarget = ExtendedLengthPath(target);
    EXPECT_EQ(extendedTarget.rfind(L"\\\\?\\", 0), 0u) << "every call takes the extended form";
    EXPECT_EQ(FolderOf(create.from), FolderOf(extendedTarget)) << "beside the old file, so that the move is a rename";
    EXPECT_NE(create.from, extendedTarget);
    EXPECT_EQ(write.file, create.file);
    EXPECT_EQ(write.number, later.size());
    EXPECT_EQ(flush.file, create.file) << "the new file itself is flushed";
    EXPECT_EQ(move.from, create.from);
    EXPECT_EQ(move.to, extendedTarget);
    EXPECT_EQ(move.number, static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        << "the move returns only once it is on the disk";
}

TEST_F(RecordedFileReplace, AFailedFlushKeepsTheOldFileAndLeavesNothingBeside) {
    g_flushFailsWith = ERROR_DISK_FULL;
    EXPECT_FALSE(ReplaceRecorded(later));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL)) << "the caller learns why";
    EXPECT_THAT(CallNames(), ElementsAre("create", "write", "flush")) << "no move after a failed flush";
    EXPECT_EQ(ReadAll(target), earlier);
    EXPECT_THAT(folder.Names(), ElementsAre(L"shot.jpg")) << "nothing is left beside";
}

// ---------------------------------------------------------------------------------------------
// What each answer of Windows costs: the calls made and the pauses waited when the create of the
// file beside or the move over it answers an error, for a moment or for good. Wine's prefix has
// no access rights, so a folder that refuses writes (under Program Files, a protected folder) is
// answered here as Windows answers it: access denied at once, and for good.

enum class Answering { Create, Move };

constexpr int kForGood = 1'000;
constexpr int kTries = 1 + static_cast<int>(kReplaceRetries.pausesMs.size());  // the first and one after each pause

struct AnswerCase {
    const char* name;
    Answering step;  // the call that answers `error`
    DWORD error;     // ERROR_SUCCESS: nothing fails
    int times;       // how many such calls in a row answer it
    bool replaced;
    int creates, moves, deletes;  // the calls made
    int pauses;                   // each of the answering step, for its error
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// The answers of the test that runs, and the calls counted.
struct Answers {
    Answering step = Answering::Create;
    DWORD error = ERROR_SUCCESS;
    int remaining = 0;
    int creates = 0, moves = 0, deletes = 0;
} g_answers;

// True (with the error set) when this call answers the scripted error.
bool Answer(Answering step) {
    if (g_answers.error == ERROR_SUCCESS || g_answers.step != step || g_answers.remaining == 0) return false;
    --g_answers.remaining;
    ::SetLastError(g_answers.error);
    return true;
}

HANDLE WINAPI AnsweringCreate(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE templateFile) {
    ++g_answers.creates;
    if (Answer(Answering::Create)) return INVALID_HANDLE_VALUE;
    return ::CreateFileW(name, access, share, security, disposition, flags, templateFile);
}
BOOL WINAPI AnsweringMove(LPCWSTR from, LPCWSTR to, DWORD flags) {
    ++g_answers.moves;
    if (Answer(Answering::Move)) return FALSE;
    return ::MoveFileExW(from, to, flags);
}
BOOL WINAPI CountedDelete(LPCWSTR name) {
    ++g_answers.deletes;
    return ::DeleteFileW(name);
}

const FileCalls kAnsweringCalls{
    .createFile = &AnsweringCreate, .moveFileEx = &AnsweringMove, .deleteFile = &CountedDelete};

class WindowsAnswers : public HeldFileReplace, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WindowsAnswers, CostTheirCallsAndPauses) {
    const AnswerCase& c = GetParam();
    g_answers = Answers{c.step, c.error, c.times};

    const bool replaced = WriteBesideThenReplace(
        target, later.data(), later.size(), [&](const ReplacePause& pause) { pauses.push_back(pause); },
        kAnsweringCalls);
    const DWORD error = ::GetLastError();

    EXPECT_EQ(replaced, c.replaced);
    if (!c.replaced) {
        EXPECT_EQ(error, c.error) << "the caller learns the answer";
    }
    EXPECT_EQ(g_answers.creates, c.creates) << "creates of the file beside";
    EXPECT_EQ(g_answers.moves, c.moves) << "moves over the file";
    EXPECT_EQ(g_answers.deletes, c.deletes) << "removals of the file beside";
    ASSERT_EQ(static_cast<int>(pauses.size()), c.pauses) << "pauses on the window's thread";
    const ReplaceStep pausedStep = c.step == Answering::Create ? ReplaceStep::CreateBeside : ReplaceStep::MoveOver;
    for (const ReplacePause& pause : pauses) {
        EXPECT_EQ(pause.step, pausedStep) << StepName(pause.step);
        EXPECT_EQ(pause.error, c.error);
    }
    EXPECT_EQ(ReadAll(target), c.replaced ? later : earlier);
    EXPECT_THAT(folder.Names(), ElementsAre(L"shot.jpg")) << "nothing is left beside";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WindowsAnswers,
    ::testing::Values(
        AnswerCase{"Success", Answering::Create, ERROR_SUCCESS, 0, true, 1, 1, 0, 0},
        AnswerCase{"SharingViolationAtCreateForAMoment", Answering::Create, ERROR_SHARING_VIOLATION, 2, true, 3, 1, 0,
                   2},
        AnswerCase{"SharingViolationAtCreateForGood", Answering::Create, ERROR_SHARING_VIOLATION, kForGood, false,
                   kTries, 0, 0, kTries - 1},
        AnswerCase{"SharingViolationAtMoveForGood", Answering::Move, ERROR_SHARING_VIOLATION, kForGood, false, 1,
                   kTries, 1, kTries - 1},
        AnswerCase{"LockViolationAtCreateForGood", Answering::Create, ERROR_LOCK_VIOLATION, kForGood, false, kTries, 0,
                   0, kTries - 1},
        AnswerCase{"LockViolationAtMoveForAMoment", Answering::Move, ERROR_LOCK_VIOLATION, 3, true, 1, 4, 0, 3},
        AnswerCase{"LockViolationAtMoveForGood", Answering::Move, ERROR_LOCK_VIOLATION, kForGood, false, 1, kTries, 1,
                   kTries - 1},
        // A folder that refuses writes: no pause at all, the same failure as before.
        AnswerCase{"AccessDeniedAtCreate", Answering::Create, ERROR_ACCESS_DENIED, kForGood, false, 1, 0, 0, 0},
        // A viewer holding the earlier shot of the minute.
        AnswerCase{"AccessDeniedAtMoveForAMoment", Answering::Move, ERROR_ACCESS_DENIED, 1, true, 1, 2, 0, 1},
        AnswerCase{"AccessDeniedAtMoveForGood", Answering::Move, ERROR_ACCESS_DENIED, kForGood, false, 1, kTries, 1,
                   kTries - 1},
        // Not held and not for a moment: at once.
        AnswerCase{"DiskFullAtCreate", Answering::Create, ERROR_DISK_FULL, kForGood, false, 1, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The real waits, through each writer that replaces files: the replacement itself, the
// program's file system (profiles), and imgctl.dll (shots). The holder either holds throughout,
// or lets go 50 ms after the new file appeared beside the held one (telling whether that new
// file was still waiting then).

struct Writer {
    const char* name;
    std::wstring file;
    // Writes the target; true when the writer reports success.
    bool (*write)(const std::wstring& path);
};

bool WriteDirectly(const std::wstring& path) {
    const std::string bytes = "written directly, with the real waits";
    return WriteBesideThenReplace(path, bytes.data(), bytes.size());
}

bool WriteThroughFileSystem(const std::wstring& path) {
    Win32FileSystem files;
    return files.ReplaceFileContents(Narrow(path), "Orbelshutter104\r\n");
}

bool WriteThroughImgctl(const std::wstring& path) {
    DibSurface surface(64, 48);
    ImgctlLibrary library;
    const DibHandle dib = library.SurfaceToDib(surface, 0, 0, 64, 48);
    const bool written = library.DIBtoPNG(Narrow(path), dib) != 0;
    library.DeleteDIB(dib);
    return written;
}

struct RealCase {
    Writer writer;
    bool letGo;
};

void PrintTo(const RealCase& c, std::ostream* out) { *out << c.writer.name << (c.letGo ? ", let go" : ", held"); }

class HeldFileRealWaits : public ::testing::TestWithParam<RealCase> {};

TEST_P(HeldFileRealWaits, ReplacedWhenLetGoInTimeElseKeptAndNothingLeftBeside) {
    const RealCase& c = GetParam();
    ScratchFolder folder{L"orb-held-real"};
    const std::wstring target = folder.File(c.writer.file);
    const std::string earlier = "earlier bytes";
    ASSERT_TRUE(WriteAll(target, earlier));
    FileHolder holder(target, c.letGo ? FileHolder::Until::NewFileBeside : FileHolder::Until::Released, 50);
    ASSERT_TRUE(holder.Holding());

    EXPECT_EQ(c.writer.write(target), c.letGo);
    if (c.letGo) {
        EXPECT_EQ(holder.WaitForExit(5'000), std::optional<DWORD>(HolderExit::kReleased))
            << "the holder let go while the new file still waited beside";
        EXPECT_NE(ReadAll(target), earlier);
    } else {
        EXPECT_EQ(ReadAll(target), earlier);
        EXPECT_EQ(holder.Release(), std::optional<DWORD>(HolderExit::kReleased)) << "it held throughout";
    }
    EXPECT_THAT(folder.Names(), ElementsAre(c.writer.file)) << "nothing is left beside";
}

const Writer kDirect{"Direct", L"shot.jpg", &WriteDirectly};
const Writer kFileSystem{"FileSystem", L"profile.orb", &WriteThroughFileSystem};
const Writer kImgctl{"Imgctl", L"shot.png", &WriteThroughImgctl};

INSTANTIATE_TEST_SUITE_P(Writers, HeldFileRealWaits,
                         ::testing::Values(RealCase{kDirect, true}, RealCase{kDirect, false},
                                           RealCase{kFileSystem, true}, RealCase{kFileSystem, false},
                                           RealCase{kImgctl, true}, RealCase{kImgctl, false}),
                         [](const auto& info) {
                             return std::string(info.param.writer.name) + (info.param.letGo ? "LetGo" : "Held");
                         });

}  // namespace
}  // namespace orb::win32
