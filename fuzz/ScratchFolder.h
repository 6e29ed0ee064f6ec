// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder of its own under the temporary folder, for the files a fuzz target writes while it
// runs; removed with everything in it when the run ends.

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

struct ScratchFolder {
    std::filesystem::path path;

    explicit ScratchFolder(std::string_view name) {
        std::random_device random;
        for (;;) {
            path = std::filesystem::temp_directory_path() /
                   (std::string(name) + "-" + std::to_string(random()));
            if (std::filesystem::create_directory(path)) return;
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};
