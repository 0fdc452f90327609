#pragma once
// The game's small persistent store for settings and progress, kept in one SQLite file.
// Every value lives in memory from the moment the store opens; the file is written only by Flush,
// as one transaction, so a crash or kill leaves either the previous save or the new one, never a mix.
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
    // Opens (creating folders as needed) the store at `file`. A file that cannot be opened or is not a
    // SQLite database is reported in the log and moved aside (renamed to "<file>.broken-<UTC yyyymmddThhmmss>",
    // with its -wal/-shm companions), and the store starts empty. If even that fails, it runs in memory and
    // logs why. Never throws for these.
    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore();  // does NOT flush: unflushed changes are lost, as after a crash
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(const std::string& key) const;             // missing (or stored as text) reads 0
    std::string GetString(const std::string& key) const;  // missing (or stored as integer) reads ""
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    void Flush();  // writes every change since the last flush as the commit of ONE transaction
    const std::filesystem::path& file() const;
    bool inMemory() const;  // true when the file could not be used at all

private:
    using Value = std::variant<int, std::string>;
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
    };

    std::optional<OpenFailure> TryOpen();
    std::optional<OpenFailure> Configure();
    std::optional<OpenFailure> CheckIntegrity();
    std::optional<OpenFailure> LoadValues();
    std::optional<OpenFailure> PrepareStatements();
    OpenFailure FailureFromDb(int code) const;
    void Close();
    std::optional<std::string> MoveAside(std::filesystem::path& movedTo) const;
    void RunInMemory(const std::string& reason);

    std::optional<std::string> WriteChanges();
    std::optional<std::string> Step(sqlite3_stmt* statement);
    std::optional<std::string> StepChange(const std::string& key, const Change& change);
    void RollBack();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    Statements statements_;
    std::map<std::string, Value> values_;
    std::map<std::string, Change> pending_;
    bool eraseAllPending_ = false;  // DeleteAll since the last flush: the next flush starts by clearing the table
};

}  // namespace qv
