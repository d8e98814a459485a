#pragma once
// The main window's controls: ids, names, kinds, places at 96 DPI and captions. Every control
// that holds a setting starts as the settings record's default, put there as a profile is.
// The one list of the controls: the window creates and keeps one control a row. Header only and
// free of Windows types, so that tests driving the window from outside can find every control
// with GetDlgItem(window, id).
#include <cstddef>

#include "game/HotKey.h"
#include "game/OutputChoices.h"
#include "game/PlayerSlots.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"

namespace orb::ui {

// The client area at 96 DPI; the navigator line ends 7 pixels above its bottom.
inline constexpr int kClientWidth = 369;
inline constexpr int kClientHeight = 297;
inline constexpr int kDesignDpi = 96;

enum ControlId : int {
    kIdNone = 0,
    kIdFrame1 = 1001,
    kIdChkTimeUp,
    kIdChkGameSet,
    kIdChkSurvival,
    kIdChkKey,
    kIdCmbKey,
    kIdFrame2 = 1010,
    kIdCmbSetting,
    kIdCmdSave,
    kIdCmdLoad,
    kIdFrame3 = 1020,
    kIdOptSize0,  // optSize 0 to 3: 1021 to 1024
    kIdOptSize1,
    kIdOptSize2,
    kIdOptSize3,
    kIdTxtWidth,
    kIdTxtHeight,
    kIdTxtRate,
    kIdFrame5 = 1030,
    kIdOptFile0,  // optFile 0 to 2: 1031 to 1033
    kIdOptFile1,
    kIdOptFile2,
    kIdLabel5,
    kIdTxtQuality,
    kIdTxtFileSize,
    kIdLabel6,
    kIdFrame4 = 1040,
    kIdChkMosaicP1,  // chkMosaic 0 to 5, the slots 1P to 6P: 1041 to 1046
    kIdChkMosaicP2,
    kIdChkMosaicP3,
    kIdChkMosaicP4,
    kIdChkMosaicP5,
    kIdChkMosaicP6,
    kIdChkMosaic2,  // chkMosaic2: the thorough mosaic
    kIdFrame6 = 1050,
    kIdTxtDir,
    kIdCmdDir,
    kIdCmdDirView,
    kIdTxtNavi = 1060,
};

constexpr int OptSizeId(int index) { return kIdOptSize0 + index; }
constexpr int OptFileId(int index) { return kIdOptFile0 + index; }
constexpr int ChkMosaicId(int index) { return kIdChkMosaicP1 + index; }

enum class ControlKind {
    Frame,  // a titled group box
    CheckBox,
    Option,        // an option (radio) button; a group runs from a `groupStart` option to the next
    Edit,          // a one-line text box
    NumberEdit,    // a one-line text box for a number: no input method, so a Japanese keyboard
                   // types the half-width digits that the number reading takes
    DropDownList,  // a combo box without typing
    ComboBox,      // a combo box with typing
    Button,
    Label,  // transparent static text
    Navi,   // the navigator line: a read-only, centred text box
};

struct ControlDef {
    int id;
    const char* name;  // the control's name, with the index for arrays ("optSize(0)")
    ControlKind kind;
    int parentId;  // the frame it sits in, or kIdNone for the client area
    int x, y;      // at 96 DPI, relative to the frame or the client area
    int width, height;
    // The caption, UTF-8; empty for a box that holds a setting's text, which starts as the
    // settings record's default like every other setting (ui/SettingsControls.h).
    const char* caption;
    bool groupStart;  // first option button of a group
};

// In creation order, which is also the tab order. A frame comes before its children.
inline constexpr ControlDef kFormLayout[] = {
    {kIdFrame1, "Frame1", ControlKind::Frame, kIdNone, 8, 8, 89, 113, "保存する状況", false},
    {kIdChkTimeUp, "chkTimeUp", ControlKind::CheckBox, kIdFrame1, 8, 16, 73, 17, "TimeUp", false},
    {kIdChkGameSet, "chkGameSet", ControlKind::CheckBox, kIdFrame1, 8, 32, 73, 17, "GameSet", false},
    {kIdChkSurvival, "chkSurvival", ControlKind::CheckBox, kIdFrame1, 8, 48, 73, 17, "生存", false},
    {kIdChkKey, "chkKey", ControlKind::CheckBox, kIdFrame1, 8, 64, 73, 17, "キー操作", false},
    {kIdCmbKey, "cmbKey", ControlKind::DropDownList, kIdFrame1, 24, 88, 57, 20, "", false},

    {kIdFrame2, "Frame2", ControlKind::Frame, kIdNone, 104, 8, 257, 41, "設定を保存", false},
    {kIdCmbSetting, "cmbSetting", ControlKind::ComboBox, kIdFrame2, 8, 16, 145, 20, "", false},
    {kIdCmdSave, "cmdSave", ControlKind::Button, kIdFrame2, 160, 16, 41, 17, "保存", false},
    {kIdCmdLoad, "cmdLoad", ControlKind::Button, kIdFrame2, 208, 16, 41, 17, "読込", false},

    {kIdFrame3, "Frame3", ControlKind::Frame, kIdNone, 104, 56, 257, 65, "大きさ", false},
    {kIdOptSize0, "optSize(0)", ControlKind::Option, kIdFrame3, 8, 16, 73, 15, "幅指定", true},
    {kIdOptSize1, "optSize(1)", ControlKind::Option, kIdFrame3, 8, 40, 73, 15, "高さ指定", false},
    {kIdOptSize2, "optSize(2)", ControlKind::Option, kIdFrame3, 136, 16, 73, 15, "両方指定", false},
    {kIdOptSize3, "optSize(3)", ControlKind::Option, kIdFrame3, 136, 40, 73, 15, "倍率指定", false},
    {kIdTxtWidth, "txtWidth", ControlKind::NumberEdit, kIdFrame3, 88, 16, 33, 18, "", false},
    {kIdTxtHeight, "txtHeight", ControlKind::NumberEdit, kIdFrame3, 88, 40, 33, 18, "", false},
    {kIdTxtRate, "txtRate", ControlKind::NumberEdit, kIdFrame3, 216, 40, 33, 18, "", false},

    {kIdFrame5, "Frame5", ControlKind::Frame, kIdNone, 8, 128, 257, 89, "ファイル形式", false},
    {kIdOptFile0, "optFile(0)", ControlKind::Option, kIdFrame5, 8, 16, 105, 17, "PNG(最高画質)", true},
    {kIdOptFile1, "optFile(1)", ControlKind::Option, kIdFrame5, 8, 40, 105, 17, "JPEG(画質指定)", false},
    {kIdOptFile2, "optFile(2)", ControlKind::Option, kIdFrame5, 8, 64, 161, 17, "JPEG(ファイルサイズ指定)", false},
    {kIdLabel5, "Label5", ControlKind::Label, kIdFrame5, 176, 42, 78, 12, "画質：", false},
    {kIdTxtQuality, "txtQuality", ControlKind::NumberEdit, kIdFrame5, 216, 40, 33, 18, "", false},
    {kIdTxtFileSize, "txtFileSize", ControlKind::NumberEdit, kIdFrame5, 176, 64, 33, 18, "", false},
    {kIdLabel6, "Label6", ControlKind::Label, kIdFrame5, 216, 66, 39, 12, "KB", false},

    {kIdFrame4, "Frame4", ControlKind::Frame, kIdNone, 272, 128, 89, 89, "モザイク", false},
    {kIdChkMosaicP1, "chkMosaic(0)", ControlKind::CheckBox, kIdFrame4, 8, 16, 33, 17, "1P", false},
    {kIdChkMosaicP2, "chkMosaic(1)", ControlKind::CheckBox, kIdFrame4, 48, 16, 33, 17, "2P", false},
    {kIdChkMosaicP3, "chkMosaic(2)", ControlKind::CheckBox, kIdFrame4, 8, 32, 33, 17, "3P", false},
    {kIdChkMosaicP4, "chkMosaic(3)", ControlKind::CheckBox, kIdFrame4, 48, 32, 33, 17, "4P", false},
    {kIdChkMosaicP5, "chkMosaic(4)", ControlKind::CheckBox, kIdFrame4, 8, 48, 33, 17, "5P", false},
    {kIdChkMosaicP6, "chkMosaic(5)", ControlKind::CheckBox, kIdFrame4, 48, 48, 33, 17, "6P", false},
    {kIdChkMosaic2, "chkMosaic2", ControlKind::CheckBox, kIdFrame4, 8, 72, 73, 12, "念入りに", false},

    {kIdFrame6, "Frame6", ControlKind::Frame, kIdNone, 8, 224, 353, 41, "保存場所", false},
    {kIdTxtDir, "txtDir", ControlKind::Edit, kIdFrame6, 8, 16, 241, 18, "", false},
    {kIdCmdDir, "cmdDir", ControlKind::Button, kIdFrame6, 256, 16, 41, 17, "参照", false},
    {kIdCmdDirView, "cmdDirView", ControlKind::Button, kIdFrame6, 304, 16, 41, 17, "表示", false},

    {kIdTxtNavi, "txtNavi", ControlKind::Navi, kIdNone, 8, 272, 353, 18, msg::kInitial, false},
};

inline constexpr std::size_t kControlCount = sizeof(kFormLayout) / sizeof(kFormLayout[0]);

// The row of kFormLayout that holds the control `id`; -1 when there is none.
constexpr int ControlRow(int id) {
    for (std::size_t row = 0; row < kControlCount; ++row)
        if (kFormLayout[row].id == id) return static_cast<int>(row);
    return -1;
}

constexpr const ControlDef* FindControl(int id) {
    const int row = ControlRow(id);
    return row < 0 ? nullptr : &kFormLayout[static_cast<std::size_t>(row)];
}

// A control's rectangle in the client area at 96 DPI: its frame's origin plus its own offset.
struct LayoutRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const LayoutRect&) const = default;
};

