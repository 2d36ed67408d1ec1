// Shared by the windows layer's tests: the application, and a small dialog
// host that builds a top-level dialog from a template and shows it.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/test_tools.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }
    void TearDown() override { PumpMessages(); }
};

// A visible modeless dialog for tests that drive it directly.
template <class D>
void ShowModeless(D& dialog, const DialogTemplate& tpl) {
    ASSERT_TRUE(dialog.Create(tpl, nullptr));
    dialog.ShowWindow(SW_SHOW);
    PumpMessages();
}
