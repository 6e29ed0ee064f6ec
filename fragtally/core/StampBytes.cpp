// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/StampBytes.h"

#include "fragtally/core/Bytes.h"

namespace fragtally {

// Lays the stamp's five values end to end as 64-bit little-endian numbers in a fixed order, so
// equal stamps give the same 40 bytes.
std::string EncodeStamp(const platform::FileStamp& stamp) {
    std::string bytes;
    for (std::uint64_t value :
         {stamp.device, stamp.inode, stamp.size, static_cast<std::uint64_t>(stamp.modified),
          static_cast<std::uint64_t>(stamp.permissions)})
        AppendLE64(bytes, value);
    return bytes;
}

} // namespace fragtally
