#pragma once
// The process's key-value stores in the data directory: the save, opened at start-up by PrepareRun
// (or on first use where nothing ran it), and beside it the player's settings, a file of their own
// so that erasing the save leaves them (opened on first use).
#include "host/storage/KeyValueStore.h"

namespace qv {

class Storage {
public:
    // Opens the store now, so a damaged or unusable file is found and logged when the game starts
    // rather than at the first read of a key. Does nothing if it is already open.
    static void Open();
    static KeyValueStore& Get();
    static KeyValueStore& Settings();
    // Closes both stores (unflushed changes are dropped, as a crash would); the next use reopens.
    static void Close();
    static std::filesystem::path File();
    static std::filesystem::path SettingsFile();
};

}  // namespace qv
