// SelfTestPage02: the self-test page of the level transmitters.
#include "selftest/selftest_dlg.h"

namespace {

const selftest::SelfTestPage page{selftest::Variant02()};

}  // namespace