constexpr LayoutRect ClientPlacement(const ControlDef& control) {
    LayoutRect rect{control.x, control.y, control.width, control.height};
    if (const ControlDef* frame = control.parentId != kIdNone ? FindControl(control.parentId) : nullptr) {
        rect.x += frame->x;
        rect.y += frame->y;
    }
    return rect;
}

// The frames and the navigator line lie side by side in the client area: a frame moved or grown
// onto another fails the build.
constexpr bool TopLevelControlsApart() {
    for (std::size_t a = 0; a < kControlCount; ++a)
        for (std::size_t b = a + 1; b < kControlCount; ++b) {
            const ControlDef& p = kFormLayout[a];
            const ControlDef& q = kFormLayout[b];
            if (p.parentId != kIdNone || q.parentId != kIdNone) continue;
            const bool apart =
                p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y || q.y + q.height <= p.y;
            if (!apart) return false;
        }
    return true;
}
static_assert(TopLevelControlsApart(), "two frames of kFormLayout overlap");

// A length at 96 DPI scaled to `dpi`, rounded to the nearest pixel (as MulDiv does).
constexpr int ScaleToDpi(int value, int dpi) {
    const long long product = static_cast<long long>(value) * dpi;
    const long long half = kDesignDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi));
}

constexpr LayoutRect ScaleToDpi(const LayoutRect& rect, int dpi) {
    // Edges are scaled, not sizes, so that neighbours stay neighbours at every scale.
    const int left = ScaleToDpi(rect.x, dpi), top = ScaleToDpi(rect.y, dpi);
    return LayoutRect{left, top, ScaleToDpi(rect.x + rect.width, dpi) - left,
                      ScaleToDpi(rect.y + rect.height, dpi) - top};
}

// The size-mode rule: which of txtWidth, txtHeight, txtRate are enabled for an optSize index.
struct SizeModeEnables {
    bool width = false, height = false, rate = false;
    constexpr bool operator==(const SizeModeEnables&) const = default;
};

constexpr SizeModeEnables SizeModeRule(int optSize) {
    if (const SizeModeDef* mode = ChoiceRow(kSizeModes, optSize))
        return {mode->usesWidth, mode->usesHeight, mode->usesRate};
    return {};
}

// Whether control `id` is enabled under size mode `optSize`: the rule decides txtWidth, txtHeight
// and txtRate; every other control is always enabled.
constexpr bool EnabledUnderSizeMode(int id, int optSize) {
    const SizeModeEnables enables = SizeModeRule(optSize);
    switch (id) {
        case kIdTxtWidth: return enables.width;
        case kIdTxtHeight: return enables.height;
        case kIdTxtRate: return enables.rate;
        default: return true;
    }
}
inline constexpr int kSizeModeBoxes[] = {kIdTxtWidth, kIdTxtHeight, kIdTxtRate};

}  // namespace orb::ui
