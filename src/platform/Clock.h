#pragma once
// The millisecond counter and the local date and time.
#include <cstdint>

namespace orb {

// The local date and time, as the system gives it.
struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since the system started, wrapping at 2^32.
    virtual std::uint32_t TimeGetTime() = 0;
    virtual LocalTime Now() = 0;
};

}  // namespace orb
