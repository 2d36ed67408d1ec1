// The application for the tests that drive real windows, and a visible
// top-level dialog built from a template.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/test_tools.h"

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }
    void TearDown() override { PumpMessages(); }
};

template <class D>
void ShowModeless(D& dialog, const DialogTemplate& tpl) {
    ASSERT_TRUE(dialog.Create(tpl, nullptr));
    dialog.ShowWindow(SW_SHOW);
    PumpMessages();
}
