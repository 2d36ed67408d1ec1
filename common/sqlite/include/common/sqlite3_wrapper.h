// A thin object layer over SQLite 3: open a database file, run one statement,
// read the columns of a query's first row by name or index, finalize and
// close.  Every failure, SQLite's or the layer's own, is thrown as a
// CppSQLite3Exception; nothing here shows or logs a message.
//
// Threads: no object holds a lock; each object is used by one thread at a
// time.  A busy database is waited for by SQLite's own busy handler.
#pragma once

#include <string>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// Code of the errors the layer raises itself.
inline constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception {
public:
    // `detail` may be null (no detail text).
    CppSQLite3Exception(int code, const char* detail);
    CppSQLite3Exception(const CppSQLite3Exception& other);
    CppSQLite3Exception& operator=(const CppSQLite3Exception& other);
    virtual ~CppSQLite3Exception();

    int ErrorCode() const { return code_; }
    // "<code name>[<code>]: <detail>".
    const char* ErrorMessage() const { return message_.c_str(); }

    static const char* GetCodeName(int code);

private:
    int code_;
    std::string message_;
};

class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownsStatement = true);
    // Taking over: only one query finalizes a statement.
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    bool Eof() const { return eof_; }
    int NumFields() const { return columns_; }
    bool HasStatement() const { return statement_ != nullptr; }

    int GetFieldIndex(const char* name) const;
    // SQLite's type code of the column in the current row (SQLITE_NULL is 5).
    int GetFieldType(int index) const;
    bool FieldIsNull(const char* name) const;
    double GetDoubleField(const char* name, double nullValue) const;
    long long GetIntField(const char* name, long long nullValue) const;
    std::string GetFirstFieldText() const;

    void Finalize();

private:
    void CheckStatement() const;
    void TakeOver(CppSQLite3Query& other) noexcept;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool eof_ = true;
    int columns_ = 0;
    bool owns_ = false;
};

class CppSQLite3DB {
public:
    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    // Closes the connection; a close error is swallowed here (call Close()
    // to see it).
    virtual ~CppSQLite3DB();

    // Opened read-write, created when missing; the busy timeout applies.
    void Open(const std::string& path);
    // Opened read-only: a missing file is an error, never created, and no
    // statement can change the file.
    void OpenReadOnly(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Milliseconds SQLite waits for a lock another connection holds; 0 or
    // less: no waiting.
    void SetBusyTimeout(int milliseconds);

    // Runs a statement to its end; the number of rows it changed.
    int Execute(const std::string& sql);
    // Runs a query up to its first row.
    CppSQLite3Query RunQuery(const std::string& sql);
    // The first column of the first row of `sql`, as an integer.
    int QueryInteger(const std::string& sql);

private:
    void CheckDB() const;
    sqlite3_stmt* Compile(const std::string& sql);
    void ApplyBusyTimeout();
    void OpenWith(const std::string& path, int flags);

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = 60000;
};

// ------------------------------------------------- a page's database work

// How long a page's database work waits for a lock another program holds.
// The page's job keeps the host busy meanwhile, so the wait is a few
// seconds, not SQLite's minute: past it the page says the database is in
// use and is usable again.
inline constexpr int kDatabaseWaitMs = 3000;

// What a page's database work ran into: the wrapper's message, empty when
// all went well; `inUse` when another program held the file locked past
// the wait.
struct DatabaseOutcome {
    std::string error;
    bool inUse = false;
    bool Ok() const { return error.empty(); }
};

DatabaseOutcome OutcomeOf(const CppSQLite3Exception& error);

// Runs `work` (which opens its connections with kDatabaseWaitMs); any error
// of the wrapper becomes the outcome, nothing escapes.
template <typename F>
DatabaseOutcome GuardDatabase(F&& work) {
    try {
        std::forward<F>(work)();
        return {};
    } catch (const CppSQLite3Exception& e) {
        return OutcomeOf(e);
    }
}
