// The flow pages with the user unit factor through the real host code (ExeFunc,
// the HART master link) against their simulated B712 on a pseudo-terminal.
#pragma once

#include "basicset/flowu_family.h"
#include "sim_fixture.h"
#include "sim/b712u_profile.h"

#include <ostream>

namespace flowu_test {

using namespace page_test;

class FlowUserSimTest : public pagehost_test::HostFixture {
protected:
    void Start(const char* profile, const char* menu, const basicset::Variant& variant) {
        variant_ = &variant;
        StartSim(profile, 0);
        folder_.WriteMenu(menu, {{"G", {"BasicSetPage03.dll"}}});
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        data_ = basicset::MakePageData(variant);
        link_.SetDeviceData(data_.get());
        UseHost(link_);
        RecordBoxes(ui_, boxes_);
        mark_ = sim_.Requests().size();
    }

    // The requests received since the last call, the link's own resends left out.
    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    sim::b712u::Settings State() { return sim::b712u::ReadSettings(sim_.StateOf(0)); }
    void SetState(const sim::b712u::Settings& s) {
        sim_.ModifyState(0, [&s](sim::DeviceState& d) { sim::b712u::WriteSettings(d, s); });
    }

    int Read(basicset::ReadMode mode) { return basicset::ReadDeviceData(*variant_, *data_, link_, mode, ui_); }
    int Write(const basicset::ControlSnapshot& s) { return basicset::WriteDeviceData(*variant_, *data_, link_, s, ui_); }
    basicset::flowu::FlowUserData& Data() { return static_cast<basicset::flowu::FlowUserData&>(*data_); }

    const basicset::Variant* variant_ = nullptr;
    std::unique_ptr<basicset::BasicSetData> data_;
    page::HostLink link_;
    basicset::PageUi ui_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};

}  // namespace flowu_test
