// The temperature trim frame without windows: the trim database in a
// temporary program folder (fresh, existing, another schema, NULLs beyond
// the counts, records with gaps), the point file as files come, the checks
// of a write and the decoders of the maker's commands.
#include "temptrim/temptrim.h"

#include "common/page_settings.h"
#include "common/sqlite3_wrapper.h"
#include "common/str_printf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <fstream>
#include <unistd.h>

using namespace temptrim;

namespace {

namespace fs = std::filesystem;

// Gives a database or file test its own folder on disk, so a test starts without a database unless
// it makes one itself.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the test name keeps the tests of one run
        // apart. Two tests of this fixture with the same name would share a folder.
        dir_ = fs::temp_directory_path() / ("korvane_temptrim_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run may have left a folder under the same process id and name. Old content
        // would break tests that expect no database yet.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The path is only computed here and nothing is created. The database lies in a DataBase
        // subfolder, which CheckOrCreateDatabase makes, or which a test makes itself to plant a
        // foreign file.
        db_ = DatabasePath(dir_.string() + "/");
    }
    // Runs after a failed ASSERT too. By then the connections held as locals in the test body are
    // destroyed.
    void TearDown() override { fs::remove_all(dir_); }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::string db_;
};

// A cell as the page reads a typed edit.
Cell C(const char* text) {
    // The value starts empty and the result of reading the text is kept beside it, so a cell
    // without a number can still tell why.
    Cell c{text, std::nullopt, page::ReadTypedValue(text)};
    // Only a number that was read sets the value: "20" gives 20.0f, while "" and "abc" leave it
    // empty. The database tests count on that for NULL, the write checks for their refusals.
    if (c.typed) c.value = static_cast<float>(*c.typed.value);
    return c;
}

// Builds a table that passes CheckWrite for usual counts, so a test need change only the cell it
// is about. The counts are set as given, but every cell is filled whatever they say. That lets the
// update test prove that values beyond the counts are dropped rather than simply absent.
PointTable Table(int temps, int pres) {
    PointTable t;
    t.temps = temps;
    t.pres = pres;
    // Standard temperatures run -20, 0, 20 up to 100 and the sensor reads half a degree more,
    // -19.5, 0.5, 20.5. A grid cell is 10 * j + i + 0.5, so its value tells its place: row 6,
    // column 4 holds 46.5. Rows and columns both rise, as the order checks want.
    for (int i = 0; i < kTempPoints; ++i) {
        t.stdTemp[i] = C(page::StrPrintf("%d", -20 + 20 * i).c_str());
        t.snsrTemp[i] = C(page::StrPrintf("%.1f", -19.5 + 20 * i).c_str());
        for (int j = 0; j < kPresPoints; ++j) t.grid[i][j] = C(page::StrPrintf("%d.5", 10 * j + i).c_str());
    }
    for (int j = 0; j < kPresPoints; ++j) t.stdPres[j] = C(page::StrPrintf("%d", 10 * j).c_str());
    return t;
}

// The last three values are the device number, the embedded version 4 and the sub version 2. The
// device number lies far above 100, so it cannot collide with the numbers 1 to 100 used as other
// devices below.
const Identity kUnit{0x5C3D, 0xB7C4, 0x20, 0x30, 0x0B7C40, 4, 2};

// The count follows from the layout: 11 leading columns, 15 standard pressures, then 11
// temperature groups of 17 columns each (sensor value, standard value, 15 grid values). 11 + 15 +
// 11 * 17 = 213. The table has room for 11 by 15 points, more than the 7 by 5 used here.
TEST_F(TempFolder, FreshDatabaseHasTheTableOfTwoHundredThirteenColumns) {
    ASSERT_FALSE(fs::exists(dir_ / "DataBase"));
    ASSERT_TRUE(CheckOrCreateDatabase(db_).Ok());
    CppSQLite3DB db;
    db.Open(db_);
    EXPECT_EQ(db.QueryInteger("select count(*) from pragma_table_info('TempTrim001');"), 213);
    // The columns in their order: a few by position.
    const std::pair<int, const char*> columns[] = {{0, "TTNumber"},   {9, "TempPoints"}, {11, "PresBDZ0"},
                                                   {25, "PresBDZ14"}, {26, "TempCJZ0"},   {27, "TempBDZ0"},
                                                   {28, "PresCJZ0_0"}, {42, "PresCJZ0_14"}, {43, "TempCJZ1"},
                                                   {212, "PresCJZ10_14"}};
    // The positions check the group arithmetic: group n starts at 26 + 17 * n, so TempCJZ1 is at
    // 43 and PresCJZ10_14 at 26 + 170 + 2 + 14 = 212. A swapped or missing column would shift the
    // names after it.
    for (const auto& [at, name] : columns) {
        CppSQLite3Query q = db.RunQuery(page::StrPrintf("select name from pragma_table_info('TempTrim001') where cid=%d;", at));
        ASSERT_FALSE(q.Eof()) << at;
        EXPECT_EQ(q.GetFirstFieldText(), name) << at;
    }
    db.Close();
    // An existing database is left as it is.
    ASSERT_TRUE(CheckOrCreateDatabase(db_).Ok());
}

