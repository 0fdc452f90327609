/*
 * Sets a run's directories before opening its log, whose path derives from them; if the data
 * directory cannot be created, no log file is opened.
 */
#include "host/Platform.h"

#include "host/Application.h"
#include "host/Log.h"

namespace qv {

void PrepareRun(const RunOptions& options) {
    Application::SetDataDirectory(options.dataDir);
    Application::SetContentDirectory(options.contentDir);
    std::error_code ec;
    std::filesystem::create_directories(Application::dataDirectory(), ec);
    if (!ec) Log::OpenFile(Application::dataDirectory() / "quorvale.log");
}

}  // namespace qv
