/*
 * Builds each store on the first request for it and keeps it in a static pointer, so later calls
 * share one object.
 */
#include "host/storage/Storage.h"

#include <memory>

#include "host/core/Application.h"

namespace qv {
namespace {
// Being local to the function, the pointer is constructed on first call, whatever the order of
// static initialisation.
std::unique_ptr<KeyValueStore>& store() {
    static std::unique_ptr<KeyValueStore> s;
    return s;
}
std::unique_ptr<KeyValueStore>& settingsStore() {
    static std::unique_ptr<KeyValueStore> s;
    return s;
}
}  // namespace

std::filesystem::path Storage::File() { return Application::dataDirectory() / "prefs.db"; }
std::filesystem::path Storage::SettingsFile() { return Application::dataDirectory() / "settings.sqlite"; }

void Storage::Open() { Get(); }

KeyValueStore& Storage::Get() {
    if (!store()) store() = std::make_unique<KeyValueStore>(File());
    return *store();
}

KeyValueStore& Storage::Settings() {
    if (!settingsStore()) settingsStore() = std::make_unique<KeyValueStore>(SettingsFile());
    return *settingsStore();
}

// References obtained earlier from Get or Settings dangle after this; fetch them again.
void Storage::Close() {
    store().reset();
    settingsStore().reset();
}

}  // namespace qv
