// The SQLite object layer against real database files.
#include "common/sqlite3_wrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>
#include <string>

namespace {

namespace fs = std::filesystem;

class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvane_sqlite_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "t.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string path_;
};

// The message names the code; the layer's own code and the unknown ones included.
TEST(SqliteException, MessageNamesTheCode) {
    struct Case {
        int code;
        const char* detail;
        const char* message;
    };
    const Case cases[] = {
        {0, "x", "SQLITE_OK[0]: x"},
        {25, "r", "SQLITE_RANGE[25]: r"},
        {26, nullptr, "UNKNOWN_ERROR[26]: "},
        {99, "", "UNKNOWN_ERROR[99]: "},
        {100, "row", "SQLITE_ROW[100]: row"},
        {101, "done", "SQLITE_DONE[101]: done"},
        {1000, "Invalid field name requested", "CPPSQLITE_ERROR[1000]: Invalid field name requested"},
        {-1, "neg", "UNKNOWN_ERROR[-1]: neg"},
        // Names quoted from a damaged file: what is not UTF-8 becomes '?'.
        {11, "malformed database schema (TempT\x8e\x96\xcf)", "SQLITE_CORRUPT[11]: malformed database schema (TempT???)"},
        {1, "no such table: 表\xe8\xa1", "SQLITE_ERROR[1]: no such table: 表??"},
    };
    for (const Case& c : cases) {
        const CppSQLite3Exception e(c.code, c.detail);
        EXPECT_EQ(e.ErrorCode(), c.code);
        EXPECT_STREQ(e.ErrorMessage(), c.message);
        const CppSQLite3Exception copy = e;
        EXPECT_STREQ(copy.ErrorMessage(), c.message);
    }
}

template <typename F>
CppSQLite3Exception Thrown(F&& f) {
    try {
        f();
    } catch (const CppSQLite3Exception& e) {
        return e;
    }
    ADD_FAILURE() << "nothing thrown";
    return CppSQLite3Exception(0, "none");
}

