#pragma once
// The process's key-value store, opened on first use in the data directory.
#include "host/storage/KeyValueStore.h"

namespace qv {

class Storage {
public:
    static KeyValueStore& Get();
    // Closes the store (unflushed changes are dropped, as a crash would); the next Get reopens.
    static void Close();
    static std::filesystem::path File();
};

}  // namespace qv
