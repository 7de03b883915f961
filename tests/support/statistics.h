// Figures of a sample of measurements, as the benchmarks print them and the timing tests judge
// them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace testsupport {

/// The nearest-rank `p`th percentile (0 < p <= 100) of `values`; 0 when there are none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(p / 100.0 * double(values.size())));
    return values.at(std::clamp(rank, std::size_t(1), values.size()) - 1);
}

inline double median(std::vector<double> values)
{
    return percentile(std::move(values), 50);
}

} // namespace testsupport
