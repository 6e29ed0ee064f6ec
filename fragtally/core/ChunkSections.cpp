// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ChunkSections.h"

#include "fragtally/core/Classify.h"
#include "fragtally/core/ScanLines.h"

namespace fragtally {

namespace {

// The index is a place in KillMessages or in SuicideMessages, depending on the kind. A flag
// capture goes through CountKill too, with the same player as first and second.
void Count(const LineView& line, SectionCounter& counter) {
    if (line.kind == LineKind::KillOrCapture)
        counter.CountKill(line.index, line.first, line.second);
    if (line.kind == LineKind::SelfKill) counter.CountSuicide(line.index, line.first);
}

} // namespace

void CountLines(std::string_view text, std::size_t from, std::size_t to, std::size_t maxLine,
                ChunkSections& sections) {
    sections.Reset();
    bool marked = false; // a marker line came in this chunk: the game has begun
    ScanLines(text, from, to, maxLine,
              [&](std::size_t begin, std::size_t end, bool caret, bool start) {
                  if (!caret) {
                      // A line with the marker and no "^7" ends the game before it.
                      sections.Open(Opening::AfterMarker);
                      marked = true;
                      return;
                  }
                  std::string_view line = text.substr(begin, end - begin);
                  // Names are cut by counting back from the line's end: with the '\r' left on,
                  // "A^7 was railed by B^7" would give the killer "B^" instead of "B".
                  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                  const LineView classified = ClassifyView(line);
                  // Whether a game is already running depends on earlier chunks, so this line gets
                  // a section to itself that can be counted or dropped later. A kill, this line
                  // and another kill make three sections: Continues, MarkerLine, Continues.
                  if (start && !marked) {
                      sections.Open(Opening::MarkerLine);
                      Count(classified, sections.Current());
                      sections.Open(Opening::Continues);
                      marked = true;
                      return;
                  }
                  Count(classified, sections.Current());
              });
}

} // namespace fragtally
