// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/ui/Percent.h"

namespace fragtally {

// Passes the locale's decimal separator to the core's PercentText and converts the result to
// QString.
QString PercentText(std::int32_t counter, std::int64_t total, const QLocale& locale) {
    return QString::fromStdString(PercentText(counter, total, locale.decimalPoint().toStdString()));
}

} // namespace fragtally
