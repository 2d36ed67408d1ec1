/*
 * Checks how a SerialPortMap ties COM numbers to device paths, with plain files in a scratch
 * folder playing the device nodes. The fixture makes that folder before a test and removes it
 * afterwards; a test fills it through Touch, loads a map by Scan, Set or LoadOverrides, and reads
 * it back through Ports and DeviceFor. The maps are local objects, so nothing carries over between
 * tests. Where sources are combined, the later call wins over the number the scan gave.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/serial.h"

namespace {

namespace fs = std::filesystem;

class SerialPortMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Seed and test name together keep tests apart in the shared temp folder; the removal
        // below clears what an interrupted run with the same name left.
        dir_ = fs::temp_directory_path() /
               ("korvane-portmap-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "dev");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Touch(const std::string& name) { std::ofstream(dir_ / "dev" / name).put('\0'); }
    std::string Dev(const std::string& name) const { return (dir_ / "dev" / name).string(); }
    fs::path dir_;
};

TEST_F(SerialPortMapTest, ScanNumbersUsbThenAcmThenUartsInNumericOrder) {
    // Six of these eleven names qualify. Numbers are handed out densely, so ttyS2 becomes 5 and
    // ttyS10 becomes 6, although ttyS10 sorts first as text.
    for (const char* name : {"ttyS10", "ttyS2", "ttyS0", "ttyACM0", "ttyUSB1", "ttyUSB0",
                             "ttyUSB", "ttyS1x", "ttyAMA0", "tty0", "ttyS1.lock"})
        Touch(name);
    SerialPortMap map;
    map.Scan((dir_ / "dev").string());
    EXPECT_EQ(map.Ports(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(map.DeviceFor(1), Dev("ttyUSB0"));
    EXPECT_EQ(map.DeviceFor(2), Dev("ttyUSB1"));
    EXPECT_EQ(map.DeviceFor(3), Dev("ttyACM0"));
    EXPECT_EQ(map.DeviceFor(4), Dev("ttyS0"));
    EXPECT_EQ(map.DeviceFor(5), Dev("ttyS2"));
    EXPECT_EQ(map.DeviceFor(6), Dev("ttyS10"));
    EXPECT_EQ(map.DeviceFor(7), "");
    EXPECT_EQ(map.DeviceFor(0), "");
}

TEST_F(SerialPortMapTest, ScanReplacesAndAMissingFolderEmptiesTheMap) {
    SerialPortMap map;
    // An entry made beforehand shows that the scan drops old contents even when the folder does
    // not exist.
    map.Set(3, "/dev/pts/7");
    map.Scan((dir_ / "nothing-here").string());
    EXPECT_TRUE(map.Ports().empty());
}

TEST_F(SerialPortMapTest, SetOverridesAndEmptyForgets) {
    Touch("ttyUSB0");
    SerialPortMap map;
    map.Scan((dir_ / "dev").string());
    map.Set(1, "/dev/pts/3");
    map.Set(9, "/dev/pts/4");
    map.Set(0, "/dev/pts/5");    // no COM0
    map.Set(-2, "/dev/pts/6");
    EXPECT_EQ(map.DeviceFor(1), "/dev/pts/3");
    EXPECT_EQ(map.DeviceFor(9), "/dev/pts/4");
    EXPECT_EQ(map.Ports(), (std::vector<int>{1, 9}));
    map.Set(9, "");
    EXPECT_EQ(map.Ports(), (std::vector<int>{1}));
}

}  // namespace

namespace {

TEST_F(SerialPortMapTest, ComIniDevicesOverrideTheScan) {
    Touch("ttyUSB0");
    Touch("ttyS0");
    Touch("ttyS1");
    const fs::path ini = dir_ / "com.ini";
    std::ofstream(ini) << "[PORT]\r\nCOM=2\r\n"
                          "[devices]\r\n"
                          "com2=/dev/pts/9\r\n"
                          "COM12 = /dev/ttyUSB7\r\n"
                          "COM3=\r\n"          // empty: keeps what the scan found
                          "COM0=/dev/zero0\r\n"
                          "COMX=/dev/x\r\n"
                          "COM4x=/dev/y\r\n"
                          "LPT1=/dev/lp0\r\n"
                          "garbled line without equals\r\n";
    SerialPortMap map;
    map.Scan((dir_ / "dev").string());
    map.LoadOverrides(ini.string());
    // The scan gave 1 to ttyUSB0, 2 to ttyS0 and 3 to ttyS1; the file replaces 2 and adds 12,
    // leaving a gap between.
    EXPECT_EQ(map.Ports(), (std::vector<int>{1, 2, 3, 12}));
    EXPECT_EQ(map.DeviceFor(1), Dev("ttyUSB0"));
    EXPECT_EQ(map.DeviceFor(2), "/dev/pts/9");
    EXPECT_EQ(map.DeviceFor(3), Dev("ttyS1"));
    EXPECT_EQ(map.DeviceFor(12), "/dev/ttyUSB7");
}

TEST_F(SerialPortMapTest, MissingComIniChangesNothing) {
    Touch("ttyACM0");
    SerialPortMap map;
    map.Scan((dir_ / "dev").string());
    map.LoadOverrides((dir_ / "no-such.ini").string());
    EXPECT_EQ(map.Ports(), (std::vector<int>{1}));
    EXPECT_EQ(map.DeviceFor(1), Dev("ttyACM0"));
}

TEST_F(SerialPortMapTest, ManyOverridesAllArrive) {
    std::ofstream out(dir_ / "com.ini");
    out << "[DEVICES]\n";
    for (int n = 1; n <= 300; ++n) out << "COM" << n << "=/dev/pts/" << n << "\n";
    // Closing flushes the text before the map reads it, about 5.8 KB in all.
    out.close();
    SerialPortMap map;
    map.LoadOverrides((dir_ / "com.ini").string());
    EXPECT_EQ(map.Ports().size(), 300u);
    EXPECT_EQ(map.DeviceFor(300), "/dev/pts/300");
}

}  // namespace
