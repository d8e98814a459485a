#pragma once
// Owners for Win32 handles, in the manner of WIL's unique_any: one small template and a traits
// type per kind of handle, a scope-exit, and a guard for COM. The traits say what the owner
// stores (Storage: the handle itself, or a struct where giving back takes more than the handle)
// apart from the handle callers get (Pointer): Get() always gives the handle, Stored() the whole
// storage.
#include <windows.h>

#include <ole2.h>

#include <type_traits>
#include <utility>

namespace orb::win32 {

template <typename Traits>
class UniqueAny {
public:
    using Storage = typename Traits::Storage;
    using Pointer = typename Traits::Pointer;

    UniqueAny() noexcept = default;
    explicit UniqueAny(Storage value) noexcept : m_storage(value) {}
    ~UniqueAny() { Reset(); }
    UniqueAny(UniqueAny&& other) noexcept : m_storage(other.Release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;

    // The handle callers use; the traits' "none" value when empty.
    Pointer Get() const noexcept { return Traits::Handle(m_storage); }
    // Everything the owner keeps to give the handle back.
    const Storage& Stored() const noexcept { return m_storage; }
    explicit operator bool() const noexcept { return Traits::IsValid(m_storage); }

    // Gives up ownership without closing: the storage, for whoever gives it back now.
    Storage Release() noexcept { return std::exchange(m_storage, Traits::Invalid()); }
    // Closes the owned handle (if any) and takes `value`.
    void Reset(Storage value = Traits::Invalid()) noexcept {
        const Storage old = std::exchange(m_storage, value);
        if (Traits::IsValid(old)) Traits::Close(old);
    }

private:
    Storage m_storage = Traits::Invalid();
};

// Traits of an owner that stores the handle itself.
template <typename T>
struct HandleIsStorage {
    using Storage = T;
    using Pointer = T;
    static Pointer Handle(Storage value) noexcept { return value; }
};

// Handles whose "none" value is null.
template <typename T, auto CloseFunction>
struct NullInvalidTraits : HandleIsStorage<T> {
    static T Invalid() noexcept { return nullptr; }
    static bool IsValid(T value) noexcept { return value != nullptr; }
    static void Close(T value) noexcept { CloseFunction(value); }
};

// Kernel handles whose "none" value is INVALID_HANDLE_VALUE (-1): files from CreateFileW, find
// handles, toolhelp snapshots. Null is no such function's failure, and is not taken for one.
template <auto CloseFunction>
struct MinusOneInvalidTraits : HandleIsStorage<HANDLE> {
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE value) noexcept { return value != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE value) noexcept { CloseFunction(value); }
};

inline void DeleteGdiObject(HGDIOBJ object) noexcept { ::DeleteObject(object); }

using UniqueDc = UniqueAny<NullInvalidTraits<HDC, ::DeleteDC>>;
using UniqueGdiObject = UniqueAny<NullInvalidTraits<HGDIOBJ, DeleteGdiObject>>;
using UniqueBitmap = UniqueAny<NullInvalidTraits<HBITMAP, DeleteGdiObject>>;
using UniqueFont = UniqueAny<NullInvalidTraits<HFONT, DeleteGdiObject>>;
using UniqueHmodule = UniqueAny<NullInvalidTraits<HMODULE, ::FreeLibrary>>;
using UniqueHwnd = UniqueAny<NullInvalidTraits<HWND, ::DestroyWindow>>;
// Kernel handles whose failure is null: processes, threads, events, pipes. INVALID_HANDLE_VALUE
// is a handle here (GetCurrentProcess() gives it).
using UniqueHandle = UniqueAny<NullInvalidTraits<HANDLE, ::CloseHandle>>;
// Kernel handles whose failure is INVALID_HANDLE_VALUE: files from CreateFileW, snapshots from
// CreateToolhelp32Snapshot.
using UniqueFile = UniqueAny<MinusOneInvalidTraits<::CloseHandle>>;
// FindFirstFileW's search, ended with FindClose.
using UniqueFindHandle = UniqueAny<MinusOneInvalidTraits<::FindClose>>;

// Handles that need more than the handle to be given back keep it all in a storage struct that
// says itself whether it holds something (Valid), how it is given back (Close) and which of its
// values is the handle (Handle, of type Pointer); its default value holds nothing.
template <typename StorageStruct>
struct StorageTraits {
    using Storage = StorageStruct;
    using Pointer = typename StorageStruct::Pointer;
    static Storage Invalid() noexcept { return {}; }
    static bool IsValid(const Storage& value) noexcept { return value.Valid(); }
    static void Close(const Storage& value) noexcept { value.Close(); }
    static Pointer Handle(const Storage& value) noexcept { return value.Handle(); }
};

// The DC's object before a SelectObject, put back into the DC when the owner lets go. The handle
// is that earlier object.
struct Selection {
    using Pointer = HGDIOBJ;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
    bool Valid() const noexcept { return previous != nullptr && previous != HGDI_ERROR; }
    void Close() const noexcept { ::SelectObject(dc, previous); }
    Pointer Handle() const noexcept { return previous; }
};

// Selects a GDI object into a DC for the lifetime of the guard, then puts the old one back.
class SelectObjectGuard : public UniqueAny<StorageTraits<Selection>> {
public:
    SelectObjectGuard() noexcept = default;
    SelectObjectGuard(HDC dc, HGDIOBJ object) noexcept : UniqueAny(Selection{dc, ::SelectObject(dc, object)}) {}
    bool Selected() const noexcept { return static_cast<bool>(*this); }
};

// A window's DC from GetDC with its window, given back with ReleaseDC. The handle is the DC.
struct WindowDc {
    using Pointer = HDC;
    HWND window = nullptr;
    HDC dc = nullptr;
    bool Valid() const noexcept { return dc != nullptr; }
    void Close() const noexcept { ::ReleaseDC(window, dc); }
    Pointer Handle() const noexcept { return dc; }
};

class WindowDcGuard : public UniqueAny<StorageTraits<WindowDc>> {
public:
    WindowDcGuard() noexcept = default;
    explicit WindowDcGuard(HWND window) noexcept : UniqueAny(WindowDc{window, ::GetDC(window)}) {}
    HWND Window() const noexcept { return Stored().window; }
};

// Runs `action` when the scope ends, unless Release() was called: for a state put back on every
// way out of a function. Moving hands the action on: only the last owner runs it.
template <typename Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) noexcept(std::is_nothrow_move_constructible_v<Action>)
        : m_action(std::move(action)) {}
    ~ScopeExit() {
        if (m_armed) m_action();
    }
    ScopeExit(ScopeExit&& other) noexcept(std::is_nothrow_move_constructible_v<Action>)
        : m_action(std::move(other.m_action)), m_armed(std::exchange(other.m_armed, false)) {}
    ScopeExit& operator=(ScopeExit&&) = delete;
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    // Keeps the action from running.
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
