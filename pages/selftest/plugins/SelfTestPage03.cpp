// SelfTestPage03: the self-test page of the level transmitters without an enter read.
#include "selftest/selftest_dlg.h"

namespace {

const selftest::SelfTestPage page{selftest::Variant03()};

}  // namespace
