#pragma once
// Owners for Win32 handles, in the manner of WIL's unique_any: one small template, a traits
// type per kind of handle, and a few scoped guards for GDI selections, window DCs and COM.
#include <windows.h>

#include <ole2.h>

#include <utility>

namespace orb::win32 {

template <typename Traits>
class UniqueAny {
public:
    using Pointer = typename Traits::Pointer;

    UniqueAny() noexcept = default;
    explicit UniqueAny(Pointer value) noexcept : m_value(value) {}
    ~UniqueAny() { Reset(); }
    UniqueAny(UniqueAny&& other) noexcept : m_value(other.Release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;

    Pointer Get() const noexcept { return m_value; }
    explicit operator bool() const noexcept { return Traits::IsValid(m_value); }

    // Gives up ownership without closing.
    Pointer Release() noexcept { return std::exchange(m_value, Traits::Invalid()); }
    // Closes the owned handle (if any) and takes `value`.
    void Reset(Pointer value = Traits::Invalid()) noexcept {
        const Pointer old = std::exchange(m_value, value);
        if (Traits::IsValid(old)) Traits::Close(old);
    }

private:
    Pointer m_value = Traits::Invalid();
};

// Handles whose "none" value is null.
template <typename T, auto CloseFunction>
struct NullInvalidTraits {
    using Pointer = T;
    static Pointer Invalid() noexcept { return nullptr; }
    static bool IsValid(Pointer value) noexcept { return value != nullptr; }
    static void Close(Pointer value) noexcept { CloseFunction(value); }
};

// Kernel handles: some functions give null for "none", CreateFileW gives INVALID_HANDLE_VALUE.
struct KernelHandleTraits {
    using Pointer = HANDLE;
    static Pointer Invalid() noexcept { return nullptr; }
    static bool IsValid(Pointer value) noexcept { return value != nullptr && value != INVALID_HANDLE_VALUE; }
    static void Close(Pointer value) noexcept { ::CloseHandle(value); }
};

struct FindHandleTraits {
    using Pointer = HANDLE;
    static Pointer Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Pointer value) noexcept { return value != nullptr && value != INVALID_HANDLE_VALUE; }
    static void Close(Pointer value) noexcept { ::FindClose(value); }
};

inline void DeleteGdiObject(HGDIOBJ object) noexcept { ::DeleteObject(object); }

using UniqueDc = UniqueAny<NullInvalidTraits<HDC, ::DeleteDC>>;
using UniqueGdiObject = UniqueAny<NullInvalidTraits<HGDIOBJ, DeleteGdiObject>>;
using UniqueBitmap = UniqueAny<NullInvalidTraits<HBITMAP, DeleteGdiObject>>;
using UniqueFont = UniqueAny<NullInvalidTraits<HFONT, DeleteGdiObject>>;
using UniqueHmodule = UniqueAny<NullInvalidTraits<HMODULE, ::FreeLibrary>>;
using UniqueHandle = UniqueAny<KernelHandleTraits>;
using UniqueFindHandle = UniqueAny<FindHandleTraits>;

// Selects a GDI object into a DC for the lifetime of the guard, then puts the old one back.
class SelectObjectGuard {
public:
    SelectObjectGuard(HDC dc, HGDIOBJ object) noexcept : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    ~SelectObjectGuard() {
        if (m_old != nullptr && m_old != HGDI_ERROR) ::SelectObject(m_dc, m_old);
    }
    SelectObjectGuard(const SelectObjectGuard&) = delete;
    SelectObjectGuard& operator=(const SelectObjectGuard&) = delete;
    bool Selected() const noexcept { return m_old != nullptr && m_old != HGDI_ERROR; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A window's DC from GetDC, given back with ReleaseDC.
class WindowDcGuard {
public:
    WindowDcGuard() noexcept = default;
    explicit WindowDcGuard(HWND window) noexcept : m_window(window), m_dc(::GetDC(window)) {}
    ~WindowDcGuard() { Reset(); }
    WindowDcGuard(WindowDcGuard&& other) noexcept
        : m_window(std::exchange(other.m_window, nullptr)), m_dc(std::exchange(other.m_dc, nullptr)) {}
    WindowDcGuard& operator=(WindowDcGuard&& other) noexcept {
        if (this != &other) {
            Reset();
            m_window = std::exchange(other.m_window, nullptr);
            m_dc = std::exchange(other.m_dc, nullptr);
        }
        return *this;
    }
    WindowDcGuard(const WindowDcGuard&) = delete;
    WindowDcGuard& operator=(const WindowDcGuard&) = delete;

    HDC Get() const noexcept { return m_dc; }
    HWND Window() const noexcept { return m_window; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }
    void Reset() noexcept {
        if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
        m_dc = nullptr;
        m_window = nullptr;
    }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

// COM on this thread for the lifetime of the guard, entered the way Traits says. Left again only
// when this guard entered it: a thread already in COM keeps its apartment (S_FALSE counts as
// entered and is balanced), and a thread in the other apartment kind gets RPC_E_CHANGED_MODE
// and is not touched. A template, so that a module links only the entry it uses.
template <typename Traits>
class ComScopeOf {
public:
    ComScopeOf() noexcept : m_result(Traits::Enter()) {}
    ~ComScopeOf() {
        if (SUCCEEDED(m_result)) Traits::Leave();
    }
    ComScopeOf(const ComScopeOf&) = delete;
    ComScopeOf& operator=(const ComScopeOf&) = delete;

    // COM may be used: entered here, or already running in either apartment kind.
    bool Usable() const noexcept { return SUCCEEDED(m_result) || OtherApartment(); }
    // The thread was already in the multithreaded apartment.
    bool OtherApartment() const noexcept { return m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// Apartment-threaded COM without OLE 1 support, as WIC needs.
struct ComApartmentTraits {
    static HRESULT Enter() noexcept {
        return ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    static void Leave() noexcept { ::CoUninitialize(); }
};
// OLE: apartment-threaded COM and more, as the shell's newer folder dialog needs.
struct OleTraits {
    static HRESULT Enter() noexcept { return ::OleInitialize(nullptr); }
    static void Leave() noexcept { ::OleUninitialize(); }
};

using ComScope = ComScopeOf<ComApartmentTraits>;
using OleScope = ComScopeOf<OleTraits>;

}  // namespace orb::win32
