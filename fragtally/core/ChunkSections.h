// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chunk of the log's lines counted ahead: its stretches of games, each counted into a section.

#include "fragtally/core/Sections.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fragtally {

// How a section of a chunk's lines begins.
enum class Opening : std::uint8_t {
    Continues,   // where the chunk begins, or after a marker line: the same game goes on
    AfterMarker, // after a line that holds the start marker and no "^7": a new game
    // The first line of the chunk that holds both the marker and "^7", when no plain marker came
    // before it in the chunk: before the log's first game such a line starts it (and counts
    // nothing); in a game it is a line like any other.
    MarkerLine,
};

class ChunkSections {
public:
    void Reset() {
        counter_.Clear();
        openings_.assign(1, Opening::Continues);
        names_.Clear();
    }
    void Open(Opening opening) {
        counter_.Begin();
        openings_.push_back(opening);
    }
    SectionCounter& Current() { return counter_; }
    std::size_t Size() const { return counter_.Sections(); }
    GameSection Section(std::size_t i) const { return counter_.Section(i); }
    Opening OpeningOf(std::size_t i) const { return openings_[i]; }
    // The names of section i copied, for the chunk's text to go.
    void KeepNames(std::size_t i) { counter_.KeepNames(i, names_); }
    // Whether section i is a whole game: a marker begins it and another ends it (only markers
    // follow a marker within a chunk).
    bool WholeGame(std::size_t i) const {
        return openings_[i] == Opening::AfterMarker && i + 1 < Size();
    }

private:
    SectionCounter counter_; // kept, with its memory, from chunk to chunk
    std::vector<Opening> openings_;
    TextArena names_;
};

// Classifies and counts the lines of interest of text[from, to) into `sections`; text[from, to)
// begins at a line's start and ends at a line's end (or the file's), and lines longer than
// `maxLine` are passed over. Runs on any thread: it only reads the text.
void CountLines(std::string_view text, std::size_t from, std::size_t to, std::size_t maxLine,
                ChunkSections& sections);

} // namespace fragtally
