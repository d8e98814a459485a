#pragma once
// Fakes of the platform interfaces for the portable core tests: a desktop whose game shows a pixel image,
// a key state, a clock, a navigator line, a settings source, a file system and surfaces.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureTick.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/Keyboard.h"
#include "platform/Surface.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"

namespace orb::fakes {

inline constexpr WindowId kMainWindow = 0x100;
inline constexpr WindowId kGameWindow = 0x200;
inline constexpr WindowId kOtherWindow = 0x300;

// The game window's client area as a pixel image. Counts the reads of the window: each is one
// copy of the client area.
struct FakeScreen {
    Image pixels{640, 480};
    int reads = 0;
    // The picture the game shows from the next read on, once one read has been made: a game that
    // changes between two looks (an end screen fading in or out).
    std::optional<Image> afterRead;
    int dcsTaken = 0;
    int dcsReleased = 0;
    Image copied;  // where the copies go, kept between ticks as the real desktop keeps its bitmap
};

class FakeDc : public IWindowDc {
public:
    explicit FakeDc(FakeScreen& screen) : m_screen(screen) { ++m_screen.dcsTaken; }
    ~FakeDc() override { ++m_screen.dcsReleased; }
    // Copies what the screen shows into a picture of the size asked for (black beyond the
    // screen's picture); nothing when the size is empty or the screen shows no picture at all.
    ImageView CopyClient(int width, int height) override {
        ++m_screen.reads;
        const Image& shown = m_screen.pixels;
        if (width <= 0 || height <= 0 || shown.Width() == 0 || shown.Height() == 0) return {};
        Image& copy = m_screen.copied;
        if (copy.Width() != width || copy.Height() != height || width > shown.Width() || height > shown.Height())
            copy.Resize(width, height);
        const int columns = std::min(width, shown.Width());
        for (int y = 0; y < height && y < shown.Height(); ++y) std::copy_n(&shown.At(0, y), columns, &copy.At(0, y));
        if (m_screen.afterRead) {
            m_screen.pixels = std::move(*m_screen.afterRead);
            m_screen.afterRead.reset();
        }
        return copy.View();
    }

private:
    FakeScreen& m_screen;
};

class FakeDesktop : public IDesktop {
public:
    WindowId foreground = kOtherWindow;
    bool gameRunning = true;
    bool dcAvailable = true;
    ClientRect client{0, 0, 640, 480};
    FakeScreen screen;
    std::string lastTitle;

    bool IsInFront(WindowId window) override { return window != 0 && window == foreground; }
    WindowId FindWindowByTitle(const char* title) override {
        lastTitle = title;
        return gameRunning ? kGameWindow : 0;
    }
    ClientRect GetClientRect(WindowId window) override { return window == kGameWindow ? client : ClientRect{}; }
    std::unique_ptr<IWindowDc> GetDC(WindowId window) override {
        if (window != kGameWindow || !dcAvailable) return nullptr;
        return std::make_unique<FakeDc>(screen);
    }
};

class FakeKeyboard : public IKeyboard {
public:
    std::map<int, std::uint16_t> state;  // virtual key -> state
    std::vector<int> queries;
    std::uint16_t GetAsyncKeyState(int virtualKey) override {
        queries.push_back(virtualKey);
        auto it = state.find(virtualKey);
        return it == state.end() ? 0 : it->second;
    }
};

class FakeClock : public IClock {
public:
    std::uint32_t ms = 0;
    LocalTime now{2007, 3, 23, 14, 39, 5};
    std::uint32_t TimeGetTime() override { return ms; }
    LocalTime Now() override { return now; }
};

// A navigator line that keeps the interface's promise (an equal text changes nothing) on the
// fake clock, and counts the changes it made.
class FakeNavi : public INaviLine {
public:
    explicit FakeNavi(IClock& clock) : m_clock(clock) {}
    std::string text = msg::kInitial;
    bool isError = false;
    int sets = 0;
    std::uint32_t lastChange = 0;
    void Show(const Message& message) override {
        if (text == message.text) return;
        text = message.text;
        isError = message.kind == MessageKind::Problem;
        lastChange = m_clock.TimeGetTime();
        ++sets;
    }
    std::uint32_t LastChange() const override { return lastChange; }

private:
    IClock& m_clock;
};

class FakeSettings : public ISettingsSource {
public:
    CaptureSettings settings;
    mutable int reads = 0;
    CaptureSettings ReadSettings() const override {
        ++reads;
        return settings;
    }
};

class FakeFileSystem : public IFileSystem {
public:
    std::map<std::string, FileAttributes> entries;  // path -> attributes (the path as Key gives it)
    std::map<std::string, std::string> files;       // path -> content
    bool failWrites = false;
    // Where relative paths are taken from when set, as the system takes them from the current
    // directory; while empty, a relative path is a name of its own ("imgctl.dll").
    std::string workingFolder;

