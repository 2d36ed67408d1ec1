/*
 * Checks that a newly constructed CDeviceData reports its PvValue as not read.
 */
#include "common/device_data.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { page::CDeviceData d; EXPECT_TRUE(d.PvValue.IsNotRead()); }
