#include "fragtally/core/CommandLine.h"
namespace fragtally {
bool IsCommandLine(const std::vector<std::string>& args) {
    return !args.empty();
}
int RunCommandLine(const std::vector<std::string>&, const std::filesystem::path&, std::ostream&,
                   std::ostream&) {
    return ExitUsage;
}
} // namespace fragtally
