#include "host/storage/KeyValueStore.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <system_error>

#include "host/core/Log.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

using Entries = std::map<std::string, std::variant<int, std::string>>;

// PRAGMA user_version of a file whose saves carry a checksum; files made before checksums were kept
// have 0. A checksummed file whose checksum row is gone is damaged, not old.
constexpr int kChecksummedFormat = 1;

// Only these mean the file itself is damaged. Anything else (an I/O error, a full disk, a lock, a
// file that cannot be opened) says nothing about the save inside, so such a file is never moved aside.
bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return text;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

void RemoveIfThere(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

int ClampToInt(sqlite3_int64 value) {
    return static_cast<int>(std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX));
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The strings outlive the step that uses them, so SQLite need not copy them.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs a query of at most one row; `found` gets the text of its first column if there is a row.
int QuerySingle(sqlite3* db, const char* sql, std::optional<std::string>& found) {
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(query);
    if (rc == SQLITE_ROW) found = ColumnText(query, 0);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(query);
    return rc;
}

// Reads every entry of the kv table; returns SQLite's result (SQLITE_OK when all were read).
int LoadEntries(sqlite3* db, Entries& entries) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &select, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        const int type = sqlite3_column_type(select, 1);
        std::string key = ColumnText(select, 0);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) entries[key] = ClampToInt(sqlite3_column_int64(select, 1));
        else entries[key] = ColumnText(select, 1);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int LoadStoredChecksum(sqlite3* db, std::optional<std::string>& checksum) {
    return QuerySingle(db, "SELECT value FROM kv_meta WHERE name = 'checksum'", checksum);
}

void AppendNumber(std::string& out, std::uint64_t number) {
    for (int byte = 0; byte < 8; ++byte) out += static_cast<char>((number >> (8 * byte)) & 0xff);
}

// SHA-256, in hex, over every entry in key order: the key, its type and its value, each length-prefixed
// so that no two different stores give the same bytes.
std::string ChecksumOf(const Entries& entries) {
    std::string bytes;
    for (const auto& [key, value] : entries) {
        AppendNumber(bytes, key.size());
        bytes += key;
        if (const int* number = std::get_if<int>(&value)) {
            bytes += 'i';
            AppendNumber(bytes, static_cast<std::uint64_t>(static_cast<std::int64_t>(*number)));
        } else {
            const std::string& text = std::get<std::string>(value);
            bytes += 't';
            AppendNumber(bytes, text.size());
            bytes += text;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xf];
    }
    return hex;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)) {
    const std::string found = Open();
    const LogLevel level = opening_ == Opening::Opened   ? LogLevel::Info
                           : opening_ == Opening::InMemory ? LogLevel::Error
                                                           : LogLevel::Warning;
    Log::Write(level, "key-value store " + file_.string() + " " + found);
}

KeyValueStore::~KeyValueStore() { Close(); }

int KeyValueStore::GetInt(const std::string& key) const { return FindInt(key).value_or(0); }

std::string KeyValueStore::GetString(const std::string& key) const { return FindString(key).value_or(std::string()); }

std::optional<int> KeyValueStore::FindInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const int* value = std::get_if<int>(&it->second);
    return value ? std::optional<int>(*value) : std::nullopt;
}

std::optional<std::string> KeyValueStore::FindString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    pending_[key] = Value(value);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    pending_[key] = Value(value);
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    pending_[key] = std::nullopt;
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    eraseAllPending_ = true;
}

