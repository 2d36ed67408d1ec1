// TempTrimPage01's trim database (DataBase/TempTrimV1.db): the load of the
// connected transmitter's record into the page, from a file that another
// copy of the program, another program or a damaged disk may have left.
//
// Input: the first byte chooses the form.  Even: the rest is the database
// file as it stands on disk.  Odd: the table TempTrim001 is made, with the
// page's own column types (bit 1 clear) or without any (bit 1 set, so every
// value keeps the type it was written with), and rows are written into it
// through bound parameters: record numbers, identities, counts and point
// values of every SQLite type (integers of any size, reals with infinities,
// texts, blobs, NULL), the identity matching the transmitter's where a byte
// says so.  Bit 2 chooses the transmitter: one of identity 0 (so NULL
// matches) or one of non-zero codes.
//
// What must hold: the page's load (LoadRecordView) ends with the record or
// with one message, never with an exception; the record found is one whose
// number is a whole number the search can hand on, and whose five identity
// columns equal the transmitter's (NULL reading as 0), the newest of them;
// the record loaded holds what that row holds: counts that are whole
// numbers of the int range, values that are finite numbers, and nothing
// (-1 or no value) for anything else; what the page shows is UTF-8, counts
// chosen only in the combos' ranges, values only in the rows and columns
// the counts open; and the file is never written.
#include "temptrim/temptrim.h"

#include "point_file_checks.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

namespace {

using namespace temptrim;

constexpr int kStoredTemps = 11;
constexpr int kStoredPres = 15;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// ------------------------------------------------------------ SQLite

// SQLite is not built with the sanitizer, so its allocations gain nothing
// from the sanitizer's allocator, which costs most of the run's time here
// (every connection parses the 213 columns anew): they go to the C
// library's own allocator, a size kept before each block.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

constexpr std::size_t kHead = 16;   // keeps the blocks 16-byte aligned

void* Malloc(int n) {
    auto* block = static_cast<char*>(__libc_malloc(static_cast<std::size_t>(n) + kHead));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = static_cast<std::size_t>(n);
    return block + kHead;
}
void Free(void* p) {
    if (p) __libc_free(static_cast<char*>(p) - kHead);
}
void* Realloc(void* p, int n) {
    if (!p) return Malloc(n);
    auto* block = static_cast<char*>(__libc_realloc(static_cast<char*>(p) - kHead, static_cast<std::size_t>(n) + kHead));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = static_cast<std::size_t>(n);
    return block + kHead;
}
int Size(void* p) { return static_cast<int>(*reinterpret_cast<std::size_t*>(static_cast<char*>(p) - kHead)); }
int Roundup(int n) { return (n + 7) & ~7; }
int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

// Before any connection: called from the fuzzer's initialisation.
void UsePlainAllocator() {
    static const sqlite3_mem_methods methods{Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, nullptr};
    sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
}

// ------------------------------------------------------------ the table

std::vector<std::string> ColumnNames() {
    std::vector<std::string> names{"TTNumber",  "Time",       "ManufactureID", "DeviceID",   "COM0",      "COM1",
                                   "LongAddress", "EmbedVersion", "SubVersion", "TempPoints", "PresPoints"};
    for (int j = 0; j < kStoredPres; ++j) names.push_back("PresBDZ" + std::to_string(j));
    for (int k = 0; k < kStoredTemps; ++k) {
        names.push_back("TempCJZ" + std::to_string(k));
        names.push_back("TempBDZ" + std::to_string(k));
        for (int m = 0; m < kStoredPres; ++m) names.push_back("PresCJZ" + std::to_string(k) + "_" + std::to_string(m));
    }
    return names;
}

const std::vector<std::string>& Columns() {
    static const std::vector<std::string> names = ColumnNames();
    return names;
}

// The point value columns the page shows (temperature points 0..6, pressure
// points 0..4) and a few it never shows.
const std::vector<std::string>& ValueColumns() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int j = 0; j < kPresPoints; ++j) v.push_back("PresBDZ" + std::to_string(j));
        for (int k = 0; k < kTempPoints; ++k) {
            v.push_back("TempBDZ" + std::to_string(k));
            v.push_back("TempCJZ" + std::to_string(k));
            for (int m = 0; m < kPresPoints; ++m) v.push_back("PresCJZ" + std::to_string(k) + "_" + std::to_string(m));
        }
        v.push_back("PresBDZ5");
        v.push_back("TempBDZ7");
        v.push_back("PresCJZ7_5");
        return v;
    }();
    return names;
}

