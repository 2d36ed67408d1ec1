// The temperature compensation transmitter: what the compensation writes
// store reads back in the read's layout, the live values, the steps of a
// completed write and the refusals.
#include "sim/tempcomp_profile.h"

#include <gtest/gtest.h>

#include "sim/sim_device.h"
#include "test_bytes.h"

namespace sim {
namespace {

using namespace test_bytes;

Bytes Chunk(std::initializer_list<float> values) {
    Bytes out;
    for (const float v : values) out = Cat(Cat(out, {12}), Float(v));
    return out;
}

TEST(TempCompProfile, TableWritesReadBack) {
    SimDevice device(*FindProfile(tempcomp::kProfileName), 0);
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {1, 3, 4}))).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {1, 0, 0})).data, (Bytes{1, 3, 4}));

    const Bytes point = Cat(Cat(Cat(Guard(), {11, 2, 0, 0x20}), Float(59.5f)), Cat({0x20}, Float(60.0f)));
    const CommandReply echo = device.Respond(201, Write20(point));
    ASSERT_EQ(echo.responseCode, 0);
    EXPECT_EQ(echo.data, Write20(point));
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {11, 2, 0})).data,
              Cat(Cat({11, 2, 0, 0x20}, Float(59.5f)), Cat({0x20}, Float(60.0f))));

    ASSERT_EQ(device.Respond(201, Cat(Cat(Guard(), {12, 1, 0}), Chunk({150.0f, 200.0f, 0.0f}))).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {12, 1, 0})).data, Cat({12, 1, 0}, Chunk({150.0f, 200.0f, 0.0f})));

    ASSERT_EQ(device.Respond(201, Cat(Cat(Guard(), {13, 6, 1}), Chunk({1.5f, 2.5f, 3.5f}))).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {13, 6, 1})).data, Cat({13, 6, 1}, Chunk({1.5f, 2.5f, 3.5f})));
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {13, 6, 0})).data, Cat({13, 6, 0}, Chunk({0.0f, 0.0f, 0.0f})))
        << "another chunk of the same point is apart";

    const Bytes gain = Cat(Cat(Guard(), {8, 0, 0, 0}), Cat(Float(1.25f), Cat({0}, Float(-0.5f))));
    ASSERT_EQ(device.Respond(201, Write20(gain)).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {8, 0, 0})).data, Cat(Cat({8, 0, 0, 0}, Float(1.25f)), Cat({0}, Float(-0.5f))));

    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {0, 0x42, 0x08}))).responseCode, 0);
    const tempcomp::Table t = tempcomp::ReadTable(device.State());
    EXPECT_EQ(t.flags, 0x42);
    EXPECT_EQ(t.order, 0x08);
    EXPECT_EQ(t.temperaturePoints, 3);
    EXPECT_EQ(t.pressurePoints, 4);
    EXPECT_EQ(t.sensorTemperature[2], 59.5f);
    EXPECT_EQ(t.standardTemperature[2], 60.0f);
    EXPECT_EQ(t.standardPressure[3], 150.0f);
    EXPECT_EQ(t.sensorPressure[6][4], 2.5f);
    EXPECT_EQ(t.gain, 1.25f);
    EXPECT_EQ(t.offset, -0.5f);

    // The store, commit and take-over steps are counted.
    for (const std::uint8_t step : {249, 254, 255}) ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {step}))).responseCode, 0);
    for (const char* record : {"config_stores", "config_commits", "config_takeovers"})
        EXPECT_EQ(Bytes(Record(device.State(), record).begin(), Record(device.State(), record).end()), (Bytes{1})) << record;

    // A table set from outside reads back through the commands.
    tempcomp::Table set = t;
    set.standardPressure[0] = 20.0f;
    tempcomp::WriteTable(device.State(), set);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {12, 0, 0})).data, Cat({12, 0, 0}, Chunk({20.0f, 0.0f, 0.0f})));
}

TEST(TempCompProfile, IdentityLiveValuesAndRefusals) {
    SimDevice device(*FindProfile(tempcomp::kProfileName), 0);
    EXPECT_EQ(device.State().identity.hartRevision, 7);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {255, 0, 0})).data,
              (Bytes{255, tempcomp::kIdentification[0], tempcomp::kIdentification[1], tempcomp::kIdentification[2]}));
    tempcomp::SetLive(device.State(), -19.5f, 88.25f);
    EXPECT_EQ(device.Respond(200, Bytes{4}).data, Cat(Cat({4, 0}, Float(-19.5f)), Cat({0}, Float(88.25f))));
    EXPECT_EQ(device.Respond(200, Bytes{3}).responseCode, 2);

    EXPECT_EQ(device.Respond(202, Cat(Guard(), {11, 7, 0})).responseCode, 2) << "an eighth temperature point";
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {13, 0, 2})).responseCode, 2) << "a third chunk";
    EXPECT_EQ(device.Respond(201, Write20(Cat(Guard(), {13, 0, 2}))).responseCode, 2);
    EXPECT_EQ(device.Respond(201, Cat(Guard(), {11, 0, 0})).responseCode, 5) << "a point without its values";
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {4, 0, 0})).responseCode, 2) << "not this family's table";
    ASSERT_EQ(device.Respond(169, Bytes{1}).responseCode, 0);
    EXPECT_EQ(device.Respond(201, Write20(Cat(Guard(), {1, 2, 2}))).responseCode, 7) << "write protected";
    EXPECT_EQ(device.Respond(201, Write20(Cat(Guard(), {0, 0, 0}))).responseCode, 7);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {1, 0, 0})).responseCode, 0) << "reads stay open";
}

}  // namespace
}  // namespace sim
