#pragma once
#include <string>

#include "platform/Clock.h"

namespace orb {

// savePath + reason + " yy年mm月dd日 hh時mm分" (without extension).
std::string MakeFileName(const std::string& savePath, const std::string& reason, const LocalTime& now);

}  // namespace orb
