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

void RecordingSink::OnKill(int index, std::string_view killer, std::string_view victim) {
    events.push_back("kill " + std::to_string(index) + " " + std::string(killer) + " " +
                     std::string(victim));
}

void RecordingSink::OnSuicide(int index, std::string_view name) {
    events.push_back("suicide " + std::to_string(index) + " " + std::string(name));
}

platform::Status RecordingSink::OnGameEnd() {
    events.push_back("end");
    if (gameEnds++ == refuseAt) return platform::Failure{"Cannot create file games.dat"};
    return {};
}

platform::Status RecordingSink::OnLogEnd() {
    ++logEnds;
    if (refuseLogEnd) return platform::Failure{"Cannot create file games.dat"};
    return {};
}

} // namespace fragtally::testing
