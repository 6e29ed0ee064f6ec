// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/wzzip/Wzzip.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/Result.h"
#include "platform/TextLines.h"
#include "platform/ZipReader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>
#include <zip.h>

namespace fs = std::filesystem;

namespace wzzip {

namespace {

using platform::Failure;
using platform::Result;

constexpr std::uint64_t MaxListSize = 64 << 20;
constexpr std::string_view Usage = "usage: wzzip [-r] [-P] ARCHIVE NAME|@LISTFILE...";

constexpr std::string_view Help =
    "Usage: wzzip [-r] [-P] ARCHIVE NAME|@LISTFILE...\n"
    "Adds files to the zip archive ARCHIVE (Deflate), creating it or updating the entries it\n"
    "already has, with the command line of the WinZip Command Line tool.\n"
    "\n"
    "Options:\n"
    "  -r         take folders whole, with everything below them, and match a pattern at the\n"
    "             end of a name in every folder below too (-r *.tga: the tree's TGA files)\n"
    "  -P         store each file under its path relative to the current folder, not under\n"
    "             its name alone\n"
    "  --help     print this help\n"
    "  --version  print the version\n"
    "\n"
    "NAME may use \\ or / between folders and the patterns * and ?; @LISTFILE stands for the\n"
    "names listed in LISTFILE, one a line. Names are found whatever their letter case.\n"
    "\n"
    "Exit status: 0 done, 1 a missing list or file, a pattern that matches nothing, two files\n"
    "that would be stored under one name or an archive that cannot be written (the old\n"
    "archive is left as it was), 2 a wrong command line.\n";

struct Options {
    bool recurse = false;
    bool keepPaths = false;
    std::string archive;
    std::vector<std::string> names;
};

struct FileToAdd {
    fs::path disk;
    std::string stored; // folders separated by "/"
};

std::optional<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    size_t at = 0;
    for (; at < args.size() && args[at].size() > 1 && args[at][0] == '-'; ++at) {
        for (char flag : std::string_view(args[at]).substr(1)) {
            if (flag == 'r')
                options.recurse = true;
            else if (flag == 'P')
                options.keepPaths = true;
            else
                return std::nullopt;
        }
    }
    if (args.size() < at + 2) return std::nullopt;
    options.archive = args[at];
    options.names.assign(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
    return options;
}

// "*" and "?" as Windows matches them: any run of characters, any one character; letter case
// does not count.
bool Matches(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || platform::AsciiLower(pattern[p]) ==
                                                                   platform::AsciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> Components(std::string_view name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        if (end > start) parts.emplace_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

bool IsPattern(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// The entries of `folder` that `part` names: the entry spelled so if there is one, else every
// entry it matches (a plain name then matches its other spellings), each as the folder spells it.
std::vector<std::string> EntriesNamed(const fs::path& folder, const std::string& part) {
    std::error_code ec;
    const bool pattern = IsPattern(part);
    std::vector<std::string> found;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string entry = platform::TextOf(it->path().filename());
        if (!pattern && entry == part) return {part};
        if (Matches(part, entry)) found.push_back(entry);
    }
    std::sort(found.begin(), found.end());
    if (!pattern && found.size() > 1) found.resize(1);
    return found;
}

// A path relative to the working folder, as a listed name writes it ("/" between folders), as
// the file system takes it.
fs::path Below(const fs::path& base, const std::string& path) {
    return base / platform::PathFromText(path);
}

// The files in `folder` (relative to `base`) and in every folder below it, in name order.
Result<std::vector<std::string>> FilesBelow(const fs::path& base, const std::string& folder) {
    std::vector<std::string> below;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(Below(base, folder), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_directory(ec))
            // Stored with "/" between folders, whatever the system's separator.
            below.push_back(
                Join(folder, it->path().lexically_relative(Below(base, folder)).generic_string()));
    if (ec) return Failure{ec.message()};
    std::sort(below.begin(), below.end());
    return below;
}

// The files that one listed name stands for.
Result<std::vector<FileToAdd>> Expand(const std::string& name, const fs::path& workingFolder,
                                      const Options& options) {
    const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
    const fs::path base = absolute ? fs::path("/") : workingFolder;
    std::vector<std::string> parts = Components(name);
    // With -r, a pattern at the end of a name is matched in every folder below as well: "-r
    // *.tga" takes the TGA files of the whole tree.
    std::optional<std::string> deepPattern;
    if (options.recurse && !parts.empty() && IsPattern(parts.back())) {
        deepPattern = parts.back();
        parts.pop_back();
    }
    std::vector<std::string> paths = {""};
    for (const std::string& part : parts) {
        if (part == "..") return Failure{name + ": names may not go up out of their folder"};
        if (part == ".") continue;
        std::vector<std::string> next;
        for (const std::string& path : paths)
            for (const std::string& entry : EntriesNamed(Below(base, path), part))
                next.push_back(Join(path, entry));
        paths = std::move(next);
    }
    std::error_code ec;
    if (deepPattern) {
        std::vector<std::string> matched;
        for (const std::string& path : paths) {
            if (!fs::is_directory(Below(base, path), ec)) continue;
            Result<std::vector<std::string>> below = FilesBelow(base, path);
            if (!below) return Failure{name + ": " + below.error()};
            for (std::string& file : *below)
                if (Matches(*deepPattern,
                            platform::TextOf(platform::PathFromText(file).filename())))
                    matched.push_back(std::move(file));
        }
        paths = std::move(matched);
    }
    const bool pattern = IsPattern(name);
    if (paths.empty())
        return Failure{name + (pattern ? ": no file matches" : ": No such file or directory")};

    std::vector<FileToAdd> files;
    auto add = [&](const std::string& path) {
        files.push_back(
            {Below(base, path),
             options.keepPaths ? path : platform::TextOf(platform::PathFromText(path).filename())});
    };
    for (const std::string& path : paths) {
        if (!fs::is_directory(Below(base, path), ec)) {
            add(path);
            continue;
        }
        if (!options.recurse) {
            if (!pattern) return Failure{name + ": is a folder (add it with -r)"};
            continue;
        }
        Result<std::vector<std::string>> below = FilesBelow(base, path);
        if (!below) return Failure{name + ": " + below.error()};
        for (const std::string& file : *below)
            add(file);
    }
    return files;
}

// The names that the arguments stand for, "@LIST" replaced by the lines of LIST.
Result<std::vector<std::string>> ListedNames(const Options& options,
                                             const fs::path& workingFolder) {
    std::vector<std::string> names;
    for (const std::string& name : options.names) {
        if (name.size() < 2 || name[0] != '@') {
            names.push_back(name);
            continue;
        }
        const fs::path list =
            platform::FindPathIgnoringCase(workingFolder / platform::PathFromText(name.substr(1)));
        Result<std::string> text = platform::ReadWholeFile(list, MaxListSize);
        if (!text) return Failure{text.error()};
        for (const std::string& line : platform::SplitLines(*text))
            if (std::string_view listed = platform::TrimBlanks(line); !listed.empty())
                names.emplace_back(listed);
    }
    return names;
}

// What a write of `archive` cut off by a crash leaves beside it: libzip writes the new archive as
// <archive>.XXXXXX (six of 0-9 and a-z; on Windows eight hexadecimal digits) and renames it into
// place only when it is whole. A whole archive of that name is no leftover of a cut-off write
// (it may be the user's copy), and stays.
bool IsCutOffArchive(const fs::path& archive, std::string_view name) {
    const std::string prefix = archive.filename().string() + ".";
    if (!name.starts_with(prefix)) return false;
    const std::string_view tag = name.substr(prefix.size());
    auto all = [&](char last) {
        return std::all_of(tag.begin(), tag.end(), [&](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= last);
        });
    };
    const bool tagged = (tag.size() == 6 && all('z')) || (tag.size() == 8 && all('f'));
    return tagged && !platform::OpenZip(archive.parent_path() / platform::PathFromText(name),
                                        ZIP_RDONLY | ZIP_CHECKCONS);
}

Failure ArchiveFailure(const fs::path& archive, const std::string& reason) {
    return {"cannot write archive " + archive.string() + ": " + reason};
}

// Adds (or replaces) every file and writes the archive; libzip writes a new archive beside the
// old one and renames it into place, so a failure leaves the old archive as it was.
platform::Status WriteArchive(const fs::path& archive, const std::vector<FileToAdd>& files,
                              std::vector<std::string>& report) {
    platform::RemoveLeftovers(archive.parent_path(), [&](std::string_view name) {
        return IsCutOffArchive(archive, name);
    });
    Result<platform::ZipArchive> opened = platform::OpenZip(archive, ZIP_CREATE);
    if (!opened) return ArchiveFailure(archive, opened.error());
    platform::ZipArchive& zip = *opened;
    for (const FileToAdd& file : files) {
        zip_source_t* source =
            zip_source_file(zip.get(), platform::TextOf(file.disk).c_str(), 0, -1);
        if (!source)
            return ArchiveFailure(archive, file.disk.string() + ": " + zip_strerror(zip.get()));
        zip_int64_t index = zip_name_locate(zip.get(), file.stored.c_str(), ZIP_FL_NOCASE);
        const bool update = index >= 0;
        bool done =
            update
                ? zip_file_replace(zip.get(), static_cast<zip_uint64_t>(index), source, 0) == 0 &&
                      zip_file_rename(zip.get(), static_cast<zip_uint64_t>(index),
                                      file.stored.c_str(), ZIP_FL_ENC_GUESS) == 0
                : (index =
                       zip_file_add(zip.get(), file.stored.c_str(), source, ZIP_FL_ENC_GUESS)) >= 0;
        if (!done) {
            zip_source_free(source);
            return ArchiveFailure(archive, zip_strerror(zip.get()));
        }
        if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     0) != 0)
            return ArchiveFailure(archive, zip_strerror(zip.get()));
        report.push_back((update ? "  updating: " : "  adding: ") + file.stored);
    }
    if (zip_close(zip.get()) != 0) return ArchiveFailure(archive, zip_strerror(zip.get()));
    static_cast<void>(zip.release()); // closed
    return {};
}

} // namespace