void KeyValueStore::Flush() {
    const bool writePending = !pending_.empty() || eraseAllPending_ || checksumPending_;
    if (!writePending && !backupPending_) return;
    if (!db_) {
        // Running in memory: there is nowhere to write, and the values stay readable.
        pending_.clear();
        eraseAllPending_ = false;
        return;
    }
    const std::string checksum = ChecksumOf(values_);
    if (writePending) {
        if (std::optional<std::string> error = WriteChanges(checksum)) {
            RollBack();
            Log::Error("key-value store " + file_.string() + ": save failed and was rolled back (" + *error +
                       "); the changes stay pending for the next flush");
            return;
        }
        pending_.clear();
        eraseAllPending_ = false;
        checksumPending_ = false;
    }
    backupPending_ = false;
    if (std::optional<std::string> error = WriteBackup(checksum)) {
        backupPending_ = true;
        Log::Warning("key-value store " + file_.string() + ": saved, but its backup " + backupFile().string() +
                     " was not refreshed (" + *error + "); the previous backup is kept, the next flush tries again");
    }
}

const fs::path& KeyValueStore::file() const { return file_; }

fs::path KeyValueStore::backupFile() const { return WithSuffix(file_, ".bak"); }

bool KeyValueStore::inMemory() const { return db_ == nullptr; }

KeyValueStore::Opening KeyValueStore::opening() const { return opening_; }

// Opening -------------------------------------------------------------------------------------------
// Each step returns what it found, as the end of the one log line that names the file.

std::string KeyValueStore::Open() {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    if (ec) return RunInMemory("its folder cannot be created (" + ec.message() + ")");
    std::optional<OpenFailure> failure = TryOpen();
    if (!failure) {
        opening_ = Opening::Opened;
        return "opened with " + std::to_string(values_.size()) + " keys" +
               (checksumPending_ && !values_.empty() ? " (no checksum yet: the next flush writes one)" : "");
    }
    if (IsBusy(failure->code)) return RunInMemory("it is locked by another program (" + failure->message + ")");
    if (!IsDamage(failure->code)) return RunInMemory("it cannot be opened (" + failure->message + ")");
    return RecoverFromDamage(*failure);
}

// Moves the damaged file aside and puts a copy of the backup in its place. The backup is checked and
// copied first, so a failure to read or copy it (an I/O error, a full disk) leaves everything as it
// was for the next start to try again.
std::string KeyValueStore::RecoverFromDamage(const OpenFailure& damage) {
    const std::string found = "is damaged (" + damage.message + ")";
    const fs::path backup = backupFile();
    if (!Exists(backup)) return StartEmptyAfterDamage(found, "no backup");
    const fs::path restoring = WithSuffix(file_, ".restoring");
    RemoveIfThere(restoring);
    if (std::optional<OpenFailure> failure = CopyBackupTo(restoring)) {
        RemoveIfThere(restoring);
        if (!IsDamage(failure->code)) {
            return RunInMemory("it " + found + " and its backup " + backup.string() + " cannot be read (" +
                               failure->message + ")");
        }
        fs::path backupMovedTo;
        if (std::optional<std::string> error = MoveAside(backup, backupMovedTo)) {
            return RunInMemory("it " + found + ", so is its backup (" + failure->message + "), and that cannot be moved aside (" +
                               *error + ")");
        }
        return StartEmptyAfterDamage(found, "its backup " + backup.string() + " is damaged too (" + failure->message +
                                                ") and was moved aside to " + backupMovedTo.string());
    }
    fs::path movedTo;
    if (std::optional<std::string> error = MoveAside(file_, movedTo)) {
        RemoveIfThere(restoring);
        return RunInMemory("it " + found + " and cannot be moved aside (" + *error + ")");
    }
    const std::string movedAside = found + " and was moved aside to " + movedTo.string();
    std::error_code ec;
    fs::rename(restoring, file_, ec);
    if (ec) return RunInMemory("it " + movedAside + ", and its backup cannot be put in its place (" + ec.message() + ")");
    if (std::optional<OpenFailure> failure = TryOpen()) {
        return RunInMemory("it " + movedAside + ", and the copy of its backup cannot be opened (" + failure->message + ")");
    }
    opening_ = Opening::RestoredFromBackup;
    return movedAside + "; fell back to its backup " + backup.string() + ": " + std::to_string(values_.size()) + " keys";
}

