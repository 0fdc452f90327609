#pragma once
// The process's key-value store in the data directory, opened at start-up by PrepareRun (or on
// first use where nothing ran it).
#include "host/storage/KeyValueStore.h"

namespace qv {

class Storage {
public:
    // Opens the store now, so a damaged or unusable file is found and logged when the game starts
    // rather than at the first read of a key. Does nothing if it is already open.
    static void Open();
    static KeyValueStore& Get();
    // Closes the store (unflushed changes are dropped, as a crash would); the next Get reopens.
    static void Close();
    static std::filesystem::path File();
};

}  // namespace qv