int Run(const std::vector<std::string>& args, const fs::path& workingFolder, std::ostream& out,
        std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << Help;
        return ExitDone;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << "wzzip " << WZZIP_VERSION << "\n";
        return ExitDone;
    }
    const std::optional<Options> options = ParseOptions(args);
    if (!options) {
        err << Usage << "\n";
        return ExitUsage;
    }
    auto fail = [&](const std::string& message) {
        err << "wzzip: " << message << "\n";
        return ExitFailed;
    };

    fs::path archive =
        platform::FindPathIgnoringCase(workingFolder / platform::PathFromText(options->archive));
    std::error_code ec;
    // The archive is written where a link points, so that the link stays a link.
    for (int hops = 0; hops < 40 && fs::is_symlink(archive, ec); ++hops)
        archive = archive.parent_path() / fs::read_symlink(archive, ec);
    if (fs::exists(archive, ec)) {
        // The new archive takes the old one's place by a rename, which a read-only file would
        // not stop; ask the file itself.
        platform::Io<platform::File> probe =
            platform::File::Open(archive, platform::OpenMode::Write);
        if (!probe) return fail(ArchiveFailure(archive, probe.error.message()).message);
    }

    Result<std::vector<std::string>> names = ListedNames(*options, workingFolder);
    if (!names) return fail(names.error());
    std::vector<FileToAdd> files;
    for (const std::string& name : *names) {
        Result<std::vector<FileToAdd>> found = Expand(name, workingFolder, *options);
        if (!found) return fail(found.error());
        for (FileToAdd& file : *found) {
            if (fs::equivalent(file.disk, archive, ec)) continue; // never the archive into itself
            // The archive tells its names apart without regard to case, as the game does.
            auto same = [&](const FileToAdd& other) {
                return platform::EqualIgnoringAsciiCase(other.stored, file.stored);
            };
            const auto earlier = std::find_if(files.begin(), files.end(), same);
            if (earlier == files.end()) {
                files.push_back(std::move(file));
                continue;
            }
            // A file listed twice is added once, where it was first listed; two files under one
            // name would lose one of them.
            if (!fs::equivalent(earlier->disk, file.disk, ec))
                return fail(earlier->disk.string() + " and " + file.disk.string() +
                            " would both be stored as " + file.stored +
                            (options->keepPaths ? "" : " (-P keeps their folders)"));
        }
    }

    if (files.empty()) return fail("nothing to add");
    std::vector<std::string> report;
    if (platform::Status written = WriteArchive(archive, files, report); !written)
        return fail(written.error());
    for (const std::string& line : report)
        out << line << "\n";
    return ExitDone;
}

} // namespace wzzip
