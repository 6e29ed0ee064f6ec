// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Percent.h"

#include <cmath>
#include <cstdlib>

namespace fragtally {

std::int64_t KillTotal(const KillCounters& kills) {
    std::int64_t total = 0;
    for (std::int32_t counter : kills)
        total += counter;
    return total;
}

std::int64_t ShareInTenths(std::int32_t counter, std::int64_t total) {
    const float product = 0.01f * static_cast<float>(total);
    const float factor = product == 0.0f ? 0.0f : 1.0f / product;
    // The product itself is taken exactly (a float times a 32-bit integer fits a long double),
    // so only the factor carries the single-precision rounding.
    const long double share = static_cast<long double>(counter) * factor;
    return std::llround(share * 10.0L);
}

std::string PercentText(std::int32_t counter, std::int64_t total, std::string_view decimalPoint) {
    const std::int64_t tenths = ShareInTenths(counter, total);
    const std::int64_t magnitude = std::llabs(tenths);
    return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + std::string(decimalPoint) +
           std::to_string(magnitude % 10) + "%";
}

} // namespace fragtally