TEST_F(TempFolder, UpdateStoresCountsAndNullsBeyondThem) {
    ASSERT_TRUE(CheckOrCreateDatabase(db_).Ok());
    // With counts 2 and 1 only two temperature rows and one pressure column may be stored, though
    // Table fills the rest as well.
    PointTable t = Table(2, 1);
    t.grid[1][0] = C("");        // an empty edit: NULL
    t.snsrTemp[1] = C("abc");    // no number: NULL, never 0
    ASSERT_TRUE(UpdateRecord(db_, kUnit, t).Ok());
    int number = 0;
    ASSERT_TRUE(FindRecord(db_, kUnit, number).Ok());
    EXPECT_EQ(number, 1);
    StoredTable s;
    ASSERT_TRUE(LoadRecord(db_, number, s).Ok());
    EXPECT_EQ(s.temps, 2);
    EXPECT_EQ(s.pres, 1);
    // A stored zero must come back as zero and stay distinct from NULL, which reads as an empty
    // optional.
    EXPECT_EQ(s.stdTemp[1], std::optional<double>(0.0));
    EXPECT_EQ(s.snsrTemp[0], std::optional<double>(-19.5));
    EXPECT_FALSE(s.snsrTemp[1]);
    EXPECT_FALSE(s.stdTemp[2]) << "beyond the temperature count";
    EXPECT_EQ(s.stdPres[0], std::optional<double>(0.0));
    EXPECT_FALSE(s.stdPres[1]) << "beyond the pressure count";
    EXPECT_EQ(s.grid[0][0], std::optional<double>(0.5));
    EXPECT_FALSE(s.grid[1][0]);
    EXPECT_FALSE(s.grid[0][1]);
    EXPECT_FALSE(s.grid[6][4]);

    // A second update of the same transmitter changes its record, adds none.
    ASSERT_TRUE(UpdateRecord(db_, kUnit, Table(7, 5)).Ok());
    ASSERT_TRUE(LoadRecord(db_, 1, s).Ok());
    EXPECT_EQ(s.grid[6][4], std::optional<double>(46.5));
    CppSQLite3DB db;
    db.Open(db_);
    EXPECT_EQ(db.QueryInteger("select count(*) from TempTrim001;"), 1);
    // Index 7 is the first temperature and index 5 the first pressure beyond what the page can
    // hold. Even a full table must leave these columns NULL.
    EXPECT_EQ(db.QueryInteger("select count(*) from TempTrim001 where PresCJZ7_0 is not null or PresBDZ5 is not null;"), 0);
}

// Records found by identity over the whole table, newest first; a new one
// takes the highest number + 1, also when records were removed in between.
TEST_F(TempFolder, RecordsWithGapsAndOldRecords) {
    ASSERT_TRUE(CheckOrCreateDatabase(db_).Ok());
    {
        CppSQLite3DB db;
        db.Open(db_);
        // Makes even record numbers 2 to 200, so count and highest number differ. Only n = 20,
        // record 40, belongs to kUnit, and its sub version is 9 instead of 2.
        for (int n = 1; n <= 100; ++n) {
            const int device = n == 20 ? kUnit.deviceNumber : n;
            db.Execute(page::StrPrintf("insert into TempTrim001 (TTNumber, ManufactureID, DeviceID, LongAddress, "
                                       "EmbedVersion, SubVersion) values (%d, %d, %d, %d, 4, %d);",
                                       n * 2, kUnit.manufacturer, kUnit.deviceType, device, n == 20 ? 9 : 2));
        }
        db.Close();
    }
    int number = 0;
    // Found by maker, type and number far back (record 40), though its
    // identification byte differs...
    ASSERT_TRUE(FindOrCreateRecord(db_, kUnit, number).Ok());
    EXPECT_EQ(number, 40);
    // ...which the load's search does not accept.
    ASSERT_TRUE(FindRecord(db_, kUnit, number).Ok());
    // The search reports "none" as success with number -1, so callers must look at the number as
    // well as at Ok(). It also shows that the call before neither added a record nor changed the
    // sub version of record 40.
    EXPECT_EQ(number, -1);
    Identity other = kUnit;
    other.deviceNumber = 0x777777;
    ASSERT_TRUE(FindOrCreateRecord(db_, other, number).Ok());
    // The highest number is 200 and the count is 100. Count + 1 would give 101, which is free here
    // but would not be the newest record.
    EXPECT_EQ(number, 201) << "the highest number + 1, not the count + 1";
    ASSERT_TRUE(FindRecord(db_, other, number).Ok());
    EXPECT_EQ(number, 201);
}

