// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/DataFolder.h"

#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <system_error>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

constexpr std::string_view DataOption = "--data";
constexpr std::string_view UserDataOption = "--user-data";
constexpr std::string_view PlainNameOption = "--by-plain-name";

platform::Failure CannotOpenFolder(const fs::path& folder, std::error_code reason) {
    return {platform::WithReason("Cannot open folder " + folder.string(), reason)};
}

} // namespace

DataOptions TakeDataOptions(const std::vector<std::string>& args) {
    DataOptions options;
    bool given = false;
    // Any second choice is refused, even one that repeats the first: `--user-data --user-data`
    // fails just as `--data a --data b` does. Setting `error` also ends the loop below, which runs
    // on only while it is empty.
    auto choose = [&](DataOptions::Where where, fs::path named) {
        if (given) {
            options.error = "the data folder is given twice: give --data DIR or --user-data once";
            return;
        }
        given = true;
        options.where = where;
        options.named = std::move(named);
    };
    for (std::size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string& arg = args[i];
        // The "--" goes into `rest` along with the words after it, so whoever reads `rest` can
        // still see where the options end.
        if (arg == "--") {
            options.rest.insert(options.rest.end(), args.begin() + static_cast<long>(i),
                                args.end());
            break;
        }
        if (arg == PlainNameOption) {
            options.byPlainName = true;
        } else if (arg == UserDataOption) {
            choose(DataOptions::Where::User, {});
        } else if (arg == DataOption) {
            // An empty word is refused like a missing one: joined to the working folder it would
            // name that same folder and hide the mistake.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                options.error = "--data needs a folder";
            } else {
                // `++i` steps over the folder's name, which would otherwise be looked at as an
                // argument of its own.
                choose(DataOptions::Where::Named, platform::PathFromText(args[++i]));
            }
        } else if (arg.rfind(std::string(DataOption) + "=", 0) == 0) {
            // "--data=" is 7 characters long, so an argument of just that length names nothing; in
            // "--data=games" the folder starts at position 7.
            if (arg.size() == DataOption.size() + 1) {
                options.error = "--data needs a folder";
            } else {
                choose(DataOptions::Where::Named,
                       platform::PathFromText(arg.substr(DataOption.size() + 1)));
            }
        } else {
            options.rest.push_back(arg);
        }
    }
    return options;
}

platform::Result<fs::path> OpenDataFolder(const DataOptions& options,
                                          const fs::path& workingFolder) {
    fs::path folder;
    switch (options.where) {
    case DataOptions::Where::Working:
        return workingFolder;
    case DataOptions::Where::Named:
        // An absolute name replaces the working folder in this join. A relative one is resolved
        // against it: "../b" under "/home/a" gives "/home/b".
        folder = (workingFolder / options.named).lexically_normal();
        break;
    case DataOptions::Where::User: {
        folder = platform::UserDataFolder();
        // A relative path here would create the folder under whatever folder the process runs in.
        if (!folder.is_absolute())
            return platform::Failure{"There is no user data folder: neither XDG_DATA_HOME nor HOME "
                                     "names one"};
        folder = (folder / "fragtally").lexically_normal();
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return platform::Failure{
                platform::WithReason("Cannot create folder " + folder.string(), error)};
        break;
    }
    }
    // Both the named and the user's folder come through this check; the working folder was
    // returned before it.
    platform::Io<platform::FileStamp> stamp = platform::StampOf(folder);
    if (!stamp) return CannotOpenFolder(folder, stamp.error);
    if (!stamp.value.folder)
        return CannotOpenFolder(folder, std::make_error_code(std::errc::not_a_directory));
    return folder;
}

} // namespace fragtally
