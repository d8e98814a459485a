#pragma once
// Fakes of the platform interfaces for the portable core tests: a desktop whose game shows a pixel image,
// a key state, a clock, a navigator line, a settings source, a file system and surfaces.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "capture/CaptureTick.h"
#include "capture/NavigatorMessages.h"
#include "game/EndScreens.h"
#include "game/GameWindow.h"
#include "game/WholeNumber.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/Keyboard.h"
#include "platform/Surface.h"
#include "recognition/GameLook.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"

namespace orb {

// A rectangle as a test failure shows it.
inline void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}

}  // namespace orb

namespace orb::fakes {

inline constexpr WindowId kMainWindow = 0x100;
inline constexpr WindowId kGameWindow = 0x200;
inline constexpr WindowId kOtherWindow = 0x300;

// The game window's client area as a pixel image. Notes each read of the window: the rectangle
// it copied.
struct FakeScreen {
    Image pixels{640, 480};
    std::vector<PixelRect> reads;
    // The picture the game shows from the next read on, once one read has been made: a game that
    // changes between two looks (an end screen fading in or out).
    std::optional<Image> afterRead;
    // Pictures the game shows in turn, one a read and over again, from the first read on (a game
    // whose picture changes between any two looks); while empty, `pixels`.
    std::vector<Image> turns;
    int dcsTaken = 0;
    int dcsReleased = 0;

    // The pixels read in all, over every read.
    long long AreaRead() const {
        long long area = 0;
        for (const PixelRect& r : reads) area += static_cast<long long>(r.width) * r.height;
        return area;
    }
};

class FakeDc : public IWindowDc {
public:
    explicit FakeDc(FakeScreen& screen) : m_screen(screen) { ++m_screen.dcsTaken; }
    ~FakeDc() override { ++m_screen.dcsReleased; }
    // Copies what the screen shows in `area` into `into` (black beyond the screen's picture), with
    // the real copy's refusals: an empty area, a surface of another size. Nothing either when the
    // screen shows no picture at all.
    bool CopyRect(const PixelRect& area, ISurface& into) override {
        m_screen.reads.push_back(area);
        const std::vector<Image>& turns = m_screen.turns;
        const Image& shown = turns.empty() ? m_screen.pixels : turns[(m_screen.reads.size() - 1) % turns.size()];
        const ImageView target = into.Pixels();
        if (area.width <= 0 || area.height <= 0 || target.width != area.width || target.height != area.height ||
            shown.Width() == 0 || shown.Height() == 0)
            return false;
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                const int sx = area.x + x, sy = area.y + y;
                const bool inside = sx >= 0 && sy >= 0 && sx < shown.Width() && sy < shown.Height();
                target.At(x, y) = inside ? shown.At(sx, sy) : Bgra{};
            }
        }
        if (m_screen.afterRead) {
            m_screen.pixels = std::move(*m_screen.afterRead);
            m_screen.afterRead.reset();
        }
        return true;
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
    std::optional<Message> lastShown;  // the last message asked for, also one the line already showed
    void Show(const Message& message) override {
        lastShown = message;
        if (text == message.text) return;
        text = message.text;
        isError = message.kind == MessageKind::Problem;
        lastChange = m_clock.TimeGetTime();
        ++sets;
    }
    std::uint32_t LastChange() const override { return lastChange; }

    // Empty when the message last asked for (if any) is a row of the table of messages that says
    // the tick ends as `outcome`; else what disagrees. Clear lastShown before the tick.
    std::string DisagreementWith(TickOutcome outcome) const {
        if (!lastShown) return {};
        const NavigatorMessage* row = FindNavigatorMessage(lastShown->text);
        const std::string quoted = std::string("「") + lastShown->text + "」";
        if (row == nullptr) return quoted + " is no row of kNavigatorMessages";
        if (!(row->message == *lastShown)) return quoted + " was shown in the other colour";
        if (row->outcome != outcome) return quoted + " ended the tick as " + TickOutcomeName(outcome);
        return {};
    }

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

// The colour a sample point expects, changed per channel by the given amounts.
inline Bgra PointColor(const SamplePoint& p, int dr = 0, int dg = 0, int db = 0) {
    return MakeBgra(static_cast<std::uint8_t>(p.r + dr), static_cast<std::uint8_t>(p.g + dg),
                    static_cast<std::uint8_t>(p.b + db));
}

// The client pixel a point is read from in a client area of width x height, by the rule the tool
// follows at any size: the reference position's fraction of the size, rounded halves to even.
inline std::pair<int, int> PointPosition(const SamplePoint& p, int width, int height) {
    return {WholeNumber(width * (p.x / 640.0)), WholeNumber(height * (p.y / 480.0))};
}

// Paints the first `count` points of a signature, in their colours, into a picture of the whole
// client area where the tool reads them.
inline void PaintSignature(Image& picture, const Signature& signature, int count = kSignaturePoints) {
    for (int i = 0; i < count; ++i) {
        const SamplePoint& p = signature[static_cast<std::size_t>(i)];
        const auto [x, y] = PointPosition(p, picture.Width(), picture.Height());
        picture.At(x, y) = PointColor(p);
    }
}

// The buffers a tick copies the game into, kept between ticks.
struct FakeCopyBuffers {
    FakeSurface box;
    FakeSurface whole;
    GameCopyBuffers Buffers() { return GameCopyBuffers{box, whole}; }
};

// The game window on the fake desktop as a new tick finds it (its device context taken), and that
// tick's look at it with `settings`: nothing copied yet.
struct GameOnDesktop {
    GameOnDesktop(FakeDesktop& desktop, const CaptureSettings& settings, FakeCopyBuffers& buffers)
        : game{kGameWindow, desktop.GetDC(kGameWindow), desktop.GetClientRect(kGameWindow)},
          look(game, settings, buffers.Buffers()) {}
    GameWindow game;
    GameLook look;
};

}  // namespace orb::fakes
