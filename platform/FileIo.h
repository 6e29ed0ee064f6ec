#pragma once
// Whole reads and writes on an open POSIX file: the system may move fewer bytes than asked, or be
// interrupted, and every caller wants the rest done for it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Writes all of `bytes` at the file's position. On false, errno says why (EIO where the system
// gave no reason); some bytes may have been written.
bool WriteAll(int fd, std::string_view bytes);

// The same at `offset`, leaving the file's position alone.
bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset);

// Reads up to `size` bytes at `offset`; fewer only at the end of the file. -1 on a read error.
ssize_t ReadAt(int fd, char* into, std::size_t size, std::uint64_t offset);

} // namespace platform
