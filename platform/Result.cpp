// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Result.h"

namespace platform {

// Builds the failure texts: both file messages pass through WithReason, which adds the system's
// words only for a non-zero code.
std::string WithReason(std::string text, std::error_code reason) {
    if (reason) text.append(": ").append(reason.message());
    return text;
}

Failure CannotOpen(std::string_view path, std::error_code reason) {
    return {WithReason("Cannot open file " + std::string(path), reason)};
}

Failure CannotCreate(std::string_view path, std::error_code reason) {
    return {WithReason("Cannot create file " + std::string(path), reason)};
}

} // namespace platform
