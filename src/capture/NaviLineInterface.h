#pragma once
// The navigator line as the tick and the profile buttons see it; on the window it is
// ui/NaviLine.h, in the core tests a fake.
#include <cstdint>
#include <string>

#include "texts/Messages.h"

namespace orb {

// One line of text, red and bold for a problem, black and regular for news.
class INaviLine {
public:
    virtual ~INaviLine() = default;
    // Shows a message in its kind's colour. The text the line already shows changes nothing:
    // neither its colour nor the time of its last change.
    virtual void Show(const Message& message) = 0;
    // The clock's milliseconds (IClock::TimeGetTime) when the text last changed; 0 before that.
    virtual std::uint32_t LastChange() const = 0;
};

}  // namespace orb
