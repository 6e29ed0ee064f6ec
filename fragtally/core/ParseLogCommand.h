// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Parse Log command, as the window and the command line both run it.

#include "fragtally/core/GameStore.h"
#include "fragtally/core/LogBook.h"
#include "fragtally/core/Parse.h"

#include <string>
#include <string_view>

namespace fragtally {

// With the data folder held (a pass cut off before is finished or undone first), every stored
// record is checked, the log is read as its content says it must be, and totals.dat is rebuilt
// for `playerName`. A console log (Parse.h) has its games stored as one pass of the store
// (GameStore.h), all of them with the log archived or none with the log in place. A server's log
// (ServerLog.h) is not archived: it is read on from where the last pass stopped (LogSources.h),
// its ended games not stored before (GameIdentity.h) are stored as one pass, and `book` keeps
// how far it was read. A damaged games.dat is refused before the log is touched.
ParseResult ParseLogFileCommand(GameStore& store, LogBook& book, const std::string& logPath,
                                std::string_view playerName, const ParseProgress& progress = {});

// The same for the console log of `logFolder` (or the server's console log kept there), with the
// log book of the store's folder.
ParseResult ParseLogCommand(GameStore& store, std::string_view logFolder,
                            std::string_view playerName, const ParseProgress& progress = {});

} // namespace fragtally
