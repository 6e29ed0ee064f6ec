// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs keep text as bytes of the 8-bit code page (Windows-1252); the windows show
// QString. These two functions are the only crossing between the two.

#include <QString>
#include <string>
#include <string_view>

namespace suite::ui {

QString FromCp1252(std::string_view bytes);

// Characters that Windows-1252 cannot hold become '?', as the Windows conversion does.
std::string ToCp1252(const QString& text);

} // namespace suite::ui
