#include "LogFixtures.h"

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
