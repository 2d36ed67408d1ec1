// SelfTestPage04: the self-test page of the pressure transmitters without the key test.
#include "selftest/selftest_dlg.h"

namespace {

const selftest::SelfTestPage page{selftest::Variant04()};

}  // namespace
