// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window tests save a picture of each window they drive, so anyone can look at what a user sees.

#include <QString>
#include <QWidget>

namespace testsupport {

// Saves `window` to build/screenshots/<name>.png and returns whether it was written. A test run a
// second time in another setting (other fonts) names its pictures apart with
// $SUITE_SCREENSHOT_SUFFIX.
inline bool SaveScreenshot(QWidget& window, const QString& name) {
    return window.grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/") + name +
                              qEnvironmentVariable("SUITE_SCREENSHOT_SUFFIX") +
                              QStringLiteral(".png"));
}

} // namespace testsupport
