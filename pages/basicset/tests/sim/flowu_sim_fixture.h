// The flow pages with the user unit factor through the real host code (ExeFunc,
// the HART master link) against their simulated B712 on a pseudo-terminal.
#pragma once

#include "basicset/flowu_family.h"
#include "host_fixture.h"
#include "sim/b712u_profile.h"

#include <cstring>
#include <ostream>

namespace flowu_test {

using Bytes = std::vector<std::uint8_t>;

struct Frame {
    int command;
    Bytes data;
    bool operator==(const Frame&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Frame& f) {
    os << f.command << "[";
    for (auto b : f.data) os << int(b) << " ";
    return os << "]";
}

inline Bytes Float(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

inline Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Guarded(const Bytes& rest) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    return Cat({g[0], g[1]}, rest);
}

inline std::vector<int> Commands(const std::vector<Frame>& frames) {
    std::vector<int> c;
    for (const auto& f : frames) c.push_back(f.command);
    return c;
}

class FlowUserSimTest : public pagehost_test::HostFixture {
protected:
    void Start(const char* profile, const char* menu, const basicset::Variant& variant) {
        variant_ = &variant;
        StartSim(profile, 0);
        folder_.WriteMenu(menu, {{"G", {"BasicSetPage03.dll"}}});
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        data_ = basicset::MakePageData(variant);
        link_.SetDeviceData(data_.get());
        link_.SetExeFunc(&HostExeFunc);
        page::HostLinkHooks hooks;
        hooks.sleep = [](int) {};
        link_.SetHooks(hooks);
        ui_.messageBox = [this](std::string_view text, std::string_view caption, unsigned) {
            boxes_.push_back(std::string(caption) + "/" + std::string(text));
            return basicset::kIdYes;
        };
        ui_.sleep = [](int) {};
        mark_ = sim_.Requests().size();
    }

    // The frames the instrument received since the last call.  A frame equal
    // to the one before it is the link's retry (a reply late under load), not
    // a request of the page: the tests' sequences never send one twice in a row.
    std::vector<Frame> Frames() {
        const auto all = sim_.Requests();
        std::vector<Frame> out;
        for (std::size_t i = mark_; i < all.size(); ++i) {
            Frame f{all[i].frame.command, all[i].frame.data};
            if (!out.empty() && out.back() == f) continue;
            out.push_back(std::move(f));
        }
        mark_ = all.size();
        return out;
    }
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
