/*
 * Runs SQL text against a SQLite connection and reports failures as exceptions whose messages stay
 * valid UTF-8. CppSQLite3DB compiles and steps a statement; RunQuery passes it on, already
 * standing on its first row or past the end, to a CppSQLite3Query that reads columns by name.
 * Queries keep the raw connection pointer and have to be finalized before the connection closes,
 * since sqlite3_close refuses while statements remain. Error objects are built before the cleanup
 * calls, because the message text belongs to the connection and may change with the next call on
 * it.
 */
#include "common/sqlite3_wrapper.h"

#include "platform/core.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// The text belongs to the connection and lasts only until a later call on it; the exception copies
// it at once.
const char* ConnectionMessage(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : nullptr; }

}  // namespace

// ------------------------------------------------------------- exception

namespace {

// SQLite's messages quote names and text from the file, which may be any
// bytes: what is not UTF-8 becomes '?', byte by byte, as every text the
// pages show must be UTF-8.
std::string ShownText(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence; 0 marks a continuation byte (0x80 to
        // 0xBF), which cannot start a character.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // The bounds test comes before the substring, so a character cut off at the end is not
        // taken as whole. With E8 A1 at the end, E8 asks for 3 bytes and 2 remain, so it becomes
        // '?', then A1 has length 0 and becomes another.
        if (length > 0 && i + length <= text.size() && IsValidUtf8(text.substr(i, length))) {
            shown.append(text.substr(i, length));
            i += length;
        } else {
            // Only one byte is skipped, so a good character right after a bad byte survives.
            shown += '?';
            ++i;
        }
    }
    return shown;
}

}  // namespace

CppSQLite3Exception::CppSQLite3Exception(int code, const char* detail) : code_(code) {
    // A null detail counts as empty: code 26 with null gives "UNKNOWN_ERROR[26]: ".
    message_ = std::string(GetCodeName(code)) + "[" + std::to_string(code) + "]: " + ShownText(detail ? detail : "");
}

CppSQLite3Exception::CppSQLite3Exception(const CppSQLite3Exception& other) = default;
CppSQLite3Exception& CppSQLite3Exception::operator=(const CppSQLite3Exception& other) = default;
CppSQLite3Exception::~CppSQLite3Exception() = default;

const char* CppSQLite3Exception::GetCodeName(int code) {
    // The code itself is the index, so the order has to follow SQLite's numbering from 0 to 25.
    // Codes beyond the table that are not named below, extended ones such as 266 included, come
    // out as UNKNOWN_ERROR.
    static const char* const kNames[] = {
        "SQLITE_OK",       "SQLITE_ERROR",    "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",   "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT",  "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",    "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",   "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE"};
    if (code >= 0 && code < static_cast<int>(std::size(kNames))) return kNames[code];
    if (code == SQLITE_ROW) return "SQLITE_ROW";
    if (code == SQLITE_DONE) return "SQLITE_DONE";
    if (code == CPPSQLITE_ERROR) return "CPPSQLITE_ERROR";
    return "UNKNOWN_ERROR";
}

// ----------------------------------------------------------------- query

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownsStatement)
    : db_(db), statement_(statement), eof_(eof),
      columns_(statement != nullptr ? sqlite3_column_count(statement) : 0), owns_(ownsStatement) {}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept : db_(other.db_) { TakeOver(other); }

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this == &other) return *this;
    // The operator is noexcept: an exception leaving it would end the program.
    try {
        Finalize();
    } catch (const CppSQLite3Exception&) {
        // The statement is gone either way; the query takes the other's.
    }
    statement_ = nullptr;
    TakeOver(other);
    return *this;
}

void CppSQLite3Query::TakeOver(CppSQLite3Query& other) noexcept {
    if (db_ == nullptr) db_ = other.db_;
    // The source is left without a statement, so its own Finalize does nothing and the statement
    // is not finalized twice.
    statement_ = std::exchange(other.statement_, nullptr);
    eof_ = other.eof_;
    columns_ = other.columns_;
    owns_ = other.owns_;
}

CppSQLite3Query::~CppSQLite3Query() {
    // Finalize repeats the error of a failed step; thrown out of a destructor it would end the
    // program.
    try {
        Finalize();
    } catch (const CppSQLite3Exception&) {
    }
}

// Catches a query that was finalized or moved from, as well as one made from text that held no
// statement.
void CppSQLite3Query::CheckStatement() const {
    if (statement_ == nullptr) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
}

// Compares names exactly, case included, and returns the first match when two columns share a
// name. A null name ends in the same error as an unknown one.
int CppSQLite3Query::GetFieldIndex(const char* name) const {
    CheckStatement();
    if (name != nullptr)
        for (int i = 0; i < columns_; ++i) {
            const char* column = sqlite3_column_name(statement_, i);
            if (column != nullptr && std::strcmp(name, column) == 0) return i;
        }
    throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field name requested");
}

int CppSQLite3Query::GetFieldType(int index) const {
    CheckStatement();
    if (index < 0 || index > columns_ - 1) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field index requested");
    return sqlite3_column_type(statement_, index);
}

bool CppSQLite3Query::FieldIsNull(const char* name) const {
    return GetFieldType(GetFieldIndex(name)) == SQLITE_NULL;
}

double CppSQLite3Query::GetDoubleField(const char* name, double nullValue) const {
    const int index = GetFieldIndex(name);
    // The NULL test has to come first: SQLite reads NULL as 0.0, which could not be told from a
    // stored zero.
    if (GetFieldType(index) == SQLITE_NULL) return nullValue;
    return sqlite3_column_double(statement_, index);
}

