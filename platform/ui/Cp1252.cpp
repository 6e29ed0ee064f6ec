// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Cp1252.h"

#include "platform/CodePage.h"

namespace suite::ui {

QString FromCp1252(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    for (size_t i = 0; i < bytes.size(); ++i)
        text[static_cast<qsizetype>(i)] =
            QChar(platform::Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return text;
}

std::string ToCp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        bytes.push_back(platform::Cp1252FromUnicode(c.unicode()).value_or('?'));
    return bytes;
}

} // namespace suite::ui
