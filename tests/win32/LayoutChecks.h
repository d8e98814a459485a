#pragma once
// Where the main window's controls stand, against the layout table.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/FormLayout.h"

namespace orb::testing {

// A control's rectangle in the client area of its parent.
inline RECT ClientRectOf(HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// `control` stands where the table's row `def` puts it at `dpi` (a combo box: its closed field).
inline void ExpectPlacedByTheTable(HWND control, const ui::ControlDef& def, int dpi) {
    const ui::LayoutRect expected = ui::ScaleToDpi(ui::ClientPlacement(def), dpi);
    const RECT actual = ClientRectOf(control);
    EXPECT_EQ(actual.left, expected.x) << def.name;
    EXPECT_EQ(actual.top, expected.y) << def.name;
    EXPECT_EQ(actual.right - actual.left, expected.width) << def.name;
    EXPECT_EQ(actual.bottom - actual.top, expected.height) << def.name;
}

}  // namespace orb::testing