std::string KeyValueStore::StartEmptyAfterDamage(const std::string& found, const std::string& aboutBackup) {
    fs::path movedTo;
    if (std::optional<std::string> error = MoveAside(file_, movedTo)) {
        return RunInMemory("it " + found + " and cannot be moved aside (" + *error + "); " + aboutBackup);
    }
    const std::string movedAside = found + " and was moved aside to " + movedTo.string() + "; " + aboutBackup;
    if (std::optional<OpenFailure> failure = TryOpen()) {
        return RunInMemory("it " + movedAside + "; a new file cannot be created (" + failure->message + ")");
    }
    opening_ = Opening::StartedEmpty;
    return movedAside + "; starting empty";
}

// Checks the backup on a connection of its own (which also reads any log it has, after a crash) and
// writes the save it holds to `copy` as one plain file.
std::optional<KeyValueStore::OpenFailure> KeyValueStore::CopyBackupTo(const fs::path& copy) const {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(backupFile().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        OpenFailure failure = FailureFromDb(db, rc);
        sqlite3_close_v2(db);
        return failure;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // it may be moved aside as it is
    std::optional<OpenFailure> failure = CheckSave(db, "");
    sqlite3_stmt* vacuum = nullptr;
    if (!failure) {
        const std::string name = copy.string();
        rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &vacuum, nullptr);
        if (rc == SQLITE_OK) BindText(vacuum, 1, name);
        if (rc == SQLITE_OK) rc = sqlite3_step(vacuum);
        if (rc != SQLITE_DONE) failure = FailureFromDb(db, rc);
    }
    sqlite3_finalize(vacuum);
    sqlite3_close_v2(db);
    return failure;
}

std::string KeyValueStore::RunInMemory(const std::string& reason) {
    Close();
    values_.clear();
    opening_ = Opening::InMemory;
    return "is not used because " + reason + "; the file is left as it is, running in memory: nothing will be saved";
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::TryOpen() {
    Close();
    values_.clear();
    checksumPending_ = false;
    // One thread uses the store, so the connection needs no locking of its own.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_OK) failure = FailureFromDb(db_, rc);
    if (!failure) failure = Configure();
    if (!failure) failure = LoadValues();
    if (!failure) failure = VerifyChecksum();
    if (!failure) failure = PrepareStatements();
    if (failure) {
        Close();
        values_.clear();
        return failure;
    }
    // The file is known to be good: closing may checkpoint it again.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    backupPending_ = !Exists(backupFile());
    return std::nullopt;
}

// A real read of the file first (so a damaged file is caught now, not at the first flush, and before
// anything is written to it), then the settings and the tables.
std::optional<KeyValueStore::OpenFailure> KeyValueStore::Configure() {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);
    // Until the file is known to be good, closing must not checkpoint: that would write into a damaged
    // (or unreadable) file and delete its -wal before they are moved aside or left for the next start.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (std::optional<OpenFailure> failure = CheckIntegrity()) return failure;
    const char* const setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
        "CREATE TABLE IF NOT EXISTS kv_meta(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
    };
    for (const char* sql : setup) {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return FailureFromDb(db_, rc);
    }
    return std::nullopt;
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::CheckIntegrity() {
    std::optional<std::string> verdict;
    const int rc = QuerySingle(db_, "PRAGMA integrity_check(1)", verdict);
    if (rc != SQLITE_OK) return FailureFromDb(db_, rc);
    if (verdict == "ok") return std::nullopt;
    std::string said = verdict.value_or("no verdict");
    std::replace(said.begin(), said.end(), '\n', ' ');  // the log gets one line per finding
    return OpenFailure{SQLITE_CORRUPT, "SQLite's check: " + said};
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::LoadValues() {
    const int rc = LoadEntries(db_, values_);
    if (rc != SQLITE_OK) return FailureFromDb(db_, rc);
    return std::nullopt;
}

// SQLite's checks see the structure of the pages, not what the values say: the checksum does.
std::optional<KeyValueStore::OpenFailure> KeyValueStore::VerifyChecksum() {
    std::optional<std::string> format;
    std::optional<std::string> stored;
    int rc = QuerySingle(db_, "PRAGMA user_version", format);
    if (rc == SQLITE_OK) rc = LoadStoredChecksum(db_, stored);
    if (rc != SQLITE_OK) return FailureFromDb(db_, rc);
    if (!stored) {
        if (format != "0") return OpenFailure{SQLITE_CORRUPT, "its checksum is missing"};
        checksumPending_ = true;  // made before checksums were kept, or never flushed
        return std::nullopt;
    }
    if (*stored != ChecksumOf(values_)) return OpenFailure{SQLITE_CORRUPT, "its checksum does not match its values"};
    return std::nullopt;
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::PrepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> all[] = {
        {&statements_.begin, "BEGIN IMMEDIATE"},
        {&statements_.commit, "COMMIT"},
        {&statements_.rollback, "ROLLBACK"},
        {&statements_.upsert,
         "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&statements_.erase, "DELETE FROM kv WHERE key = ?1"},
        {&statements_.eraseAll, "DELETE FROM kv"},
        {&statements_.setChecksum,
         "INSERT INTO kv_meta(name, value) VALUES('checksum', ?1) ON CONFLICT(name) DO UPDATE SET value = excluded.value"},
    };
    for (const auto& [statement, sql] : all) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK) return FailureFromDb(db_, rc);
    }
    return std::nullopt;
}

