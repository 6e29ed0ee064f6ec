// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every window test: ScopedEnv changes the environment through Qt's functions, which
// share one lock with Qt Test's watchdog thread, so that thread never reads the environment while
// a test function changes it (the C library's getenv and setenv on two threads can crash).

#include "platform/testsupport/TestSupport.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

const bool installed = [] {
    testsupport::UseEnvironmentFunctions({
        [](const char* name, const char* value) { return qputenv(name, QByteArray(value)); },
        [](const char* name) { return qunsetenv(name); },
    });
    return true;
}();

} // namespace
