// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths are kept as the file system's own bytes (UTF-8 here, the ANSI code page on Windows);
// these cross them to and from the windows' QString.

#include <QString>
#include <string>
#include <string_view>

namespace suite::ui {

QString PathText(std::string_view bytes);
std::string PathBytes(const QString& path);

} // namespace suite::ui