long long CppSQLite3Query::GetIntField(const char* name, long long nullValue) const {
    const int index = GetFieldIndex(name);
    if (GetFieldType(index) == SQLITE_NULL) return nullValue;
    return sqlite3_column_int64(statement_, index);
}

std::string CppSQLite3Query::GetFirstFieldText() const {
    CheckStatement();
    if (columns_ < 1) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field index requested");
    // SQLite returns null for a NULL field, which becomes an empty string. The buffer belongs to
    // the statement, so the text is copied; it ends at the first zero byte.
    const unsigned char* text = sqlite3_column_text(statement_, 0);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void CppSQLite3Query::Finalize() {
    if (statement_ == nullptr || !owns_) return;
    // The pointer is cleared before the result is looked at: sqlite3_finalize frees the statement
    // even when it returns an error, and a second call must find nothing.
    const int rc = sqlite3_finalize(std::exchange(statement_, nullptr));
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, ConnectionMessage(db_));
}

// ------------------------------------------------------------ connection

CppSQLite3DB::~CppSQLite3DB() {
    try {
        Close();
    } catch (const CppSQLite3Exception&) {
    }
}

void CppSQLite3DB::Open(const std::string& path) { OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

void CppSQLite3DB::OpenReadOnly(const std::string& path) { OpenWith(path, SQLITE_OPEN_READONLY); }

void CppSQLite3DB::OpenWith(const std::string& path, int flags) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const CppSQLite3Exception error(rc, ConnectionMessage(db_));
        // SQLite hands back a connection even when the open fails; it has to go.
        sqlite3_close(std::exchange(db_, nullptr));
        throw error;
    }
    // The timeout belongs to the connection, so each newly opened one needs it set again.
    ApplyBusyTimeout();
}

void CppSQLite3DB::Close() {
    if (db_ == nullptr) return;
    const int rc = sqlite3_close(db_);
    // On failure db_ is kept: with statements still open SQLite returns SQLITE_BUSY and the
    // connection lives on, so the caller can finalize them and close again.
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, ConnectionMessage(db_));
    db_ = nullptr;
}

void CppSQLite3DB::SetBusyTimeout(int milliseconds) {
    // Remembered also while closed; OpenWith applies it later.
    busyTimeoutMs_ = milliseconds;
    if (db_ != nullptr) ApplyBusyTimeout();
}

// Zero or less turns waiting off, so a locked database reports busy at once.
void CppSQLite3DB::ApplyBusyTimeout() { sqlite3_busy_timeout(db_, busyTimeoutMs_ > 0 ? busyTimeoutMs_ : 0); }

void CppSQLite3DB::CheckDB() const {
    if (db_ == nullptr) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Database not open");
}

// Compiles the first statement in the text only; whatever follows it is not run. Empty text or a
// lone comment is no error but yields a null statement, which callers must expect.
sqlite3_stmt* CppSQLite3DB::Compile(const std::string& sql) {
    CheckDB();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, ConnectionMessage(db_));
    return statement;
}

// Steps through to the end and drops any rows. A null statement counts as done.
int CppSQLite3DB::Execute(const std::string& sql) {
    for (;;) {
        sqlite3_stmt* statement = Compile(sql);
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) rc = statement != nullptr ? sqlite3_step(statement) : SQLITE_DONE;
        if (rc == SQLITE_DONE) {
            sqlite3_finalize(statement);
            // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so after another kind
            // of statement this is still the earlier count.
            return sqlite3_changes(db_);
        }
        // The detail is the step's; finalize would report the same code.
        const CppSQLite3Exception error(rc, ConnectionMessage(db_));
        sqlite3_finalize(statement);
        // SQLITE_SCHEMA means the schema changed after compiling, so the text is compiled and run
        // again.
        if (rc != SQLITE_SCHEMA) throw error;
    }
}

CppSQLite3Query CppSQLite3DB::RunQuery(const std::string& sql) {
    for (;;) {
        sqlite3_stmt* statement = Compile(sql);
        const int rc = statement != nullptr ? sqlite3_step(statement) : SQLITE_DONE;
        // A finished statement is still handed over, so the column count is known even when there
        // are no rows.
        if (rc == SQLITE_DONE) return CppSQLite3Query(db_, statement, true);
        if (rc == SQLITE_ROW) return CppSQLite3Query(db_, statement, false);
        const CppSQLite3Exception error(rc, ConnectionMessage(db_));
        sqlite3_finalize(statement);
        if (rc != SQLITE_SCHEMA) throw error;
    }
}

int CppSQLite3DB::QueryInteger(const std::string& sql) {
    CppSQLite3Query query = RunQuery(sql);
    // Tested before Eof, so text without a statement gets a different message from a query without
    // rows.
    if (!query.HasStatement()) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
    if (query.Eof() || query.NumFields() < 1) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid scalar query");
    // The number is read from the text: "42" gives 42, while NULL or text not starting with a
    // number gives 0.
    return std::atoi(query.GetFirstFieldText().c_str());
}

DatabaseOutcome OutcomeOf(const CppSQLite3Exception& error) {
    // SQLite gives up with "busy" once the wait for another program's lock
    // has run out; "locked" is the same within one connection.
    const int code = error.ErrorCode() & 0xFF;
    // The mask reduces extended codes to their primary one: 261 & 0xFF is 5, SQLITE_BUSY.
    return {error.ErrorMessage(), code == SQLITE_BUSY || code == SQLITE_LOCKED};
}
