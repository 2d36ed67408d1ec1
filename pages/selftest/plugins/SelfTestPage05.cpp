// SelfTestPage05: the self-test page of the flow transmitters, Chinese texts compiled in.
#include "selftest/selftest_dlg.h"

namespace {

const selftest::SelfTestPage page{selftest::Variant05()};

}  // namespace
