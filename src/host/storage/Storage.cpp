#include "host/storage/Storage.h"

#include <memory>

#include "host/core/Application.h"

namespace qv {
namespace {
std::unique_ptr<KeyValueStore>& store() {
    static std::unique_ptr<KeyValueStore> s;
    return s;
}
}  // namespace

std::filesystem::path Storage::File() { return Application::dataDirectory() / "prefs.db"; }

void Storage::Open() { Get(); }

KeyValueStore& Storage::Get() {
    if (!store()) store() = std::make_unique<KeyValueStore>(File());
    return *store();
}

void Storage::Close() { store().reset(); }

}  // namespace qv
