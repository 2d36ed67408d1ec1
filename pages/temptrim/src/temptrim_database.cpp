// The trim database: one record per transmitter in table TempTrim001 of
// DataBase/TempTrimV1.db in the program folder.  Every operation opens its
// own connection (SQLite waits a few seconds for a lock another program
// holds) and closes it before it returns; the wrapper's errors come back as
// text for the page to show.  Only numbers the page formats itself go into
// the statements.
#include "temptrim/temptrim.h"

#include "common/sqlite3_wrapper.h"
#include "common/str_printf.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace temptrim {

namespace {

constexpr int kStoredTemps = 11;   // the table's room: 11 temperature points
constexpr int kStoredPres = 15;    // and 15 pressure points
constexpr int kColumns = 11 + kStoredPres + kStoredTemps * (2 + kStoredPres);
constexpr const char* kTable = "TempTrim001";

std::string CreateStatement() {
    std::string sql = "create table TempTrim001(TTNumber INT PRIMARY KEY NOT NULL, Time CHAR(20), ManufactureID INT, "
                      "DeviceID INT, COM0 INT, COM1 INT, LongAddress INT, EmbedVersion INT, SubVersion INT, "
                      "TempPoints INT, PresPoints INT";
    for (int j = 0; j < kStoredPres; ++j) sql += page::StrPrintf(", PresBDZ%d REAL", j);
    for (int k = 0; k < kStoredTemps; ++k) {
        sql += page::StrPrintf(", TempCJZ%d REAL, TempBDZ%d REAL", k, k);
        for (int m = 0; m < kStoredPres; ++m) sql += page::StrPrintf(", PresCJZ%d_%d REAL", k, m);
    }
    return sql + ");";
}

// An open connection with the page's busy timeout.
struct Connection {
    CppSQLite3DB db;
    explicit Connection(const std::string& path) {
        db.SetBusyTimeout(kDatabaseWaitMs);
        db.Open(path);
    }
};

// A value as the statements store it: "%f", or NULL for nothing and for
// what is not a finite number.
std::string ValueText(const Cell& cell) {
    if (cell.Empty() || !cell.value || !std::isfinite(*cell.value)) return "NULL";
    return page::StrPrintf("%f", static_cast<double>(*cell.value));
}

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return page::StrPrintf("%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
}

// Only a record whose number is a whole number from 1 up that an int holds
// can be handed on and loaded by its number again; a text, a fraction or a
// number beyond that (a table another program filled) is no record here,
// rather than one taken for another record's number.
int Find(CppSQLite3DB& db, const Identity& id, bool allFields) {
    std::string sql = page::StrPrintf(
        "select TTNumber from TempTrim001 where typeof(TTNumber)='integer' and TTNumber between 1 and %d and "
        "ifnull(ManufactureID,0)=%d and ifnull(DeviceID,0)=%d and ifnull(LongAddress,0)=%d",
        INT_MAX, id.manufacturer, id.deviceType, id.deviceNumber);
    if (allFields)
        sql += page::StrPrintf(" and ifnull(EmbedVersion,0)=%d and ifnull(SubVersion,0)=%d", id.embedVersion,
                               id.subVersion);
    sql += " order by TTNumber desc limit 1;";
    CppSQLite3Query q = db.RunQuery(sql);
    return q.Eof() ? -1 : static_cast<int>(q.GetIntField("TTNumber", -1));
}

int FindOrCreate(CppSQLite3DB& db, const Identity& id) {
    if (const int found = Find(db, id, false); found > 0) return found;
    const int number = db.QueryInteger("select ifnull(max(TTNumber),0)+1 from TempTrim001;");
    db.Execute(page::StrPrintf("insert into TempTrim001 (TTNumber, Time, ManufactureID, DeviceID, COM0, COM1, "
                               "LongAddress, EmbedVersion, SubVersion) values (%d,'%s',%d,%d,%d,%d,%d,%d,%d);",
                               number, LocalTime().c_str(), id.manufacturer, id.deviceType, id.com0, id.com1,
                               id.deviceNumber, id.embedVersion, id.subVersion));
    return number;
}

}  // namespace