// A value as SQLite holds it.
struct Null {};
using Value = std::variant<Null, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> in) : in_(in) {}
    bool Empty() const { return in_.empty(); }
    std::uint8_t Byte() {
        if (in_.empty()) return 0;
        const std::uint8_t b = in_.front();
        in_ = in_.subspan(1);
        return b;
    }
    std::uint64_t Word(int n) {
        std::uint64_t w = 0;
        for (int i = 0; i < n; ++i) w |= std::uint64_t{Byte()} << (8 * i);
        return w;
    }
    std::string Text(std::size_t n) {
        n = std::min(n, in_.size());
        std::string s(reinterpret_cast<const char*>(in_.data()), n);
        in_ = in_.subspan(n);
        return s;
    }

    // A value of any SQLite type, the kind chosen by a tag byte.
    Value Any() {
        static constexpr const char* kNumberTexts[] = {
            "3", "1.5", " 4", "5 ", "1e999", "-1e999", "nan", "0x10", "4294967299", "9223372036854775808",
            "2147483648", "-2147483649", "-0", "3.0", "+2", "inf", "2abc", "",
        };
        const std::uint8_t tag = Byte();
        switch (tag % 8) {
        case 0: return Null{};
        case 1: return std::int64_t{static_cast<std::int8_t>(Byte())};
        case 2: return static_cast<std::int64_t>(Word(8));
        case 3: {
            const std::uint64_t bits = Word(8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 4: return static_cast<std::int8_t>(Byte()) / 4.0;
        case 5: return Text(Byte() % 24);
        case 6: {
            const std::string s = Text(Byte() % 24);
            return std::vector<std::uint8_t>(s.begin(), s.end());
        }
        default: return std::string(kNumberTexts[Byte() % std::size(kNumberTexts)]);
        }
    }

private:
    std::span<const std::uint8_t> in_;
};

void Bind(sqlite3_stmt* statement, int index, const Value& value) {
    if (std::holds_alternative<std::int64_t>(value)) {
        sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value));
    } else if (std::holds_alternative<double>(value)) {
        sqlite3_bind_double(statement, index, std::get<double>(value));
    } else if (std::holds_alternative<std::string>(value)) {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(statement, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else if (std::holds_alternative<std::vector<std::uint8_t>>(value)) {
        const auto& b = std::get<std::vector<std::uint8_t>>(value);
        sqlite3_bind_blob(statement, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Db() { sqlite3_close(db); }
    bool Run(const std::string& sql) const { return db && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// A database file holding the empty table: the page's own (typed) or one
// with the same columns and no types, made once.
const std::string& EmptyTable(bool typed) {
    static const std::array<std::string, 2> files = [] {
        const std::string path = fuzz::ScratchFolder() + "/empty.db";
        std::array<std::string, 2> made;
        for (const bool t : {true, false}) {
            std::filesystem::remove(path);
            if (t) {
                if (!CheckOrCreateDatabase(path).Ok()) fuzz::Fail("create", path, __FILE__, __LINE__);
            } else {
                // No types, but one record to a number, as any table of records has.
                std::string sql = "create table TempTrim001(";
                for (std::size_t i = 0; i < Columns().size(); ++i)
                    sql += (i ? ", " : "") + Columns()[i] + (i == 0 ? " PRIMARY KEY" : "");
                if (!Db(path).Run(sql + ");")) fuzz::Fail("create", path, __FILE__, __LINE__);
            }
            made[t ? 0 : 1] = ReadAll(path);
        }
        std::filesystem::remove(path);
        return made;
    }();
    return files[typed ? 0 : 1];
}

// The table and the rows of the input; false when it cannot be made.
bool MakeTable(const std::string& path, bool typed, const Identity& id, Bytes in) {
    const std::string& empty = EmptyTable(typed);
    fuzz::WriteWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(empty.data()), empty.size()));
    const Db db(path);
    // The rows in one transaction, the journal in memory: only the file
    // made matters, not how safely it was made.
    if (!db.Run("pragma journal_mode=memory; pragma synchronous=off; begin;")) return false;
    const std::int64_t identity[] = {id.manufacturer, id.deviceType, id.deviceNumber, id.embedVersion, id.subVersion};
    static constexpr const char* kIdentityColumns[] = {"ManufactureID", "DeviceID", "LongAddress", "EmbedVersion",
                                                       "SubVersion"};
    for (int row = 0; row < 8 && !in.Empty(); ++row) {
        std::vector<std::pair<std::string, Value>> cells;
        cells.emplace_back("TTNumber", in.Any());
        for (int f = 0; f < 5; ++f) {
            // Mostly the transmitter's own value (or NULL), so that the
            // search finds rows and the load reads them.
            const std::uint8_t how = in.Byte();
            if (how < 0xA0) cells.emplace_back(kIdentityColumns[f], identity[f]);
            else if (how < 0xC0) cells.emplace_back(kIdentityColumns[f], Null{});
            else cells.emplace_back(kIdentityColumns[f], in.Any());
        }
        cells.emplace_back("TempPoints", in.Any());
        cells.emplace_back("PresPoints", in.Any());
        const int values = in.Byte() % 24;
        for (int v = 0; v < values; ++v) {
            const std::string& column = ValueColumns()[in.Byte() % ValueColumns().size()];
            cells.emplace_back(column, in.Any());
        }
        std::string names, marks;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (std::any_of(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(i),
                            [&](const auto& c) { return c.first == cells[i].first; }))
                continue;   // a column named twice keeps its first value
            names += (names.empty() ? "" : ", ") + cells[i].first;
            marks += (marks.empty() ? "?" : ", ?") + std::to_string(i + 1);
        }
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "insert into TempTrim001 (" + names + ") values (" + marks + ");";
        if (sqlite3_prepare_v2(db.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return false;
        for (std::size_t i = 0; i < cells.size(); ++i) Bind(statement, static_cast<int>(i + 1), cells[i].second);
        sqlite3_step(statement);   // a row refused (the same number twice) is left out
        sqlite3_finalize(statement);
    }
    return db.Run("commit;");
}

// ------------------------------------------------------------ the oracle

// A column of a row read back with SQLite's own C interface.
struct Column {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
};

Column Read(sqlite3_stmt* s, int index) {
    Column c;
    c.type = sqlite3_column_type(s, index);
    c.integer = sqlite3_column_int64(s, index);
    c.real = sqlite3_column_double(s, index);
    return c;
}

// SQL's equality of a column (NULL read as 0) with a whole number: numbers
// compare by value, a text or blob never equals a number.
bool Equals(const Column& c, std::int64_t value) {
    if (c.type == SQLITE_NULL) return value == 0;
    if (c.type == SQLITE_INTEGER) return c.integer == value;
    if (c.type == SQLITE_FLOAT) return c.real == static_cast<double>(value);
    return false;
}

struct Row {
    Column number;
    std::array<Column, 5> identity;
    Column temps, pres;
    std::map<std::string, Column> values;
};

// Every row of the table; nullopt when the file has no readable table.
std::optional<std::vector<Row>> Rows(const std::string& path) {
    const Db db(path, SQLITE_OPEN_READONLY);
    if (!db.db) return std::nullopt;
    std::string sql = "select TTNumber, ManufactureID, DeviceID, LongAddress, EmbedVersion, SubVersion, TempPoints, "
                      "PresPoints";
    for (const std::string& v : ValueColumns()) sql += ", " + v;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db.db, (sql + " from TempTrim001;").c_str(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return std::nullopt;
    }
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Row r;
        r.number = Read(s, 0);
        for (int f = 0; f < 5; ++f) r.identity[f] = Read(s, 1 + f);
        r.temps = Read(s, 6);
        r.pres = Read(s, 7);
        for (std::size_t v = 0; v < ValueColumns().size(); ++v) r.values[ValueColumns()[v]] = Read(s, 8 + static_cast<int>(v));
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return std::nullopt;
    return rows;
}

// A record number the search can hand on: a whole number from 1 up that
// an int holds (-1 is its "none").
bool UsableNumber(const Column& c) { return c.type == SQLITE_INTEGER && c.integer >= 1 && c.integer <= INT_MAX; }

bool Matches(const Row& r, const Identity& id) {
    const std::int64_t identity[] = {id.manufacturer, id.deviceType, id.deviceNumber, id.embedVersion, id.subVersion};
    for (int f = 0; f < 5; ++f)
        if (!Equals(r.identity[f], identity[f])) return false;
    return true;
}

int ExpectedCount(const Column& c) {
    return c.type == SQLITE_INTEGER && c.integer >= INT_MIN && c.integer <= INT_MAX ? static_cast<int>(c.integer) : -1;
}

std::optional<double> ExpectedValue(const Column& c) {
    if (c.type == SQLITE_INTEGER) return static_cast<double>(c.integer);
    if (c.type == SQLITE_FLOAT && std::isfinite(c.real)) return c.real;
    return std::nullopt;
}

bool SameValue(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

void CheckStored(const StoredTable& s, const Row& r) {
    FUZZ_CHECK(s.temps == ExpectedCount(r.temps), "a temperature count that is not the row's whole number");
    FUZZ_CHECK(s.pres == ExpectedCount(r.pres), "a pressure count that is not the row's whole number");
    const auto value = [&](const std::string& column) { return ExpectedValue(r.values.at(column)); };
    for (int j = 0; j < kPresPoints; ++j)
        FUZZ_CHECK(SameValue(s.stdPres[j], value("PresBDZ" + std::to_string(j))), "a standard pressure not as stored");
    for (int k = 0; k < kTempPoints; ++k) {
        FUZZ_CHECK(SameValue(s.stdTemp[k], value("TempBDZ" + std::to_string(k))), "a standard temperature not as stored");
        FUZZ_CHECK(SameValue(s.snsrTemp[k], value("TempCJZ" + std::to_string(k))), "a sensor temperature not as stored");
        for (int m = 0; m < kPresPoints; ++m)
            FUZZ_CHECK(SameValue(s.grid[k][m], value("PresCJZ" + std::to_string(k) + "_" + std::to_string(m))),
                       "a sensor pressure not as stored");
    }
}

// What the page shows of a loaded record.
void CheckView(const PageView& v, const StoredTable& s) {
    const auto temps = v.comboCodes.find(kTempCountCombo);
    const auto pres = v.comboCodes.find(kPresCountCombo);
    FUZZ_CHECK(temps != v.comboCodes.end() && (temps->second == 0 || (temps->second >= 2 && temps->second <= kTempPoints)),
               "a temperature count chosen that the combo does not have");
    FUZZ_CHECK(pres != v.comboCodes.end() && (pres->second == 0 || (pres->second >= 1 && pres->second <= kPresPoints)),
               "a pressure count chosen that the combo does not have");
    const int rows = std::clamp(s.temps, 0, kTempPoints), columns = std::clamp(s.pres, 0, kPresPoints);
    std::map<int, bool> open;
    for (int j = 0; j < columns; ++j) open[StdPresEdit(j)] = true;
    for (int k = 0; k < rows; ++k) {
        open[StdTempEdit(k)] = open[SnsrTempEdit(k)] = true;
        for (int m = 0; m < columns; ++m) open[GridEdit(k, m)] = true;
    }
    for (const auto& [id, text] : v.valueTexts) {
        FUZZ_CHECK(open.count(id) != 0, "a value shown outside the rows and columns of the counts");
        fuzz::CheckShownText(text, "a value");
        FUZZ_CHECK(!text.empty(), "an empty value shown as typed");
    }
    for (const auto& [id, text] : v.update.texts) fuzz::CheckShownText(text, "a text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePlainAllocator();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::string path = [] {
        const std::string folder = fuzz::ScratchFolder() + "/program/";
        std::filesystem::create_directories(folder + "DataBase");
        return DatabasePath(folder);
    }();

    TempTrimData trimData;
    if (data[0] & 4) {
        trimData.ManufacturerId.SetInteger(0x5C3D);
        trimData.DeviceType.SetInteger(0xB7C4);
        trimData.Identity.deviceId = 0x0B7C40;
        trimData.EmbedVersion().SetInteger(4);
        trimData.SubVersion().SetInteger(2);
    }
    const Identity id = IdentityOf(trimData);
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if ((data[0] & 1) == 0) fuzz::WriteWholeFile(path, rest);
    else if (!MakeTable(path, (data[0] & 2) == 0, id, Bytes(rest))) return 0;
    const std::string file = ReadAll(path);

    int number = -1;
    const DbResult found = FindRecord(path, id, number);
    fuzz::CheckShownText(found.error, "a database error");
    std::optional<StoredTable> stored;
    if (found.Ok() && number != -1) {
        FUZZ_CHECK(number >= 1, "a record number below 1 found");
        stored.emplace();
        const DbResult loaded = LoadRecord(path, number, *stored);
        fuzz::CheckShownText(loaded.error, "a database error");
        if (!loaded.Ok()) stored.reset();
    }
    const std::optional<std::vector<Row>> rows = Rows(path);
    if (found.Ok() && rows) {
        const Row* newest = nullptr;
        for (const Row& r : *rows)
            if (UsableNumber(r.number) && Matches(r, id) && (!newest || r.number.integer > newest->number.integer))
                newest = &r;
        if (!newest) {
            FUZZ_CHECK(number == -1, "a record found where none has the transmitter's identity and a usable number");
        } else {
            FUZZ_CHECK(number == newest->number.integer, "not the newest record of the transmitter");
            // A foreign table may hold a number twice; which of those rows is
            // the record is then anyone's guess.
            const auto sameNumber = std::count_if(rows->begin(), rows->end(),
                                                  [&](const Row& r) { return Equals(r.number, number); });
            if (stored && sameNumber == 1) CheckStored(*stored, *newest);
        }
    }

    // The page's own load: one message or the record, never an exception.
    int boxes = 0;
    trimkit::TrimUi ui;
    ui.box = [&](std::string_view, std::string_view, unsigned) { return ++boxes, 1; };
    ui.fixedBox = [&](const std::string& text, const std::string& caption, unsigned) {
        fuzz::CheckShownText(text, "a message");
        fuzz::CheckShownText(caption, "a caption");
        return ++boxes, 1;
    };
    ui.text = [](std::string_view key) -> std::string {
        if (key == "format_db_error") return "database %s: %s";
        if (key == "format_no_find_transmitter_record") return "no record of %d %d %d";
        return std::string(key);
    };
    ui.sleep = [](int) {};
    page::HostLink link;
    Context c{trimData, link, ui, path};
    int result = -1;
    PageView view;
    try {
        view = LoadRecordView(c, result);
    } catch (...) {
        FUZZ_CHECK(false, "the load threw");
    }
    FUZZ_CHECK(result == 0 || result == 1, "a load result that is neither 0 nor 1");
    FUZZ_CHECK(boxes == (result == 0 ? 1 : 0), "a failed load without its one message, or a load with one");
    if (result == 1) {
        FUZZ_CHECK(stored.has_value(), "a load shown where the record cannot be read");
        CheckView(view, *stored);
    }
    FUZZ_CHECK(ReadAll(path) == file, "the load changed the database file");
    return 0;
}