    static bool IsSeparator(char c) { return c == '\\' || c == '/'; }
    // A path as the real file system looks it up: without its final separators, except that a
    // root ("\", "C:\") stays whole; a relative path is joined to the working folder.
    std::string Key(std::string path) const {
        const bool relative = !path.empty() && !IsSeparator(path[0]) && path.find(':') == std::string::npos;
        if (relative && !workingFolder.empty())
            path = workingFolder + (IsSeparator(workingFolder.back()) ? "" : "\\") + path;
        while (path.size() > 1 && IsSeparator(path.back())) {
            if (path.size() == 3 && path[1] == ':') break;  // "C:\"
            path.pop_back();
        }
        return path;
    }
    void AddDirectory(const std::string& path) { entries[Key(path)] = FileAttributes{true}; }
    void AddFile(const std::string& path, const std::string& content = {}, FileAttributes attributes = {}) {
        entries[Key(path)] = attributes;
        files[Key(path)] = content;
    }

    std::optional<FileAttributes> GetAttributes(const std::string& path) override {
        auto it = entries.find(Key(path));
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::uint64_t> FileLength(const std::string& path) override {
        auto it = files.find(Key(path));
        if (it == files.end()) return std::nullopt;
        return it->second.size();
    }
    std::optional<std::string> ReadWholeFile(const std::string& path) override {
        auto it = files.find(Key(path));
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool ReplaceFileContents(const std::string& path, std::string_view bytes) override {
        if (failWrites) return false;
        AddFile(path, std::string(bytes));
        return true;
    }
    std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) override;
};

// Matches a wildcard pattern ("*" and "?") against a name, ignoring ASCII case, as Windows does.
inline bool WildcardMatch(const char* pattern, const char* name) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') return WildcardMatch(pattern + 1, name) || (*name && WildcardMatch(pattern, name + 1));
    if (*name == '\0') return false;
    if (*pattern == '?' || lower(*pattern) == lower(*name)) return WildcardMatch(pattern + 1, name + 1);
    return false;
}

inline std::vector<std::string> FakeFileSystem::ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    std::string prefix = Key(folder);
    if (prefix.empty() || !IsSeparator(prefix.back())) prefix += "\\";
    for (const auto& [path, attributes] : entries) {
        if (path.rfind(prefix, 0) != 0) continue;
        std::string name = path.substr(prefix.size());
        if (name.find('\\') != std::string::npos) continue;
        if (!IsOrdinaryFile(attributes)) continue;
        if (WildcardMatch(pattern.c_str(), name.c_str())) names.push_back(name);
    }
    return names;
}

class FakeSurface : public ISurface {
public:
    Image image;
    bool failResize = false;
    int resizes = 0;
    explicit FakeSurface(int width = 0, int height = 0) : image(width, height) {}
    bool Resize(int width, int height) override {
        ++resizes;
        if (failResize) return false;
        image.Resize(width, height);
        return true;
    }
    ImageView Pixels() override { return image.View(); }
};

}  // namespace orb::fakes
