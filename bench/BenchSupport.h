#pragma once
// Shared by the benchmark programs.
#include <algorithm>
#include <vector>

namespace orb::bench {

// The fastest of the repetitions, reported beside mean and median as "_min": on a shared, noisy
// machine the least disturbed run is the steadiest figure to compare in one run.
inline double Fastest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

}  // namespace orb::bench