// A save on a connection of its own (the backup): SQLite's check, every entry, and the checksum, which
// must match the entries and, unless `expected` is empty, the save just written.
std::optional<KeyValueStore::OpenFailure> KeyValueStore::CheckSave(sqlite3* db, const std::string& expected) {
    std::optional<std::string> verdict;
    Entries entries;
    std::optional<std::string> stored;
    // The quick check is enough here: a save must carry its checksum, which damage to keys or values
    // breaks; the full check at open is for files written before checksums were kept.
    int rc = QuerySingle(db, "PRAGMA quick_check(1)", verdict);
    if (rc == SQLITE_OK && verdict != "ok") return OpenFailure{SQLITE_CORRUPT, "it fails SQLite's check"};
    if (rc == SQLITE_OK) rc = LoadEntries(db, entries);
    if (rc == SQLITE_OK) rc = LoadStoredChecksum(db, stored);
    if (rc != SQLITE_OK) return FailureFromDb(db, rc);
    if (!stored) return OpenFailure{SQLITE_CORRUPT, "its checksum is missing"};
    const std::string computed = ChecksumOf(entries);
    if (computed != *stored || (!expected.empty() && computed != expected)) {
        return OpenFailure{SQLITE_CORRUPT, "its checksum does not match its values"};
    }
    return std::nullopt;
}

