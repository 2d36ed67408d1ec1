// The Qt adapter's view of windows, fonts, colours and contexts.
#include "platform/ui/qt_adapter.h"

#include <QFileInfo>

#include "gdi_impl.h"
#include "ui_thread.h"
#include "wnd_impl.h"

namespace uiqt {

QWidget* WidgetOf(const CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->widget.data() : nullptr; }
// Accepts any widget inside a control, since the search climbs through the parents.
CWnd* WndOf(const QWidget* widget) { return ui_detail::NearestWnd(widget); }
// A null or invalid handle gives Qt's default font.
QFont FontOf(HFONT font) { return font && font->valid ? font->font : QFont(); }
QColor ColorOf(COLORREF color) { return ToQColor(color); }
COLORREF ColorRefOf(const QColor& color) { return ToColorRef(color); }

void AttachPainter(CDC& dc, QPainter* painter) { dc.GetImpl()->painter = painter; }

const QImage* ImageOf(const CBitmap& bitmap) {
    HBITMAP h = bitmap.GetSafeHandle();
    // Points into the object behind the handle, so it must not be used after that object is gone.
    return h ? &h->Image() : nullptr;
}

std::unique_ptr<QImageReader> OpenImageFile(const QString& path) {
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!format.isEmpty()) {
        auto named = std::make_unique<QImageReader>(path, format);
        // The suffix is tried first and alone: "a.PNG" is read strictly as png. If that fails, as
        // for a JPEG with that name, the reader below detects the format from the content.
        named->setAutoDetectImageFormat(false);
        if (named->canRead()) return named;
    }
    return std::make_unique<QImageReader>(path);
}

}  // namespace uiqt
