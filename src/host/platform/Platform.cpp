#include "host/platform/Platform.h"

#include <fstream>

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/storage/Storage.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogFile = "quorvale.log";

// Makes the data folder if need be; what is wrong with it, or nothing.
std::string MakeDataFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(folder, ec)) return "it is not a folder";
    if (!std::ofstream(folder / kLogFile, std::ios::app)) return std::string("cannot write ") + kLogFile + " there";
    return {};
}

}  // namespace

void PrepareRun(const RunOptions& options) {
    Application::SetDataDirectory(options.dataDir);
    Application::SetContentDirectory(options.contentDir);
    const fs::path folder = Application::dataDirectory();
    const std::string problem = MakeDataFolder(folder);
    if (problem.empty()) {
        Log::OpenFile(folder / kLogFile);
    } else {
        const std::string what = "cannot use the data folder " + folder.string() + " (" + problem + ")";
        // A folder asked for on the command line is the user's choice: no run elsewhere.
        if (!options.dataDir.empty()) throw DataFolderError(what);
        Log::Warning(what + "; this run keeps no saves and no log file");
    }
    Storage::Open();  // after the log: what it finds in the save file goes there too
}

}  // namespace qv
