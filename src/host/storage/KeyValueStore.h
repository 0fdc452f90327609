#pragma once
// The game's small persistent store for settings and progress, kept in one SQLite file.
// Every value lives in memory from the moment the store opens; the file is written only by Flush,
// as one transaction, so a crash or kill leaves either the previous save or the new one, never a mix.
// Each save carries a checksum of all its entries (SQLite's own checks do not read value contents),
// and after each save that verifies, a copy of it is kept beside the file as "<file>.bak".
// Use it from one thread.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

class KeyValueStore {
public:
    // What opening found; the constructor also logs it as one line naming the file.
    enum class Opening {
        Opened,              // the file (or a new one) is in use
        RestoredFromBackup,  // the file was damaged: moved aside, the last good save restored from the backup
        StartedEmpty,        // the file was damaged and no good backup exists: moved aside, starting empty
        InMemory,            // the file cannot be used now (I/O error, full disk, lock...): left untouched
    };

    // Opens (creating folders as needed) the store at `file`. Only real damage (a file that is not a
    // database, fails SQLite's checks or its checksum) moves it aside, renamed to
    // "<file>.broken-<UTC yyyymmddThhmmss>" with its -wal/-shm companions; then the backup is restored
    // if it is good, else the store starts empty. Any other failure leaves the file as it is and runs
    // in memory. Never throws for these.
    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore();  // does NOT flush: unflushed changes are lost, as after a crash
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(const std::string& key) const;             // missing (or stored as text) reads 0
    std::string GetString(const std::string& key) const;  // missing (or stored as integer) reads ""
    // The value when the key holds one of that kind; nothing when it is missing or of the other kind.
    std::optional<int> FindInt(const std::string& key) const;
    std::optional<std::string> FindString(const std::string& key) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes every change since the last flush, with the new checksum, as the commit of ONE transaction,
    // then refreshes the backup. A failure (a full disk...) rolls back and keeps the changes for the next flush.
    void Flush();
    const std::filesystem::path& file() const;
    std::filesystem::path backupFile() const;
    bool inMemory() const;  // true when the file could not be used at all
    Opening opening() const;

private:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;
    using Change = std::optional<Value>;  // nullopt: the key was deleted

    struct OpenFailure {
        int code = 0;  // SQLite result code, or 0 for a file system problem
        std::string message;
    };

    // The statements a flush runs, prepared once at open and reused.
    struct Statements {
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* commit = nullptr;
        sqlite3_stmt* rollback = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* erase = nullptr;
        sqlite3_stmt* eraseAll = nullptr;
        sqlite3_stmt* setChecksum = nullptr;
    };

    std::string Open();
    std::string RecoverFromDamage(const OpenFailure& damage);
    std::string StartEmptyAfterDamage(const std::string& found, const std::string& aboutBackup);
    std::optional<OpenFailure> CopyBackupTo(const std::filesystem::path& copy) const;
    std::string RunInMemory(const std::string& reason);

    std::optional<OpenFailure> TryOpen();
    std::optional<OpenFailure> Configure();
    std::optional<OpenFailure> CheckIntegrity();
    std::optional<OpenFailure> LoadValues();
    std::optional<OpenFailure> VerifyChecksum();
    std::optional<OpenFailure> PrepareStatements();
    static std::optional<OpenFailure> CheckSave(sqlite3* db, const std::string& expected);
    static OpenFailure FailureFromDb(sqlite3* db, int code);
    static std::optional<std::string> MoveAside(const std::filesystem::path& file, std::filesystem::path& movedTo);
    void Close();

    std::optional<std::string> WriteChanges(const std::string& checksum);
    std::optional<std::string> Step(sqlite3_stmt* statement);
    std::optional<std::string> StepChange(const std::string& key, const Change& change);
    void RollBack();
    std::optional<std::string> WriteBackup(const std::string& checksum);
    std::optional<OpenFailure> OpenBackup();
    std::optional<OpenFailure> CopyToBackup();
    void CloseBackup();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3* backupDb_ = nullptr;  // the backup, opened at the first flush
    Statements statements_;
    Values values_;
    std::map<std::string, Change> pending_;
    bool eraseAllPending_ = false;  // DeleteAll since the last flush: the next flush starts by clearing the table
    bool checksumPending_ = false;  // the file has no checksum yet (new, or made before checksums were kept)
    bool backupPending_ = false;    // no backup of the current save yet: the next flush writes one
    Opening opening_ = Opening::Opened;
};

}  // namespace qv
