// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testsupport/TestSupport.h"

#include "platform/Paths.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

// Holds the helpers that need no system calls of their own: clearing up a test's folder, switching
// the current folder, small file access, and the waiting side of a running program. A program's
// output arrives through Append on the reader thread and is read by the test's thread, so mutex_
// guards gathered_ and ended_ while grown_ wakes a waiter. Destructors here use the error_code
// overloads, so a failed clean-up does not throw.
TempDir::~TempDir() {
    std::error_code ec;
    // Read-only files and folders made by MakeReadOnly must become writable again to be emptied.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != decltype(it)();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The loop above visits what is below path_, not path_ itself, and removing its entries needs
    // write permission on it too.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    fs::current_path(old_, ec);
}

std::string Native(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '/', platform::Separator);
    return native;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write test file " + path.string());
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path HelperProgram() {
    return SUITE_TEST_HELPER;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
    if (!started_) return std::nullopt;
    // The end comes first, then the join: once Wait returns, the reader has finished and Output()
    // is complete.
    WaitForEnd(limit);
    if (reader_.joinable()) reader_.join();
    return status_;
}

bool ChildProcess::WaitForOutput(std::string_view text, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Searches everything gathered so far, so text split over two reads is found. The end of the
    // output also stops the wait, hence the second search to tell the two apart.
    return grown_.wait_for(lock, limit, [&] {
        return gathered_.find(text) != std::string::npos || ended_;
    }) && gathered_.find(text) != std::string::npos;
}

std::string ChildProcess::Output() const {
    std::lock_guard lock(mutex_);
    return gathered_;
}

void ChildProcess::Append(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    // An empty view marks the end of the output; Gather passes one after its last read.
    if (bytes.empty())
        ended_ = true;
    else
        gathered_.append(bytes);
    grown_.notify_all();
}

} // namespace testsupport
