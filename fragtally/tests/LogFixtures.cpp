#include "LogFixtures.h"

#include "platform/File.h"

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fragtally::testing {

std::string KillLine(std::string_view victim, int message, std::string_view killer) {
    const KillMessage& text = KillMessages[static_cast<std::size_t>(message)];
    return std::string(victim) + "^7" + std::string(text.lead) + std::string(killer) + "^7" +
           std::string(text.tail);
}

std::string SuicideLine(std::string_view name, int message) {
    return std::string(name) + "^7" +
           std::string(SuicideMessages[static_cast<std::size_t>(message)]);
}

std::string CaptureLine(std::string_view name, bool blue) {
    return std::string(name) + "^7" + std::string(KillMessages[blue ? 12 : 13].lead);
}

std::string Log(const std::vector<std::string>& lines) {
    std::string log;
    for (const std::string& line : lines)
        log += line + "\n";
    return log;
}

ChildWriter::ChildWriter(const std::filesystem::path& path) {
    int ready[2], quit[2];
    if (::pipe(ready) != 0 || ::pipe(quit) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(quit[1]);
        auto file = platform::File::Open(path, platform::OpenMode::Write);
        char byte = file ? '1' : '0';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(quit[0], &byte, 1); // until the other end closes
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(quit[0]);
    char byte = 0;
    const bool opened = ::read(ready[0], &byte, 1) == 1 && byte == '1';
    ::close(ready[0]);
    quit_ = quit[1];
    if (!opened) {
        Stop();
        throw std::runtime_error("the child could not open " + path.string());
    }
}

ChildWriter::~ChildWriter() {
    Stop();
}

void ChildWriter::Stop() {
    ::close(quit_);
    ::waitpid(pid_, nullptr, 0);
}

namespace {

template <class Entry, class Counts>
void Draw(const Entry* entry, const Counts& counts, std::string& out) {
    if (!entry) {
        out += '-';
        return;
    }
    out += '(';
    Draw(entry->Lower.get(), counts, out);
    out += ' ';
    out += entry->Name;
    out += ':';
    counts(*entry, out);
    out += ' ';
    Draw(entry->Higher.get(), counts, out);
    out += ')';
}

} // namespace

std::string Shape(const PlayerIndex& index) {
    std::string out;
    Draw(
        index.Root.get(),
        [](const PlayerEntry& player, std::string& text) {
            for (auto count : player.Kills)
                text += std::to_string(count) + ",";
            for (auto count : player.Suicides)
                text += std::to_string(count) + ",";
            Draw(
                player.Victims.get(),
                [](const VictimEntry& victim, std::string& counts) {
                    counts += std::to_string(victim.Count);
                },
                text);
        },
        out);
    return out;
}

std::string Game(const std::vector<LineClass>& lines) {
    PlayerIndex index;
    for (const LineClass& line : lines) {
        if (line.kind == LineKind::KillOrCapture)
            CountKill(index, line.index, line.first, line.second);
        if (line.kind == LineKind::SelfKill) CountSuicide(index, line.index, line.first);
    }
    CompleteVictims(index);
    return Shape(index);
}

LineClass KillBy(int index, std::string killer, std::string victim) {
    return {LineKind::KillOrCapture, index, std::move(killer), std::move(victim)};
}

LineClass SuicideBy(int index, std::string name) {
    return {LineKind::SelfKill, index, std::move(name), {}};
}

void RecordingSink::OnSection(const GameSection& section) {
    merger.Merge(section);
}

platform::Status RecordingSink::OnGameEnd() {
    merger.CompleteVictims();
    games.push_back(Shape(index));
    merger.Recycle();
    if (gameEnds++ == refuseAt) return platform::Failure{"Cannot create file games.dat"};
    return {};
}

platform::Status RecordingSink::OnLogEnd() {
    ++logEnds;
    if (refuseLogEnd) return platform::Failure{"Cannot create file games.dat"};
    return {};
}

} // namespace fragtally::testing
