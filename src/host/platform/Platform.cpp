#include "host/platform/Platform.h"

#include "host/core/Application.h"
#include "host/core/Log.h"

namespace qv {

void PrepareRun(const RunOptions& options) {
    Application::SetDataDirectory(options.dataDir);
    Application::SetContentDirectory(options.contentDir);
    std::error_code ec;
    std::filesystem::create_directories(Application::dataDirectory(), ec);
    if (!ec) Log::OpenFile(Application::dataDirectory() / "quorvale.log");
}

}  // namespace qv
