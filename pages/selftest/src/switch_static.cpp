/*
 * Paints a key indicator as one of two bitmaps, asking Pressed() afresh at each paint, so a
 * changed state shows only once the control is painted again.
 */
#include "selftest/switch_static.h"

#include "selftest/variant.h"

#include "common/page_module.h"
#include "platform/ui/gdi.h"

namespace selftest {

BEGIN_MESSAGE_MAP(CSwitchStatic, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSwitchStatic::~CSwitchStatic() = default;

void CSwitchStatic::OnPaint() {
    CPaintDC dc(this);
    CBitmap picture;
    if (!picture.LoadBitmap(page::PageModule::Instance().App().m_hInstance, Pressed() != 0 ? kBitmapPressed : kBitmapReleased)) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    CBitmap* old = memory.SelectObject(&picture);
    CRect client;
    GetClientRect(&client);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The picture must leave the memory context before both are destroyed, as GDI does not delete
    // a selected bitmap.
    memory.SelectObject(old);
}

}  // namespace selftest
