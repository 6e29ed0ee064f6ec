// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The percentage cells under the kill counters: each counter's share of the row's sum, as the
// window and the site show it.

#include "fragtally/core/Tally.h"

#include <cstdint>
#include <string>

namespace fragtally {

// The sum of all 11 kill counters, captures and telefrags included; wide enough not to wrap.
std::int64_t KillTotal(const KillCounters& kills);

// The share in tenths of a percent, as the program has always computed it: a single-precision
// factor 1 / (0.01 * total) (0 when that product is 0), times the counter, rounded half away
// from zero to one decimal.
std::int64_t ShareInTenths(std::int32_t counter, std::int64_t total);

// "33.3%" with `decimalPoint` between the digits; "0.0%" for a zero total.
std::string PercentText(std::int32_t counter, std::int64_t total, std::string_view decimalPoint);

} // namespace fragtally
