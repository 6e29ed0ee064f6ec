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

std::string NameRecord(std::string_view name);

// Appends the record after the last byte of the existing file at `path`: directly where the file
// is empty or ends in a line end or a ";", otherwise on a line of its own (the game reads a
// record joined to a line's other words as part of that line's command: the name would never be
// set), with the line end the file uses. The file is held alone while it is written, and never
// created or truncated; a failure names the file and the reason, and a record that could only be
// written in part is taken back.
platform::Status SaveNameLine(const std::filesystem::path& path, std::string_view name);

// The name with `code` added at its end.
std::string AppendColourCode(std::string_view name, std::string_view code);

// The colour code of a digit: the caret and the digit.
std::string ColourCode(char digit);

// The file a save button writes.
struct Target {
    std::filesystem::path file;
    std::string_view engine; // whose home folder holds it; empty below the current folder
};

// q3config.cfg in `folder` (relative to the current folder; empty: the current folder itself),
// with the native separator, found whatever the letter case of its components. The engines read
// the player's configuration from a home folder of their own, so where that file is missing and
// `folder` is the base game's (baseq3) or the demo's (demoq3), the one of the first engine's home
// folder that has it there is taken (baseq3 standing for the engine's own base game:
// ~/.q3a/baseq3, ~/.openarena/baseoa). Otherwise the path below the current folder, which
// SaveNameLine then reports missing.
Target TargetFile(std::string_view folder);

} // namespace nickset
