#pragma once
// Owners for Win32 handles, in the manner of WIL's unique_any: one small template, a traits
// type per kind of handle (a storage struct where giving back takes two values), a scope-exit,
// and a guard for COM.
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
using UniqueHwnd = UniqueAny<NullInvalidTraits<HWND, ::DestroyWindow>>;
using UniqueHandle = UniqueAny<KernelHandleTraits>;
using UniqueFindHandle = UniqueAny<FindHandleTraits>;

// Handles that need two values to be given back keep both in a storage struct that says itself
// whether it holds something (Valid) and how it is given back (Close); its default value holds
// nothing. The owner's Pointer is then that struct, and Get() hands out the part callers use.
template <typename Storage>
struct StorageTraits {
    using Pointer = Storage;
    static Pointer Invalid() noexcept { return {}; }
    static bool IsValid(const Pointer& value) noexcept { return value.Valid(); }
    static void Close(const Pointer& value) noexcept { value.Close(); }
};

// The DC's object before a SelectObject, put back into the DC when the owner lets go.
struct Selection {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
    bool Valid() const noexcept { return previous != nullptr && previous != HGDI_ERROR; }
    void Close() const noexcept { ::SelectObject(dc, previous); }
};

// Selects a GDI object into a DC for the lifetime of the guard, then puts the old one back.
class SelectObjectGuard : public UniqueAny<StorageTraits<Selection>> {
public:
    SelectObjectGuard() noexcept = default;
    SelectObjectGuard(HDC dc, HGDIOBJ object) noexcept : UniqueAny(Selection{dc, ::SelectObject(dc, object)}) {}
    bool Selected() const noexcept { return static_cast<bool>(*this); }
};

// A window's DC from GetDC with its window, given back with ReleaseDC.
struct WindowDc {
    HWND window = nullptr;
    HDC dc = nullptr;
    bool Valid() const noexcept { return dc != nullptr; }
    void Close() const noexcept { ::ReleaseDC(window, dc); }
};

class WindowDcGuard : public UniqueAny<StorageTraits<WindowDc>> {
public:
    WindowDcGuard() noexcept = default;
    explicit WindowDcGuard(HWND window) noexcept : UniqueAny(WindowDc{window, ::GetDC(window)}) {}
    HDC Get() const noexcept { return UniqueAny::Get().dc; }
    HWND Window() const noexcept { return UniqueAny::Get().window; }
};

// Runs `action` when the scope ends, unless Release() was called: for a state put back on every
// way out of a function.
template <typename Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) noexcept : m_action(std::move(action)) {}
    ~ScopeExit() {
        if (m_armed) m_action();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    void Release() noexcept { m_armed = false; }

private:
    Action m_action;
    bool m_armed = true;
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
