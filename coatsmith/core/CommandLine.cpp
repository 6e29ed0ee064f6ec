// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/CommandLine.h"

#include "coatsmith/core/Config.h"
#include "coatsmith/core/Derive.h"
#include "coatsmith/core/GameFolders.h"
#include "coatsmith/core/Mainform.h"
#include "coatsmith/core/ModelConfig.h"
#include "platform/Paths.h"

#include <system_error>

namespace coatsmith {

// Looks at the first word only, so a derive with too few or too many arguments still comes to
// RunCommandLine and gets the usage text.
bool IsCommandLine(const std::vector<std::string>& args) {
    return !args.empty() && args[0] == "derive";
}

// The arguments start at the command word, without the program's name. Results go to `out` and
// problems to `err`, and the return value is the exit code. The model is derived in full before
// the file is written, so a failed derivation leaves an existing MODEL.cfg untouched.
int RunCommandLine(const std::vector<std::string>& args, const std::filesystem::path& workingFolder,
                   const std::filesystem::path& dataFolder, std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args.size() > 3 || args[0] != "derive") {
        err << "usage: coatsmith derive MODEL [BASEQ3]\n"
               "  writes MODEL.cfg into the current folder, made from the model's default skin\n";
        return ExitUsage;
    }
    std::string q3dir;
    // With the folder given, coatz.cfg is not read at all, so the command works before the setup
    // has been run.
    if (args.size() == 3) {
        q3dir = args[2];
    } else {
        const ConfigRead config = ReadConfig(workingFolder);
        // A configuration that is merely incomplete stops the command too, even if its first
        // value, the baseq3 folder, could be read.
        if (!config.problem.empty()) {
            err << "coatsmith: " << config.problem << "\n";
            return ExitFailed;
        }
        q3dir = config.values[0];
    }
    platform::Result<DerivedModel> model = DeriveModelConfig(GameFolders(q3dir), args[1]);
    if (!model) {
        err << "coatsmith: " << model.error() << "\n";
        return ExitFailed;
    }
    const std::string file = args[1] + std::string(ModelConfigExtension);
    const std::filesystem::path path = workingFolder / platform::PathFromText(file);
    if (platform::Status written = WriteModelConfig(path, model->text); !written) {
        err << "coatsmith: " << written.error() << "\n";
        return ExitFailed;
    }
    out << "wrote " << path.string() << ": " << model->skinFiles << " skin files, " << model->images
        << " images, from " << model->from << "\n";
    if (!model->note.empty()) out << model->note << "\n";
    // The working folder's model file is looked for first, so it takes the shipped one's place.
    std::error_code ec;
    // The error code overload doesn't throw: a data folder that is missing or can't be read only
    // drops this remark, and the command still ends as done, since the file is already written.
    if (const std::filesystem::path shipped = dataFolder / platform::PathFromText(file);
        std::filesystem::is_regular_file(shipped, ec))
        out << "it is used in place of the model file shipped with coatsmith, " << shipped.string()
            << "\n";
    return ExitDone;
}

} // namespace coatsmith