// A file that is no database, a table of another shape, a folder that cannot
// be made: an error with the wrapper's text, and the file stays as it was.
TEST_F(TempFolder, ForeignFilesAreRefusedAndKept) {
    // The folder has to exist before the stream can create a file in it; nothing has called
    // CheckOrCreateDatabase yet.
    fs::create_directories(dir_ / "DataBase");
    {
        std::ofstream f(db_, std::ios::binary);
        f << "not a database at all, only text long enough to have a header of a hundred bytes ....................";
    }
    const auto before = fs::file_size(db_);
    DbResult r = CheckOrCreateDatabase(db_);
    EXPECT_FALSE(r.Ok());
    // 26 is SQLite's result code for a file that is not a database. The test looks for the
    // bracketed number so that it does not depend on the rest of the wording.
    EXPECT_NE(r.error.find("[26]"), std::string::npos) << r.error;
    // The update must refuse the file by itself too, and must not replace it with a new database.
    EXPECT_FALSE(UpdateRecord(db_, kUnit, Table(2, 1)).Ok());
    EXPECT_EQ(fs::file_size(db_), before);

    // The second part needs a real SQLite file whose table has the right name but two columns, so
    // that the refusal comes from the shape of the table and not from the file format.
    fs::remove(db_);
    {
        CppSQLite3DB db;
        db.Open(db_);
        db.Execute("create table TempTrim001(TTNumber INT PRIMARY KEY NOT NULL, Other INT);");
        db.Execute("insert into TempTrim001 values (1, 5);");
    }
    r = CheckOrCreateDatabase(db_);
    EXPECT_EQ(r.error, "CPPSQLITE_ERROR[1000]: table TempTrim001 has 2 columns, not 213");
    EXPECT_FALSE(UpdateRecord(db_, kUnit, Table(2, 1)).Ok());
    int number = 0;
    EXPECT_FALSE(FindRecord(db_, kUnit, number).Ok());
    CppSQLite3DB db;
    db.Open(db_);
    // The row still holds 5, so none of the refused calls rebuilt or altered the foreign table.
    EXPECT_EQ(db.QueryInteger("select Other from TempTrim001 where TTNumber=1;"), 5);

    // A program folder where DataBase cannot be made.
    { std::ofstream blocker(File("blocked")); }
    // "blocked" is a regular file, so no DataBase folder can be made below it. The failure must
    // come back as a result and not as an exception.
    EXPECT_FALSE(CheckOrCreateDatabase(DatabasePath(File("blocked") + "/")).Ok());
}

