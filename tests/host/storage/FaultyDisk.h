/*
 * Puts itself between SQLite and the default file system by registering a copy of that file
 * system's table with its own Open. Open places a header in front of the real file's state and
 * installs kMethods, so SQLite's later calls on the file reach the static functions here. Each of
 * them finds the real file through the header and forwards; Read, Write and ShmMap first ask
 * Makes. Makes looks at the current fault on each call, so Fail and Heal also act on files already
 * open. Connections opened through the disk must be closed before it is destroyed, because their
 * headers and method calls lead back to it.
 */
#pragma once
// A disk that fails on demand, for the key-value store's tests: an SQLite file system that, while it
// lives, is the default one and hands every call to the real one, except the fault it is told to make
// on the files whose names end as told. Works the same for root, unlike file permissions.
#include <sqlite3.h>

#include <string>

namespace qv::test {

class FaultyDisk {
public:
    enum class Fault {
        None,
        OpenFails,   // the file cannot be opened (SQLITE_CANTOPEN)
        ReadFails,   // reads give an I/O error
        WriteFails,  // writes find the disk full (SQLITE_FULL)
        ShmFails,    // the shared-memory index cannot grow, as on a full disk
    };

    // Copying the whole table keeps path functions such as delete and access as the real ones;
    // only the fields set below differ.
    FaultyDisk() : real_(sqlite3_vfs_find(nullptr)), vfs_(*real_) {
        vfs_.zName = "qv-faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &FaultyDisk::Open;
        // The 1 makes this the default, so connections that name no file system use it from now
        // on; those already open keep the real one.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() { sqlite3_vfs_unregister(&vfs_); }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Replaces the previous fault, so one is active at a time. With "-wal", "store.db-wal" is hit
    // and "store.db" is not; an empty ending hits every file.
    void Fail(Fault fault, std::string nameEnd = "") {
        fault_ = fault;
        nameEnd_ = std::move(nameEnd);
    }
    void Heal() { fault_ = Fault::None; }

private:
    // SQLite allocates vfs_.szOsFile bytes per file: this header, then the real file's own state.
    struct File {
        // Must stay first: SQLite passes a pointer to this member, and Of casts it to the whole
        // header.
        sqlite3_file base;
        sqlite3_file* real;
        FaultyDisk* disk;
        const char* name;  // SQLite keeps it valid until the file is closed
    };

    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* Real(sqlite3_file* file) { return Of(file)->real; }
    static const sqlite3_io_methods* RealMethods(sqlite3_file* file) { return Real(file)->pMethods; }

    // SQLite gives temporary files a null name, which counts as empty text. The length test comes
    // first because a name of 2 characters against an ending of 4 would wrap the subtraction and
    // make compare throw.
    bool Makes(Fault fault, const char* name) const {
        const std::string text = name ? name : "";
        return fault_ == fault && text.size() >= nameEnd_.size() &&
               text.compare(text.size() - nameEnd_.size(), nameEnd_.size(), nameEnd_) == 0;
    }
    static bool Makes(sqlite3_file* file, Fault fault) { return Of(file)->disk->Makes(fault, Of(file)->name); }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* disk = static_cast<FaultyDisk*>(vfs->pAppData);
        File* own = Of(file);
        // SQLite calls xClose after a failed open if the methods are set, so they stay null until
        // the real file has its own.
        own->base.pMethods = nullptr;
        own->real = reinterpret_cast<sqlite3_file*>(own + 1);
        own->real->pMethods = nullptr;
        own->disk = disk;
        own->name = name;
        if (disk->Makes(Fault::OpenFails, name)) return SQLITE_CANTOPEN;
        // The real table is passed, not this copy, because the copy's pAppData now points to the
        // FaultyDisk.
        const int rc = disk->real_->xOpen(disk->real_, name, own->real, flags, outFlags);
        if (own->real->pMethods) own->base.pMethods = &kMethods;
        return rc;
    }

    static int Close(sqlite3_file* f) { return RealMethods(f)->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        if (Makes(f, Fault::ReadFails)) return SQLITE_IOERR_READ;
        return RealMethods(f)->xRead(Real(f), data, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (Makes(f, Fault::WriteFails)) return SQLITE_FULL;
        return RealMethods(f)->xWrite(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return RealMethods(f)->xTruncate(Real(f), size); }
    static int Sync(sqlite3_file* f, int flags) { return RealMethods(f)->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return RealMethods(f)->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return RealMethods(f)->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return RealMethods(f)->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) { return RealMethods(f)->xCheckReservedLock(Real(f), out); }
    static int FileControl(sqlite3_file* f, int op, void* arg) { return RealMethods(f)->xFileControl(Real(f), op, arg); }
    static int SectorSize(sqlite3_file* f) { return RealMethods(f)->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return RealMethods(f)->xDeviceCharacteristics(Real(f)); }
    // The fault is made whatever `extend` says, so mapping an existing region fails as well.
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        if (Makes(f, Fault::ShmFails)) return SQLITE_IOERR_SHMSIZE;
        return RealMethods(f)->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return RealMethods(f)->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { RealMethods(f)->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return RealMethods(f)->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return RealMethods(f)->xFetch(Real(f), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return RealMethods(f)->xUnfetch(Real(f), offset, page);
    }

    // Version 3 tells SQLite that the shared-memory and fetch entries are present. They forward
    // without a null check, so the real file system must provide them too.
    static constexpr sqlite3_io_methods kMethods = {
        .iVersion = 3,
        .xClose = Close,
        .xRead = Read,
        .xWrite = Write,
        .xTruncate = Truncate,
        .xSync = Sync,
        .xFileSize = FileSize,
        .xLock = Lock,
        .xUnlock = Unlock,
        .xCheckReservedLock = CheckReservedLock,
        .xFileControl = FileControl,
        .xSectorSize = SectorSize,
        .xDeviceCharacteristics = DeviceCharacteristics,
        .xShmMap = ShmMap,
        .xShmLock = ShmLock,
        .xShmBarrier = ShmBarrier,
        .xShmUnmap = ShmUnmap,
        .xFetch = Fetch,
        .xUnfetch = Unfetch,
    };

    // Declared before vfs_ because members are initialised in this order and vfs_ is copied from
    // what real_ points to.
    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    Fault fault_ = Fault::None;
    std::string nameEnd_;
};

}  // namespace qv::test
