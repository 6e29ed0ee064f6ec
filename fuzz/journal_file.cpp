// SPDX-License-Identifier: GPL-3.0-or-later
// Any games.dat.journal beside a games.dat of two games, the second one a pass's: taking the
// folder never crashes, and either the journal is told as damaged with nothing changed, or it is
// gone and games.dat holds the one game or the two, whole. In an input, @LOG@ stands for the
// log's device and file number, @FROM@ and @ARCHIVED@ for its two places (with their lengths),
// so that inputs reach both ends.
#include "fragtally/core/GameStore.h"
#include "fuzz/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string LE(std::int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A game of one player named `name`, with one gauntlet kill.
std::string Game(char name) {
    std::string record = LE(1) + std::string(1, name) + std::string(63, '\0') + LE(1) +
                         std::string(40, '\0') + std::string(32, '\0') + LE(0);
    return record;
}

void Replace(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder temporary("fuzz-journal");
    const fs::path& folder = temporary.path;
    const std::string games = LE(1) + Game('A') + Game('B');
    Write(folder / "games.dat", games);
    Write(folder / "qconsole.log", "the log");
    std::string journal(reinterpret_cast<const char*>(data), size);
    const platform::Io<platform::FileStamp> log = platform::StampOf(folder / "qconsole.log");
    Replace(journal, "@LOG@",
            std::to_string(log.value.device) + " " + std::to_string(log.value.inode));
    for (const auto& [word, name] :
         {std::pair{"@FROM@", "qconsole.log"}, std::pair{"@ARCHIVED@", "qconsole000.log"}}) {
        const std::string path = (folder / name).string();
        Replace(journal, word, std::to_string(path.size()) + " " + path);
    }
    Write(folder / "games.dat.journal", journal);

    fragtally::GameStore store(folder);
    fragtally::FolderHold hold = store.Hold();
    if (hold.outcome == fragtally::FolderHold::Outcome::Damaged) {
        if (!store.JournalDamaged() || Read(folder / "games.dat") != games ||
            Read(folder / "games.dat.journal") != journal)
            std::abort();
    } else if (hold) {
        const std::string now = Read(folder / "games.dat");
        if (fs::exists(folder / "games.dat.journal") ||
            (now != LE(1) + Game('A') && now != LE(2) + Game('A') + Game('B')))
            std::abort();
    }
    return 0;
}