DbResult CheckOrCreateDatabase(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return GuardDatabase([&] {
        Connection c(path);
        const int columns =
            c.db.QueryInteger(page::StrPrintf("select count(*) from pragma_table_info('%s');", kTable));
        if (columns == 0) c.db.Execute(CreateStatement());
        else if (columns != kColumns)
            throw CppSQLite3Exception(CPPSQLITE_ERROR, page::StrPrintf("table %s has %d columns, not %d", kTable,
                                                                       columns, kColumns).c_str());
        c.db.Close();
    });
}

DbResult FindOrCreateRecord(const std::string& path, const Identity& id, int& number) {
    return GuardDatabase([&] {
        Connection c(path);
        number = FindOrCreate(c.db, id);
        c.db.Close();
    });
}

DbResult FindRecord(const std::string& path, const Identity& id, int& number) {
    number = -1;
    return GuardDatabase([&] {
        Connection c(path);
        number = Find(c.db, id, true);
        c.db.Close();
    });
}

DbResult UpdateRecord(const std::string& path, const Identity& id, const PointTable& t) {
    return GuardDatabase([&] {
        Connection c(path);
        const int number = FindOrCreate(c.db, id);
        std::string sql = page::StrPrintf("update TempTrim001 set TempPoints=%d,PresPoints=%d", t.temps, t.pres);
        for (int i = 0; i < kTempPoints; ++i)
            sql += page::StrPrintf(",TempBDZ%d=%s", i, i < t.temps ? ValueText(t.stdTemp[i]).c_str() : "NULL");
        for (int j = 0; j < kPresPoints; ++j)
            sql += page::StrPrintf(",PresBDZ%d=%s", j, j < t.pres ? ValueText(t.stdPres[j]).c_str() : "NULL");
        for (int i = 0; i < kTempPoints; ++i)
            sql += page::StrPrintf(",TempCJZ%d=%s", i, i < t.temps ? ValueText(t.snsrTemp[i]).c_str() : "NULL");
        for (int k = 0; k < kTempPoints; ++k)
            for (int m = 0; m < kPresPoints; ++m)
                sql += page::StrPrintf(",PresCJZ%d_%d=%s", k, m,
                                       k < t.temps && m < t.pres ? ValueText(t.grid[k][m]).c_str() : "NULL");
        sql += page::StrPrintf(" where TTNumber = %d;", number);
        c.db.Execute(sql);
        c.db.Close();
    });
}

DbResult LoadRecord(const std::string& path, int number, StoredTable& out) {
    out = StoredTable{};
    return GuardDatabase([&] {
        Connection c(path);
        {
            CppSQLite3Query q = c.db.RunQuery(page::StrPrintf("select * from TempTrim001 where TTNumber=%d;", number));
            if (q.Eof()) return;
            // What the page did not store itself is taken only as far as it
            // is what the page would have stored: a count a whole number of
            // the int range, a value a finite number.  Anything else (a text,
            // a blob, a fraction as a count, an infinity) reads as nothing,
            // as NULL does, never as some number made of it.
            const auto value = [&q](const std::string& column) -> std::optional<double> {
                const int type = q.GetFieldType(q.GetFieldIndex(column.c_str()));
                if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return std::nullopt;
                const double v = q.GetDoubleField(column.c_str(), 0.0);
                if (!std::isfinite(v)) return std::nullopt;
                return v;
            };
            const auto count = [&q](const char* column) {
                if (q.GetFieldType(q.GetFieldIndex(column)) != SQLITE_INTEGER) return -1;
                const long long n = q.GetIntField(column, -1);
                return n < INT_MIN || n > INT_MAX ? -1 : static_cast<int>(n);
            };
            out.temps = count("TempPoints");
            out.pres = count("PresPoints");
            for (int j = 0; j < kPresPoints; ++j) out.stdPres[j] = value(page::StrPrintf("PresBDZ%d", j));
            for (int k = 0; k < kTempPoints; ++k) {
                out.stdTemp[k] = value(page::StrPrintf("TempBDZ%d", k));
                out.snsrTemp[k] = value(page::StrPrintf("TempCJZ%d", k));
                for (int m = 0; m < kPresPoints; ++m) out.grid[k][m] = value(page::StrPrintf("PresCJZ%d_%d", k, m));
            }
        }
        c.db.Close();
    });
}

}  // namespace temptrim
