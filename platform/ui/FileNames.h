#pragma once
// Paths kept by the cores are bytes in the file system's own encoding (UTF-8 here, the ANSI code
// page on Windows), and so are the messages that name them; these two functions cross them to
// and from QString.

#include <QString>
#include <string>
#include <string_view>

namespace suite::ui {

QString PathText(std::string_view bytes);
std::string PathBytes(const QString& path);

} // namespace suite::ui