// Rows another program left: record numbers that are a text, a fraction or
// beyond an int are no records to hand on (one of them once cut to the
// number of another transmitter's record), and counts and values that are
// not whole or not finite numbers read as nothing, never as a number made
// of them.
TEST_F(TempFolder, ForeignRowsReadAsNothingRatherThanAsOtherNumbers) {
    ASSERT_TRUE(CheckOrCreateDatabase(db_).Ok());
    {
        CppSQLite3DB db;
        db.Open(db_);
        const std::string ours = page::StrPrintf("%d, %d, %d, %d, %d", kUnit.manufacturer, kUnit.deviceType,
                                                 kUnit.deviceNumber, kUnit.embedVersion, kUnit.subVersion);
        const char* columns = "insert into TempTrim001 (TTNumber, ManufactureID, DeviceID, LongAddress, EmbedVersion, "
                              "SubVersion, TempPoints, PresPoints, TempBDZ0, TempBDZ1, TempCJZ0, PresBDZ0, TempBDZ2) ";
        // Record 1 belongs to another transmitter and is filled with 99. Were a bad record number
        // cut down to 1, its values would be loaded as those of kUnit.
        db.Execute(std::string(columns) + "values (1, 1, 2, 3, 4, 5, 7, 5, 99, 99, 99, 99, 99);");
        // The one usable record of kUnit. 4294967299 is 2^32 + 3 and would become a plausible
        // count of 3 if cut to 32 bits; 1e999 overflows to infinity. The last two values are good
        // and must survive beside the bad ones.
        db.Execute(std::string(columns) + "values (3, " + ours + ", 4294967299, 2.5, 'abc', x'00', 1e999, 5, 20.5);");
        // These rows carry the identity of kUnit but no usable number. 4294967297 is 2^32 + 1,
        // which cut to 32 bits is record 1. The search must pass over them and go on to record 3.
        for (const char* number : {"'x7'", "7.5", "4294967297"})
            db.Execute(std::string(columns) + "values (" + number + ", " + ours + ", 2, 1, 1, 1, 1, 1, 1);");
        db.Close();
    }
    int number = 0;
    ASSERT_TRUE(FindRecord(db_, kUnit, number).Ok());
    EXPECT_EQ(number, 3);
    StoredTable s;
    ASSERT_TRUE(LoadRecord(db_, 3, s).Ok());
    // A count that cannot be used reads as -1, the same value CheckWrite refuses as a count
    // without item data.
    EXPECT_EQ(s.temps, -1) << "4294967299 is no count";
    EXPECT_EQ(s.pres, -1) << "2.5 is no count";
    EXPECT_FALSE(s.stdTemp[0]) << "a text";
    EXPECT_FALSE(s.stdTemp[1]) << "a blob";
    EXPECT_FALSE(s.snsrTemp[0]) << "an infinity";
    EXPECT_EQ(s.stdPres[0], std::optional<double>(5.0));
    EXPECT_EQ(s.stdTemp[2], std::optional<double>(20.5));
}

// ------------------------------------------------------------ point file

TEST_F(TempFolder, PointFileRoundTripKeepsOtherSectionsAndKeys) {
    const std::string path = File("points.ttf");
    {
        std::ofstream f(path);
        // The old file has seven points and a value at index 6, so saving three points has
        // something stale to clear, besides a foreign section and a foreign key to keep.
        f << "[OTHER]\nA=1\n[TTRIM_DATA]\nNOTE=kept\nTPOINTS=7\nTEMPVAL6=99\n";
    }
    std::array<std::string, kTempPoints> temps{"-20", "20", "60.5", "", "", "", ""};
    std::array<std::string, kPresPoints> pres{"0", "", "", "", ""};
    ASSERT_TRUE(SavePointFile(path, 3, 1, temps, pres));
    EXPECT_EQ(page::ReadIniString("OTHER", "A", path), "1");
    EXPECT_EQ(page::ReadIniString("TTRIM_DATA", "NOTE", path), "kept");
    // The default "missing" tells a key that is absent from one that is there without a value. The
    // old 99 must be gone although the new count is 3.
    EXPECT_EQ(page::ReadIniString("TTRIM_DATA", "TEMPVAL6", path, "missing"), "") << "all seven written";
    page::PointFileRefusal refusal;
    const std::optional<PointFile> loaded = LoadPointFile(path, refusal);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->temps, 3);
    EXPECT_EQ(loaded->pres, 1);
    // Loading returns as many values as the counts promise, so the vectors have 3 and 1 entries
    // and the blank slots written after them do not appear.
    EXPECT_EQ(loaded->stdTemp, (std::vector<std::string>{"-20", "20", "60.5"}));
    EXPECT_EQ(loaded->stdPres, (std::vector<std::string>{"0"}));
}

