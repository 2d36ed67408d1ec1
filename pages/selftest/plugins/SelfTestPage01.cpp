// SelfTestPage01: the self-test page of the pressure transmitters (the base page).
#include "selftest/selftest_dlg.h"

namespace {

const selftest::SelfTestPage page{selftest::Variant01()};

}  // namespace
