// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PathText.h"

#include <QFile>

namespace suite::ui {

QString PathText(std::string_view bytes) {
    // The size is passed along, so the view needs no terminating zero; the byte array holds its
    // own copy.
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace suite::ui
