#include "imaging/FileNaming.h"

namespace orb {
namespace {

// Appends a number from 0 to 99 as two digits with a leading zero.
void AppendTwoDigits(std::string& text, int value) {
    value = ((value % 100) + 100) % 100;
    text.push_back(static_cast<char>('0' + value / 10));
    text.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

std::string MakeFileName(const std::string& savePath, const std::string& reason, const LocalTime& now) {
    std::string name = savePath + reason + " ";
    AppendTwoDigits(name, now.year);  // the year's last two digits
    name += "年";
    AppendTwoDigits(name, now.month);
    name += "月";
    AppendTwoDigits(name, now.day);
    name += "日 ";
    AppendTwoDigits(name, now.hour);
    name += "時";
    AppendTwoDigits(name, now.minute);
    name += "分";
    return name;
}

}  // namespace orb