KeyValueStore::OpenFailure KeyValueStore::FailureFromDb(sqlite3* db, int code) {
    const bool saidByDb = db && sqlite3_errcode(db) != SQLITE_OK;
    return {code, saidByDb ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

void KeyValueStore::Close() {
    CloseBackup();
    for (sqlite3_stmt** statement : {&statements_.begin, &statements_.commit, &statements_.rollback, &statements_.upsert,
                                     &statements_.erase, &statements_.eraseAll, &statements_.setChecksum}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Renames the file and its companions to "<file>.broken-<stamp>" (plus "-2", "-3"... if taken), so a new
// store can start at the old name while the damaged one stays for inspection.
std::optional<std::string> KeyValueStore::MoveAside(const fs::path& file, fs::path& movedTo) {
    const fs::path base = WithSuffix(file, ".broken-" + UtcStamp());
    movedTo = base;
    for (int n = 2; Exists(movedTo); ++n) movedTo = WithSuffix(base, "-" + std::to_string(n));
    std::error_code ec;
    fs::rename(file, movedTo, ec);
    if (ec) return ec.message();
    for (const char* suffix : kCompanions) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!Exists(companion)) continue;
        // A stale log left at the old name would be replayed into the new store, so it must go too.
        fs::rename(companion, WithSuffix(movedTo, suffix), ec);
        if (ec) return companion.string() + ": " + ec.message();
    }
    return std::nullopt;
}

// Saving --------------------------------------------------------------------------------------------

std::optional<std::string> KeyValueStore::WriteChanges(const std::string& checksum) {
    if (auto error = Step(statements_.begin)) return error;
    if (eraseAllPending_) {
        if (auto error = Step(statements_.eraseAll)) return error;
    }
    for (const auto& [key, change] : pending_) {
        if (auto error = StepChange(key, change)) return error;
    }
    BindText(statements_.setChecksum, 1, checksum);
    if (auto error = Step(statements_.setChecksum)) return error;
    if (checksumPending_) {
        const std::string mark = "PRAGMA user_version = " + std::to_string(kChecksummedFormat);
        if (sqlite3_exec(db_, mark.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    }
    return Step(statements_.commit);
}

std::optional<std::string> KeyValueStore::StepChange(const std::string& key, const Change& change) {
    sqlite3_stmt* statement = change ? statements_.upsert : statements_.erase;
    BindText(statement, 1, key);
    if (change) {
        if (const int* number = std::get_if<int>(&*change)) sqlite3_bind_int(statement, 2, *number);
        else BindText(statement, 2, std::get<std::string>(*change));
    }
    return Step(statement);
}

// Runs a statement to completion and readies it for reuse; returns SQLite's message on failure.
std::optional<std::string> KeyValueStore::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    std::optional<std::string> error;
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        const std::string kind = sqlite3_errstr(rc);
        if (kind != *error) *error += " [" + kind + "]";
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return error;
}

void KeyValueStore::RollBack() {
    if (sqlite3_get_autocommit(db_)) return;  // SQLite already ended the transaction
    if (auto error = Step(statements_.rollback)) {
        Log::Error("key-value store " + file_.string() + ": rollback failed (" + *error + ")");
    }
}

// Copies the save just committed into the backup, a store file of its own updated in one transaction
// by SQLite's backup API, then checks the copy against the checksum, so the backup is always a whole
// save that verified. A backup found damaged is moved aside; the next flush writes a new one.
std::optional<std::string> KeyValueStore::WriteBackup(const std::string& checksum) {
    std::optional<OpenFailure> failure;
    if (!backupDb_) failure = OpenBackup();
    if (!failure) failure = CopyToBackup();
    if (!failure) failure = CheckSave(backupDb_, checksum);
    if (!failure) return std::nullopt;
    CloseBackup();
    std::string error = failure->message;
    fs::path movedTo;
    if (IsDamage(failure->code) && !MoveAside(backupFile(), movedTo)) error += "; moved aside to " + movedTo.string();
    return error;
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::OpenBackup() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(backupFile().c_str(), &backupDb_, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(backupDb_, 1);
        sqlite3_busy_timeout(backupDb_, 1000);
        // It is checked after every copy and before it is ever used, so it need not wait for the disk.
        rc = sqlite3_exec(backupDb_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return std::nullopt;
    return FailureFromDb(backupDb_, rc);
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::CopyToBackup() {
    sqlite3_backup* copy = sqlite3_backup_init(backupDb_, "main", db_, "main");
    if (!copy) return FailureFromDb(backupDb_, sqlite3_errcode(backupDb_));
    const int stepped = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (stepped == SQLITE_DONE && finished == SQLITE_OK) return std::nullopt;
    return FailureFromDb(backupDb_, stepped == SQLITE_DONE ? finished : stepped);
}

void KeyValueStore::CloseBackup() {
    sqlite3_close_v2(backupDb_);
    backupDb_ = nullptr;
}

}  // namespace qv
