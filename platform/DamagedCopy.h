// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A damaged file is kept whole before anything sets it right, so that nothing it held is lost
// and the user can still look into it.

#include "platform/Result.h"

#include <filesystem>

namespace platform {

// A copy of `file`, whole and flushed to the disk, beside it under the first free name of
// <file>.damaged, <file>.damaged.2, .3 ...: an earlier copy is never replaced. Gives the copy's
// name. A copy that fails is removed: nothing half copied is left to look like the kept file.
Result<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& file);

} // namespace platform
