// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name writer's two operations: appending a colour code to the typed name, and appending the
// `seta name` record to an existing configuration file. Names are bytes of the 8-bit code page.

#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace nickset {

// The record is head, name, tail: `seta name "<name>";` with no line end and no NUL.
inline constexpr std::string_view NameHead = "seta name \"";
inline constexpr std::string_view NameTail = "\";";

std::string nameRecord(std::string_view name);

// Appends the record directly after the last byte of the existing file at `path`. The file is
// opened for writing only, held alone while it is written, and never created or truncated; a
// failure names the file and the reason, and a record that could only be written in part is
// taken back.
platform::Status saveNameLine(const std::filesystem::path& path, std::string_view name);

// The name with `code` added at its end.
std::string appendColourCode(std::string_view name, std::string_view code);

// The colour code of a digit: the caret and the digit.
std::string colourCode(char digit);

// The configuration file in `folder` (relative to the current folder; empty: the current folder
// itself), with the native separator, found whatever the letter case of its components.
std::filesystem::path targetPath(std::string_view folder);

} // namespace nickset
