// The key indicator of the self-test page: a static that paints a push
// button, pressed down (bitmap 30001) or raised (bitmap 30002), copied
// unscaled from a memory context.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/message_map.h"

#include <atomic>

namespace selftest {

class CSwitchStatic : public CStatic {
public:
    CSwitchStatic() = default;
    ~CSwitchStatic() override;
    static const char* GetRuntimeClassName() { return "CSwitchStatic"; }

    // 0 raised, non-zero pressed; takes effect at the next paint.
    void SetPressed(int pressed) { pressed_.store(pressed); }
    int Pressed() const { return pressed_.load(); }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    std::atomic<int> pressed_{0};
};

}  // namespace selftest
