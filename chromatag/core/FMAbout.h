// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box's credits: the document the program carries is written to AboutBox.rtf, shown
// from there, and the file goes again when the box closes.

#include "chromatag/core/FunName.h"
#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace chromatag {

// Writes `credits` to `file` and reads it back: its lines and colours. "Cannot create file %s"
// when it cannot be written, "Cannot open file %s" when it cannot be read.
platform::Result<NameDocument> OpenCredits(const std::filesystem::path& file,
                                           std::string_view credits);

// Removes the file; one that is gone already is no error.
void CloseCredits(const std::filesystem::path& file);

} // namespace chromatag