TEST_F(SqliteWrapper, OwnErrorsCarryCode1000) {
    CppSQLite3DB closed;
    EXPECT_STREQ(Thrown([&] { closed.Execute("select 1;"); }).ErrorMessage(), "CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_STREQ(Thrown([&] { closed.RunQuery("select 1;"); }).ErrorMessage(),
                 "CPPSQLITE_ERROR[1000]: Database not open");

    CppSQLite3DB db;
    db.Open(path_);
    db.Execute("create table t(a INT, b REAL);");
    db.Execute("insert into t values (7, NULL);");
    CppSQLite3Query q = db.RunQuery("select a, b from t;");
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.NumFields(), 2);
    EXPECT_EQ(Thrown([&] { q.GetFieldIndex("c"); }).ErrorCode(), CPPSQLITE_ERROR);
    EXPECT_STREQ(Thrown([&] { q.GetFieldIndex(nullptr); }).ErrorMessage(),
                 "CPPSQLITE_ERROR[1000]: Invalid field name requested");
    EXPECT_STREQ(Thrown([&] { q.GetFieldType(2); }).ErrorMessage(),
                 "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    EXPECT_EQ(Thrown([&] { q.GetFieldType(-1); }).ErrorCode(), CPPSQLITE_ERROR);
    EXPECT_EQ(q.GetFieldType(1), SQLITE_NULL);
    EXPECT_EQ(q.GetIntField("a", -1), 7);
    EXPECT_DOUBLE_EQ(q.GetDoubleField("b", -2.5), -2.5);
    q.Finalize();
    EXPECT_STREQ(Thrown([&] { q.GetFieldIndex("a"); }).ErrorMessage(),
                 "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    // SQLite's own errors carry its code and the connection's message.
    const CppSQLite3Exception syntax = Thrown([&] { db.Execute("selec 1;"); });
    EXPECT_EQ(syntax.ErrorCode(), SQLITE_ERROR);
    EXPECT_NE(std::string(syntax.ErrorMessage()).find("SQLITE_ERROR[1]: "), std::string::npos);
    EXPECT_EQ(Thrown([&] { db.Execute("insert into missing values (1);"); }).ErrorCode(), SQLITE_ERROR);
}

TEST_F(SqliteWrapper, QueryWithoutRowAndScalarQuery) {
    CppSQLite3DB db;
    db.Open(path_);
    db.Execute("create table t(a INT);");
    CppSQLite3Query none = db.RunQuery("select a from t where a = 3;");
    EXPECT_TRUE(none.Eof());
    EXPECT_EQ(none.NumFields(), 1);
    EXPECT_STREQ(Thrown([&] { db.QueryInteger("select a from t;"); }).ErrorMessage(),
                 "CPPSQLITE_ERROR[1000]: Invalid scalar query");
    // The scalar query runs the text it is given.
    EXPECT_EQ(db.QueryInteger("select count(*) from t;"), 0);
    EXPECT_EQ(db.Execute("insert into t values (41);"), 1);
    EXPECT_EQ(db.QueryInteger("select a + 1 from t;"), 42);
    EXPECT_STREQ(Thrown([&] { db.QueryInteger("-- only a comment"); }).ErrorMessage(),
                 "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
}

// Assignment hands the statement over: the source has none left and the
// statement is finalized once (a second finalize would be misuse, which
// SQLite reports and the sanitizer builds catch as a use after free).
TEST_F(SqliteWrapper, AssignmentFinalizesOnce) {
    CppSQLite3DB db;
    db.Open(path_);
    db.Execute("create table t(a INT);");
    db.Execute("insert into t values (5);");
    {
        CppSQLite3Query first = db.RunQuery("select a from t;");
        CppSQLite3Query second = db.RunQuery("select a * 2 from t;");
        first = std::move(second);
        EXPECT_FALSE(second.HasStatement());
        EXPECT_THROW(second.GetFieldType(0), CppSQLite3Exception);
        ASSERT_TRUE(first.HasStatement());
        EXPECT_EQ(first.GetFirstFieldText(), "10");
        second.Finalize();   // nothing left to finalize
    }
    // Every statement finalized: the connection closes cleanly.
    EXPECT_NO_THROW(db.Close());
    EXPECT_FALSE(db.IsOpen());
}

// A name the statement or the file holds comes back in the message; the
// message stays UTF-8 whatever bytes the name has.
TEST_F(SqliteWrapper, MessagesQuotingForeignBytesAreUtf8) {
    CppSQLite3DB db;
    db.Open(path_);
    const CppSQLite3Exception e = Thrown([&] { db.RunQuery("select * from \"T\xb1\xed\";"); });
    EXPECT_STREQ(e.ErrorMessage(), "SQLITE_ERROR[1]: no such table: T??");
}

TEST_F(SqliteWrapper, OpenFailsOnAFolderAndOnAForeignFile) {
    CppSQLite3DB db;
    EXPECT_EQ(Thrown([&] { db.Open((dir_ / "missing" / "x.db").string()); }).ErrorCode(), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.IsOpen());
    {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        std::fputs("this is not a database file, just text that is long enough to be read", f);
        std::fclose(f);
    }
    db.Open(path_);   // SQLite reads the header at the first statement
    EXPECT_EQ(Thrown([&] { db.QueryInteger("select count(*) from sqlite_master;"); }).ErrorCode(), SQLITE_NOTADB);
}

// Read-only: a missing file stays missing, and a write is refused while a
// read of the same file works.
TEST_F(SqliteWrapper, ReadOnlyOpenNeitherCreatesNorWrites) {
    CppSQLite3DB db;
    EXPECT_EQ(Thrown([&] { db.OpenReadOnly(path_); }).ErrorCode(), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(fs::exists(path_));
    {
        CppSQLite3DB writer;
        writer.Open(path_);
        writer.Execute("create table t (a integer);");
        writer.Execute("insert into t values (7);");
    }
    db.OpenReadOnly(path_);
    EXPECT_EQ(db.QueryInteger("select a from t;"), 7);
    EXPECT_EQ(Thrown([&] { db.Execute("insert into t values (8);"); }).ErrorCode(), SQLITE_READONLY);
    EXPECT_EQ(db.QueryInteger("select count(*) from t;"), 1);
}

}  // namespace
