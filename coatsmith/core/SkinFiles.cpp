// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/SkinFiles.h"

#include "coatsmith/core/Mainform.h"
#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace coatsmith {

namespace {

// Turns the loaded tables and the lines of a model configuration file into the files of one skin,
// all in the model's folder. WriteSkinFiles goes through the skin-file slots, and SkinFileLines
// puts the chosen images into each slot's text. TgaSize and IsIconSize judge a picture, but
// CopyIcon calls neither, so that check is the caller's. The state is only read here: its tables,
// names and chosen files have to be filled in before.
constexpr std::string_view ContentMarker = "--";
// An icon is 64 x 64; even a picture far larger than that is copied, but memory stays bounded.
constexpr std::uint64_t MaxIconSize = 256 << 20;

std::string InModelFolder(const SharedState& state, const std::string& name) {
    return platform::JoinPath(ModelFolder(state), name);
}

} // namespace

std::string SkinFileName(const SharedState& state, size_t slot) {
    return platform::ToAsciiLower(state.filenames[slot]) + "_" + state.skinname +
           std::string(game::SkinExtension);
}

std::vector<std::string> SkinFileLines(const SharedState& state,
                                       const std::vector<std::string>& modelLines, size_t slot) {
    std::vector<std::string> lines;
    const std::string& code = state.filecodes[slot];
    for (const std::string& line : modelLines) {
        // Two characters never equal the empty code of a free slot, so such a slot gets no lines
        // at all.
        if (line.size() <= 2 || line.compare(0, 2, code) != 0) continue;
        const std::string marker = line.substr(2, 2);
        // On a line of three characters substr(4) would throw. "F0--" has no text and writes an
        // empty line.
        const std::string text = line.size() > 4 ? line.substr(4) : std::string();
        if (marker == ContentMarker) {
            lines.push_back(text);
            continue;
        }
        // With code I0 in slot 0 and myhead.tga chosen for it, "F0I0h_head,models/players/major/"
        // becomes "h_head,models/players/major/myhead.tga". A marker that is no image's code
        // writes nothing, and the search ends at the first free slot.
        for (size_t image = 0; image < TableSize && state.imagecodes[image] != FreeImageCode;
             ++image)
            if (state.imagecodes[image] == marker) lines.push_back(text + state.imagefiles[image]);
    }
    return lines;
}

platform::Status WriteSkinFiles(const SharedState& state,
                                const std::vector<std::string>& modelLines) {
    // The slots in use must come first, without a gap, as a file behind an empty code is not
    // written. Files written before a failure stay in place.
    for (size_t slot = 0; slot < TableSize && !state.filecodes[slot].empty(); ++slot) {
        platform::Status written = platform::WriteFileAtomically(
            platform::PathFromText(InModelFolder(state, SkinFileName(state, slot))),
            platform::JoinLinesCrLf(SkinFileLines(state, modelLines, slot)));
        if (!written) return written;
    }
    return {};
}

std::string IconPath(const SharedState& state) {
    return InModelFolder(state, std::string(game::IconPrefix) + state.skinname +
                                    std::string(game::IconExtension));
}

std::optional<std::pair<int, int>> TgaSize(const std::string& path) {
    // The header is 18 bytes: width and height are the little-endian words at 12 and 14.
    std::array<char, 18> header{};
    platform::Io<platform::File> file =
        platform::File::Open(platform::PathFromText(path), platform::OpenMode::Read);
    if (!file) return std::nullopt;
    platform::Io<size_t> read = file.value.ReadAt(header.data(), header.size(), 0);
    if (!read || read.value < header.size()) return std::nullopt;
    // The header has no signature, so the image type is the only sign tested here that the file is
    // a TGA.
    switch (header[2]) { // the image type: colour-mapped, true-colour or grey, raw or packed
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11:
        break;
    default:
        return std::nullopt;
    }
    // The bytes are made unsigned before they are joined, since a negative char would spoil the
    // result: the bytes 80 00 (hex) give 128, not a negative number.
    auto word = [&](size_t at) {
        return static_cast<unsigned char>(header[at]) | static_cast<unsigned char>(header[at + 1])
                                                            << 8;
    };
    return std::pair{word(12), word(14)};
}

bool IsIconSize(std::pair<int, int> size) {
    return size.first == size.second && (size.first == 64 || size.first == 128);
}

platform::Status CopyIcon(const std::string& source, const SharedState& state) {
    const fs::path from = platform::PathFromText(source),
                   icon = platform::PathFromText(IconPath(state));
    std::error_code ec;
    // Asks the file system, so two spellings of one path count as the same file. When there is no
    // icon yet the answer is false and the copy goes on; without ec a failure here would throw.
    if (fs::equivalent(from, icon, ec)) return {};
    platform::Result<std::string> bytes = platform::ReadWholeFile(from, MaxIconSize);
    if (!bytes) return platform::Failure{bytes.error()};
    return platform::WriteFileAtomically(icon, *bytes);
}

std::string ReadmePath(const SharedState& state) {
    return InModelFolder(state, "readme_" + state.skinname + ".txt");
}

std::vector<std::string> ReadmeLines(const SharedState& state, const ReadmeTexts& texts) {
    return {texts.date,
            std::string(49, '='),
            "Skin:    " + texts.skinname,
            "Author:  " + state.authorname,
            "Email:   " + state.authormail,
            "Web:     " + state.authorweb,
            "",
            "This skin was created for the Q3A " + texts.modelname + " model"};
}

platform::Status WriteReadme(const SharedState& state, const ReadmeTexts& texts) {
    return platform::WriteFileAtomically(platform::PathFromText(ReadmePath(state)),
                                         platform::JoinLinesCrLf(ReadmeLines(state, texts)));
}

} // namespace coatsmith
