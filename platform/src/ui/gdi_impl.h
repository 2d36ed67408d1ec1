// What GDI objects and contexts hold (private to the layer).
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <QString>
#include <QStyle>

#include <functional>
#include <memory>
#include <mutex>

#include "platform/ui/gdi.h"

struct GdiBrush {
    COLORREF color = 0;
    bool hollow = false;
    bool valid = false;
};

struct GdiFont {
    LOGFONT log;
    QFont font;
    bool valid = false;
    CFont* owner = nullptr;
};

// A bitmap loaded from a file keeps only the file's name and size until
// something draws it or draws into it: a page loads every picture it may
// show, and most of them are never shown.
struct GdiBitmap {
    // The pixels, decoded from the file on first use.
    const QImage& Image() const;
    QImage& MutableImage();
    void SetImage(QImage image);
    // Takes the file whose header gave `size`; false leaves the bitmap as it was.
    void SetFile(QString path, QSize size);
    bool IsNull() const {
        std::lock_guard hold(lock_);
        return image_.isNull() && pending_.isEmpty();
    }
    QSize Size() const {
        std::lock_guard hold(lock_);
        return pending_.isEmpty() ? image_.size() : pendingSize_;
    }
    // The bitmap as it stands, for a control that shows it later: the pixels
    // when decoded, else the file to decode them from.  It does not refer to
    // the bitmap, which its owner may delete or load anew meanwhile.
    struct Picture {
        QImage image;
        QString path;
        QSize size;
        bool Decoded() const { return path.isEmpty(); }
        QImage Decode() const;
    };
    Picture Snapshot() const {
        std::lock_guard hold(lock_);
        return {image_, pending_, pendingSize_};
    }

private:
    mutable std::mutex lock_;   // a paint and a worker's measurement may meet
    mutable QImage image_;
    mutable QString pending_;
    QSize pendingSize_;
};

struct CPen::Data {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool valid = false;
};

struct CDC::Impl {
    QPainter* painter = nullptr;              // drawing target, or null (measuring only)
    std::unique_ptr<QPainter> ownPainter;     // when the context owns its painter
    std::unique_ptr<QImage> scratch;          // CClientDC's scratch surface
    bool memory = false;                      // a memory context
    CBitmap* bitmap = nullptr;                // selected into a memory context
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    QFont baseFont;                           // the window's font when no font is selected
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    bool textColorSet = false;
    bool bkColorSet = false;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    QPoint position;
    bool nullPen = false;
    bool nullBrush = false;
    COLORREF stockBrushColor = 0xFFFFFF;
    bool stockBrush = false;
    COLORREF stockPenColor = 0;
    bool stockPen = false;

    QFont CurrentFont() const;
    void Prepare();   // pen, brush and font onto the painter
};

QColor ToQColor(COLORREF c);
COLORREF ToColorRef(const QColor& c);
QFont MakeQFont(const LOGFONT& lf);

namespace ui_detail {
// Draws text as the style would (alignment, word wrap), each character that
// the painter's font draws blank in a face that has it; false (nothing
// drawn) when no character needs that or the text has a mnemonic mark.
bool DrawTextWithFallback(QPainter* painter, const QRect& rect, int flags, const QString& text, const QColor& colour);
// The application style that draws the standard controls' texts so.
void InstallGlyphFallback();
// Standard icons the style makes on first use rather than when asked for
// (a tool bar's overflow button), and such an icon around the style's own.
bool IsDeferredStandardIcon(QStyle::StandardPixmap icon);
QIcon DeferredStandardIcon(std::function<QIcon()> make);
}  // namespace ui_detail