TEST_F(TempFolder, MalformedPointFiles) {
    using F = page::PointFileFault;
    struct Case {
        const char* text;
        F fault;
        const char* key;   // the key refused
        int temps, pres;
    };
    // The cases fix both the ranges and the order of checks: TPOINTS is looked at before PPOINTS,
    // and both before the values. 2 temperatures are accepted, 1 and 8 are refused; 5 pressures
    // are accepted, 6 and -1 are refused. A count written " 2.000" is whole and passes as 2, while
    // 2.5 is not rounded. A value key that is present but blank is accepted; a missing key is not.
    const Case cases[] = {
        {"", F::Foreign, "TPOINTS", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=1\nPPOINTS=1\n", F::CountOutOfRange, "TPOINTS", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=8\nPPOINTS=1\n", F::CountOutOfRange, "TPOINTS", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=abc\nPPOINTS=1\n", F::CountOutOfRange, "TPOINTS", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=99999999999999999999\nPPOINTS=1\n", F::CountOutOfRange, "TPOINTS", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=3\n", F::Foreign, "PPOINTS", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=3\nPPOINTS=6\n", F::CountOutOfRange, "PPOINTS", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=3\nPPOINTS=-1\n", F::CountOutOfRange, "PPOINTS", 0, 0},
        {"[OTHER]\nTPOINTS=3\nPPOINTS=2\n", F::Foreign, "TPOINTS", 0, 0},
        {"\xff\xfe[TTRIM_DATA]\x00\x01\nTPOINTS=2", F::Foreign, "TPOINTS", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS= 2.000\nPPOINTS=5\nTEMPVAL0=1\nTEMPVAL1=\n"
         "PRESVAL0=\nPRESVAL1=\nPRESVAL2=\nPRESVAL3=\nPRESVAL4=\n", F::None, "", 2, 5},
        {"[TTRIM_DATA]\nTPOINTS=2.5\nPPOINTS=1\n", F::CountOutOfRange, "TPOINTS", 0, 0},
        // A value the counts promise missing, or one no finite number:
        // the whole file is refused.
        {"[TTRIM_DATA]\nTPOINTS=2\nPPOINTS=5\nTEMPVAL0=1\nTEMPVAL1=2\nPRESVAL0=1\n", F::ValueMissing, "PRESVAL1", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=3\nPPOINTS=1\nTEMPVAL0=1\nTEMPVAL1=2\nPRESVAL0=1\n", F::ValueMissing, "TEMPVAL2", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=2\nPPOINTS=1\nTEMPVAL0=1\nTEMPVAL1=abc\nPRESVAL0=1\n", F::ValueNotNumber, "TEMPVAL1", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=2\nPPOINTS=1\nTEMPVAL0=1\nTEMPVAL1=2\nPRESVAL0=nan\n", F::ValueNotNumber, "PRESVAL0", 0, 0},
        {"[TTRIM_DATA]\nTPOINTS=2\nPPOINTS=2\nTEMPVAL0=1\nTEMPVAL1=2\nPRESVAL0=1\nPRESVAL1=1e999\n", F::ValueNotNumber,
         "PRESVAL1", 0, 0},
    };
    const std::string path = File("bad.ttf");
    for (const Case& c : cases) {
        {
            // Binary mode writes the text byte for byte, and the inner block closes the stream so
            // that the content is on disk before loading.
            std::ofstream f(path, std::ios::binary);
            f << c.text;
        }
        page::PointFileRefusal refusal;
        const std::optional<PointFile> loaded = LoadPointFile(path, refusal);
        EXPECT_EQ(refusal.fault, c.fault) << c.text;
        EXPECT_EQ(refusal.key, c.key) << c.text;
        EXPECT_EQ(loaded.has_value(), c.fault == F::None) << c.text;
        if (loaded) {
            EXPECT_EQ(loaded->temps, c.temps);
            EXPECT_EQ(loaded->pres, c.pres);
            // Holds for the single accepted case: five blank pressures keep their five places
            // instead of being skipped.
            EXPECT_EQ(loaded->stdPres, std::vector<std::string>(5, ""));
        }
    }
    page::PointFileRefusal refusal;
    EXPECT_FALSE(LoadPointFile(File("missing.ttf"), refusal));
    // A file that cannot be opened has its own fault, distinct from an empty file, which counts as
    // Foreign.
    EXPECT_EQ(refusal.fault, F::Unreadable);
}

// ----------------------------------------------------------------- checks

TEST(WriteChecks, RefusalsInOrder) {
    struct Case {
        const char* what;
        std::function<void(PointTable&)> change;
        const char* key;
        std::optional<float> row;
    };
    // Each change breaks one rule of a valid 3 by 2 table. With counts of 0 there is no cell to
    // find empty, so the temperature order check refuses. In the last two cases row 1 is at fault
    // and its standard temperature, 0, is reported: first its values are equal, 1.5 and 1.5, then
    // it falls from 9 to 5 while row 0 rises from 0.5 to 10.5.
    const Case cases[] = {
        {"count without item data", [](PointTable& t) { t.temps = -1; }, "err_sel_trim_pts", {}},
        {"no count chosen", [](PointTable& t) { t.temps = 0; t.pres = 0; }, "err_temp_trim_value_sort", {}},
        {"empty standard temperature", [](PointTable& t) { t.stdTemp[2] = C(""); }, "err_temp_val_empty", {}},
        {"empty standard pressure", [](PointTable& t) { t.stdPres[1] = C(" "); }, "err_pres_val_empty", {}},
        {"empty sensor temperature", [](PointTable& t) { t.snsrTemp[0] = C(""); }, "err_temp_snsr_val_empty", {}},
        {"empty grid value", [](PointTable& t) { t.grid[2][1] = C(""); }, "err_pres_snsr_empty", {}},
        {"equal standard temperatures", [](PointTable& t) { t.stdTemp[1] = C("-20"); }, "err_temp_trim_value_sort", {}},
        {"sensor temperatures turn", [](PointTable& t) { t.snsrTemp[2] = C("0"); }, "err_temp_snsr_value_sort", {}},
        {"equal standard pressures", [](PointTable& t) { t.stdPres[1] = C("0"); },
         "err_pres_trim_value_sort", {}},
        {"a row that turns", [](PointTable& t) { t.grid[1][1] = C("1.5"); }, "format_err_temp_pres_snsr", 0.0f},
        {"second row falls", [](PointTable& t) { t.grid[1][0] = C("9"); t.grid[1][1] = C("5"); },
         "format_err_pres_snsr", 0.0f},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, so that one change cannot hide behind another.
        PointTable t = Table(3, 2);
        c.change(t);
        int tempOrder = 0, presOrder = 0;
        const std::optional<Refusal> r = CheckWrite(t, tempOrder, presOrder);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->key, c.key) << c.what;
        EXPECT_EQ(r->rowTemperature, c.row) << c.what;
    }
    // One pressure point passes the pressure order checks; falling sensor values are an order too.
    PointTable t = Table(3, 1);
    // The sensor temperatures become 50, 49, 48 against rising standard temperatures. The sensor
    // side may run either way as long as it does not turn.
    for (int i = 0; i < 3; ++i) t.snsrTemp[i] = C(page::StrPrintf("%d", 50 - i).c_str());
    int tempOrder = 0, presOrder = 0;
    EXPECT_FALSE(CheckWrite(t, tempOrder, presOrder));
    // 2 stands for the falling sensor temperatures. With one pressure point there is no pair to
    // compare, and the order comes out as 1.
    EXPECT_EQ(tempOrder, 2);
    EXPECT_EQ(presOrder, 1);
}

TEST(WriteChecks, ValuesThatAreNoNumberNameTheirEdit) {
    using page::ParseError;
    struct Case {
        const char* what;
        std::function<void(PointTable&)> change;
        ParseError error;
        CellKind kind;
        int row;
        int column;
    };
    // Row and column name the edit: temperatures use the row with column 0, pressures the column
    // with row 0, grid cells both. -1e39 is a finite double but lies beyond the largest single,
    // about 3.4e38, so the range is that of a float. In the last case both x and y are bad, and
    // the sensor temperature is reported because temperatures come before pressures.
    const Case cases[] = {
        {"a word", [](PointTable& t) { t.stdTemp[1] = C("abc"); }, ParseError::NotANumber, CellKind::StdTemp, 1, 0},
        {"nan", [](PointTable& t) { t.snsrTemp[2] = C("nan"); }, ParseError::NotANumber, CellKind::SnsrTemp, 2, 0},
        {"past any double", [](PointTable& t) { t.stdPres[1] = C("1e999"); }, ParseError::OutOfRange, CellKind::StdPres, 0, 1},
        {"past single precision", [](PointTable& t) { t.grid[2][1] = C("-1e39"); }, ParseError::OutOfRange,
         CellKind::Grid, 2, 1},
        {"infinity", [](PointTable& t) { t.grid[0][1] = C("inf"); }, ParseError::NotANumber, CellKind::Grid, 0, 1},
        // An unchanged edit showing a value that is no finite single.
        {"shown infinity", [](PointTable& t) { t.grid[1][0] = Cell{"---", std::numeric_limits<float>::infinity(), {}}; },
         ParseError::NotANumber, CellKind::Grid, 1, 0},
        // Every empty edit is told first, then the values in the page's order.
        {"temperatures before pressures", [](PointTable& t) { t.stdPres[0] = C("x"); t.snsrTemp[2] = C("y"); },
         ParseError::NotANumber, CellKind::SnsrTemp, 2, 0},
    };
    for (const Case& c : cases) {
        PointTable t = Table(3, 2);
        c.change(t);
        int tempOrder = 0, presOrder = 0;
        const std::optional<Refusal> r = CheckWrite(t, tempOrder, presOrder);
        ASSERT_TRUE(r) << c.what;
        // These refusals carry the reading error and the cell in place of a message key.
        EXPECT_EQ(r->key, "") << c.what;
        ASSERT_TRUE(r->typed) << c.what;
        EXPECT_FALSE(r->typed->value) << c.what;
        EXPECT_EQ(r->typed->error, c.error) << c.what;
        EXPECT_EQ(r->cell.kind, c.kind) << c.what;
        EXPECT_EQ(r->cell.row, c.row) << c.what;
        EXPECT_EQ(r->cell.column, c.column) << c.what;
    }
}

TEST(WriteChecks, GainAndOffsetOfTheFirstAndLastPoint) {
    PointTable t = Table(2, 1);
    t.stdTemp[0] = C("-20");
    t.stdTemp[1] = C("60");
    t.snsrTemp[0] = C("-19.5");
    t.snsrTemp[1] = C("59.5");
    const auto [gain, offset] = GainAndOffset(t);
    EXPECT_FLOAT_EQ(gain, 80.0f / 79.0f);
    EXPECT_FLOAT_EQ(offset, -20.0f - (-19.5f * (80.0f / 79.0f)));
}

// ----------------------------------------------------------------- decoders

TEST(Decoders, TableRepliesOf201And202) {
    TempTrimData data;
    InstallTempTrimDecoders(data);
    // A long-frame reply around the data bytes.
    const auto decode = [&data](int command, const std::vector<std::uint8_t>& bytes) {
        // Start byte, five address bytes, command, byte count, then two more bytes before the
        // data. The count covers those two as well, hence size + 2.
        std::vector<std::uint8_t> frame{0x86, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(command),
                                        static_cast<std::uint8_t>(bytes.size() + 2), 0, 0};
        frame.insert(frame.end(), bytes.begin(), bytes.end());
        data.DecodeReply(frame, command);
    };
    // 202 sub-command 13: point 6, chunk 1 (pressure points 3 and 4; the third slot has no point).
    decode(202, {13, 6, 1, 12, 0x41, 0x20, 0, 0, 12, 0x41, 0x30, 0, 0, 12, 0x41, 0x40, 0, 0});
    // 201 echo of sub-command 11 for point 2, behind the guard prefix.
    decode(201, {0x12, 0x34, 11, 2, 0, 0x20, 0x42, 0x6E, 0, 0, 0x20, 0x42, 0x70, 0, 0});
    decode(202, {11, 7, 0, 0x20, 0x42, 0x6E, 0, 0, 0x20, 0x42, 0x70, 0, 0});   // no eighth point: ignored
    decode(202, {255, 4, 0, 2});
    decode(200, {4, 0, 0x41, 0xBC, 0, 0, 0, 0x42, 0xCA, 0xA6, 0x66});
    // Were the selector not checked, these zeros would overwrite the live values 23.5 and 101.325
    // decoded just before.
    decode(200, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});   // another selector: ignored
    const auto lock = data.Lock();
    EXPECT_EQ(data.CompSensorPres[6][3].GetFloat(), 10.0f);
    EXPECT_EQ(data.CompSensorPres[6][4].GetFloat(), 11.0f);
    // Chunk 0 of this row never arrived, so its points must still count as not read rather than as
    // zero.
    EXPECT_TRUE(data.CompSensorPres[6][0].IsNotRead());
    EXPECT_EQ(data.CompSensorTemp[2].GetFloat(), 59.5f);
    EXPECT_EQ(data.CompStdTemp[2].GetFloat(), 60.0f);
    EXPECT_EQ(data.EmbedVersion().GetInteger(), 4);
    EXPECT_EQ(data.SubVersion().GetInteger(), 2);
    EXPECT_EQ(data.LiveSensorTemp.GetFloat(), 23.5f);
    EXPECT_FLOAT_EQ(data.LiveSensorPres.GetFloat(), 101.325f);
}

}  // namespace
