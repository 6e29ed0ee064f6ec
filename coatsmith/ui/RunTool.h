// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the package tool: a separate process with its own argument vector and working folder,
// waited for with a busy cursor, so that its failure can be told and the program is never left
// in the tool's folder.

#include "coatsmith/core/Package.h"

#include <QString>

namespace coatsmith::ui {

struct ToolOutcome {
    bool started = false;
    bool succeeded = false;
    QString failure; // why it could not start, or what the tool said when it failed
};

ToolOutcome RunAndWait(const ToolCommand& command);

} // namespace coatsmith::ui
