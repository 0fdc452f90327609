#include "host/platform/Platform.h"

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/storage/Storage.h"

namespace qv {

void PrepareRun(const RunOptions& options) {
    Application::SetDataDirectory(options.dataDir);
    Application::SetContentDirectory(options.contentDir);
    std::error_code ec;
    std::filesystem::create_directories(Application::dataDirectory(), ec);
    if (!ec) Log::OpenFile(Application::dataDirectory() / "quorvale.log");
    Storage::Open();  // after the log: what it finds in the save file goes there too
}

}  // namespace qv
