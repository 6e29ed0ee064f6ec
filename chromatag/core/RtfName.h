// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Name documents (.ctg, .rtf and LastUsedName.dat): the coloured name as rich text. The writer
// writes a small RTF 1.x document with a colour table; the reader takes back the characters and
// their colours from it and from what ordinary word processors write, and takes anything that is
// not RTF as plain text. Damaged documents are read as far as they make sense.

#include "chromatag/core/FunName.h"

#include <string>
#include <string_view>

namespace chromatag {

// Characters outside ASCII are written as \'hh escapes of the 8-bit code page; the automatic
// colour is \cf0.
std::string WriteRtfName(const NameDocument& name);

// An RTF document (one that begins with {\rtf) gives its lines and colours; any other text gives
// its first line in the automatic colour.
NameDocument ReadNameDocument(std::string_view bytes);

} // namespace chromatag
