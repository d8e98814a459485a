#pragma once
// The real desktop (Win32Desktop), noting what it was asked for: the title looked for, the device
// contexts taken, and each copy's rectangle (one read of the window's pixels). A copy that succeeds
// must fill its surface exactly; one that did not is counted apart.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Win32Desktop.h"

namespace orb::testing {

class RecordingDesktop : public IDesktop {
public:
    bool IsInFront(WindowId window) override { return m_real.IsInFront(window); }
    WindowId FindWindowByTitle(const char* title) override {
        this->title = title;
        return m_real.FindWindowByTitle(title);
    }
    ClientRect GetClientRect(WindowId window) override { return m_real.GetClientRect(window); }
    std::unique_ptr<IWindowDc> GetDC(WindowId window) override {
        std::unique_ptr<IWindowDc> dc = m_real.GetDC(window);
        if (!dc) return nullptr;
        ++dcs;
        return std::make_unique<RecordingDc>(std::move(dc), *this);
    }

    std::string title;  // the last title looked for
    int dcs = 0;
    std::vector<PixelRect> copies;
    int copiesOfAnotherSize = 0;  // copies whose surface did not measure the rectangle asked for

private:
    class RecordingDc : public IWindowDc {
    public:
        RecordingDc(std::unique_ptr<IWindowDc> real, RecordingDesktop& desktop)
            : m_real(std::move(real)), m_desktop(desktop) {}
        bool CopyRect(const PixelRect& area, ISurface& into) override {
            m_desktop.copies.push_back(area);
            const bool copied = m_real->CopyRect(area, into);
            const ImageView pixels = into.Pixels();
            if (copied && (pixels.width != area.width || pixels.height != area.height)) ++m_desktop.copiesOfAnotherSize;
            return copied;
        }

    private:
        std::unique_ptr<IWindowDc> m_real;
        RecordingDesktop& m_desktop;
    };
    win32::Win32Desktop m_real;
};

}  // namespace orb::testing
