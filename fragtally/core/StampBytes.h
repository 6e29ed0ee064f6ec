// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// games.dat as the files made from it remember it (the index of its records, the mark of the
// totals summed from it): its device, file number, size, time of change and permissions. Any
// write of games.dat changes one of them, so a file that still names them was made from
// games.dat as it is.

#include "platform/File.h"

#include <cstddef>
#include <string>

namespace fragtally {

inline constexpr std::size_t StampSize = 5 * 8;

std::string EncodeStamp(const platform::FileStamp& stamp);

} // namespace fragtally
