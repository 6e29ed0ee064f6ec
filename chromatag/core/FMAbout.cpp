// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/FMAbout.h"

#include "chromatag/core/NameFiles.h"
#include "platform/AtomicFile.h"

#include <system_error>

namespace chromatag {

// The credits go through a real file so that the ordinary name file loader can parse them. A
// failed write returns before loading, so an older file is not shown instead. The file stays on
// disk until CloseCredits is called with the same path.
platform::Result<NameDocument> OpenCredits(const std::filesystem::path& file,
                                           std::string_view credits) {
    platform::Status written = platform::WriteFileAtomically(file, credits);
    if (!written) return platform::Failure{written.error()};
    return LoadNameFile(file);
}

void CloseCredits(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload reports instead of throwing, and the result is dropped, so closing
    // goes on even if removal fails.
    std::filesystem::remove(file, ec);
}

} // namespace chromatag
