#pragma once
// Settings that differ from the defaults in every field, each text a value no other text holds,
// so that a field written on another field's line or read into another control shows. Every
// value is one the main window can show (a check state of 2 is a greyed box), and the save
// folder has Japanese text, which Shift_JIS holds. ProfileTest checks that every field differs.
#include "settings/CaptureSettings.h"

namespace orb::testing {

inline CaptureSettings EveryFieldChanged() {
    CaptureSettings s;
    s.chkTimeUp = 0;
    s.chkGameSet = 2;
    s.chkSurvival = 0;
    s.chkKey = 1;
    s.cmbKey = "Q";
    s.optSize = 2;
    s.txtWidth = "640";
    s.txtHeight = "480";
    s.txtRate = "50";
    s.optFile = 0;
    s.txtQuality = "90";
    s.txtFileSize = "250";
    s.chkMosaic = {1, 2, 1, 1, 2, 2};
    s.chkMosaic2 = 1;
    s.txtDir = "D:\\スクショ, 2007";
    return s;
}

}  // namespace orb::testing
