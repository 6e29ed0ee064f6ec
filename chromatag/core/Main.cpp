#include "chromatag/core/Main.h"

namespace chromatag {

StartSwitch ParseStartSwitch(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return StartSwitch::None;
    std::string first = arguments.front();
    for (char& c : first)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (first == "-show") return StartSwitch::Show;
    if (first == "-min") return StartSwitch::Min;
    return StartSwitch::None;
}

TrayCommand TrayMouseCommand(std::uint32_t mouseMessage) {
    switch (mouseMessage) {
    case 0x0202:
        return TrayCommand::ShowForm;
    case 0x0205:
        return TrayCommand::PopupMenu;
    default:
        return TrayCommand::Nothing;
    }
}

TileCounts BackgroundTiles(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};
    return {windowWidth / pictureWidth + 2, windowHeight / pictureHeight + 2};
}

} // namespace chromatag
