#include "host/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <system_error>

#include "host/core/Log.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// A lock held by another program is not damage: such a file is never moved aside.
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

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    if (ec) {
        RunInMemory("its folder cannot be created (" + ec.message() + ")");
        return;
    }
    std::optional<OpenFailure> failure = TryOpen();
    if (!failure) return;
    if (IsBusy(failure->code)) {
        RunInMemory("it is locked by another program (" + failure->message + ")");
        return;
    }
    if (!Exists(file_)) {
        RunInMemory("it cannot be created (" + failure->message + ")");
        return;
    }
    fs::path movedTo;
    if (std::optional<std::string> error = MoveAside(movedTo)) {
        RunInMemory("it cannot be opened (" + failure->message + ") nor moved aside (" + *error + ")");
        return;
    }
    Log::Warning("key-value store " + file_.string() + " cannot be opened (" + failure->message +
                 "); moved aside to " + movedTo.string() + ", starting empty");
    if ((failure = TryOpen())) RunInMemory("a new file cannot be created (" + failure->message + ")");
}

KeyValueStore::~KeyValueStore() { Close(); }

int KeyValueStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : 0;
}

std::string KeyValueStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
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
    if (pending_.empty() && !eraseAllPending_) return;
    if (!db_) {
        // Running in memory: there is nowhere to write, and the values stay readable.
        pending_.clear();
        eraseAllPending_ = false;
        return;
    }
    std::optional<std::string> error = WriteChanges();
    if (!error) {
        pending_.clear();
        eraseAllPending_ = false;
        return;
    }
    RollBack();
    Log::Error("key-value store " + file_.string() + ": save failed and was rolled back (" + *error +
               "); the changes stay pending for the next flush");
}

const fs::path& KeyValueStore::file() const { return file_; }

bool KeyValueStore::inMemory() const { return db_ == nullptr; }

// Opening -------------------------------------------------------------------------------------------

std::optional<KeyValueStore::OpenFailure> KeyValueStore::TryOpen() {
    Close();
    values_.clear();
    // One thread uses the store, so the connection needs no locking of its own.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_OK) failure = FailureFromDb(rc);
    if (!failure) failure = Configure();
    if (!failure) failure = LoadValues();
    if (!failure) failure = PrepareStatements();
    if (failure) {
        Close();
        values_.clear();
    }
    return failure;
}

// A real read of the file first (so a damaged file is caught now, not at the first flush, and before
// anything is written to it), then the settings and the table.
std::optional<KeyValueStore::OpenFailure> KeyValueStore::Configure() {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);
    // Until the file is known to be good, closing must not checkpoint: that would write into a damaged
    // file and delete its -wal before they are moved aside.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (std::optional<OpenFailure> failure = CheckIntegrity()) return failure;
    const char* const setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
    };
    for (const char* sql : setup) {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return FailureFromDb(rc);
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::CheckIntegrity() {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) verdict = ColumnText(check, 0);
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_ROW) failure = FailureFromDb(rc);
    else if (verdict != "ok") failure = OpenFailure{SQLITE_CORRUPT, "damaged: " + verdict};
    sqlite3_finalize(check);
    return failure;
}

std::optional<KeyValueStore::OpenFailure> KeyValueStore::LoadValues() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &select, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        const int type = sqlite3_column_type(select, 1);
        std::string key = ColumnText(select, 0);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) values_[key] = ClampToInt(sqlite3_column_int64(select, 1));
        else values_[key] = ColumnText(select, 1);
        rc = SQLITE_OK;
    }
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_DONE) failure = FailureFromDb(rc);
    sqlite3_finalize(select);
    return failure;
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
    };
    for (const auto& [statement, sql] : all) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK) return FailureFromDb(rc);
    }
    return std::nullopt;
}

KeyValueStore::OpenFailure KeyValueStore::FailureFromDb(int code) const {
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return {code, message ? message : sqlite3_errstr(code)};
}

void KeyValueStore::Close() {
    for (sqlite3_stmt** statement : {&statements_.begin, &statements_.commit, &statements_.rollback,
                                     &statements_.upsert, &statements_.erase, &statements_.eraseAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Renames the file and its companions to "<file>.broken-<stamp>" (plus "-2", "-3"... if taken), so a new
// store can start at the old name while the damaged one stays for inspection.
std::optional<std::string> KeyValueStore::MoveAside(fs::path& movedTo) const {
    const fs::path base = WithSuffix(file_, ".broken-" + UtcStamp());
    movedTo = base;
    for (int n = 2; Exists(movedTo); ++n) movedTo = WithSuffix(base, "-" + std::to_string(n));
    std::error_code ec;
    fs::rename(file_, movedTo, ec);
    if (ec) return ec.message();
    for (const char* suffix : kCompanions) {
        const fs::path companion = WithSuffix(file_, suffix);
        if (!Exists(companion)) continue;
        // A stale log left at the old name would be replayed into the new store, so it must go too.
        fs::rename(companion, WithSuffix(movedTo, suffix), ec);
        if (ec) return companion.string() + ": " + ec.message();
    }
    return std::nullopt;
}

void KeyValueStore::RunInMemory(const std::string& reason) {
    Close();
    values_.clear();
    Log::Error("key-value store " + file_.string() + " is not used because " + reason +
               "; running in memory, nothing will be saved");
}

// Saving --------------------------------------------------------------------------------------------

std::optional<std::string> KeyValueStore::WriteChanges() {
    if (auto error = Step(statements_.begin)) return error;
    if (eraseAllPending_) {
        if (auto error = Step(statements_.eraseAll)) return error;
    }
    for (const auto& [key, change] : pending_) {
        if (auto error = StepChange(key, change)) return error;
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

}  // namespace qv
