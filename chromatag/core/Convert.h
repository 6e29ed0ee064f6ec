// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversion of a FunName into its FunCode: the characters with a colour code in front of
// every change of colour, ready for the console or a configuration file.

#include "chromatag/core/FunName.h"

#include <string>

namespace chromatag {

// The FunCode of line 1 followed by the code of white; an empty document gives the empty text.
// Every code begins with `marker` (CodeMarker of the settings).
std::string ConvertName(const NameDocument& name, char marker = game::ColourMarker);

// The FunCode of one line, always ending in the code of white.
std::string ConvertLine(const FunLine& line, char marker = game::ColourMarker);

} // namespace chromatag
