// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The percentage cells under the kill counters, in the system's way of writing decimals.

#include "fragtally/core/Percent.h"

#include <QLocale>
#include <QString>
#include <cstdint>

namespace fragtally {

// "33.3%", with the locale's decimal separator; "0.0%" for a zero total.
QString PercentText(std::int32_t counter, std::int64_t total,
                    const QLocale& locale = QLocale::system());

} // namespace fragtally
