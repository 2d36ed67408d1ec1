// Pens, brushes, fonts, bitmaps and CDC over QPainter.
#include <QFontMetrics>
#include <QImageReader>

#include <cstring>

#include "gdi_impl.h"
#include "platform/ui/qt_adapter.h"
#include "platform/ui/resources.h"
#include "wnd_impl.h"

// Draws the GDI calls of a CDC through a QPainter, and keeps pens, brushes, fonts and bitmaps as
// plain records behind their handles. Selecting an object only stores a pointer in the context;
// the shape and text calls turn the selection into painter state through Prepare just before they
// draw. The painter is borrowed from the paint event in a CPaintDC, owned and aimed at the
// selected bitmap in a memory context, and owned over a scratch image in a CClientDC. With no
// painter the drawing calls paint nothing, while positions, selections and text measuring still
// work. Picture files are decoded at first use, not when they are loaded.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

namespace {

GdiBrush MakeStockBrush(COLORREF c, bool hollow) {
    GdiBrush b;
    b.color = c;
    b.hollow = hollow;
    b.valid = true;
    return b;
}
// The entries stand in the order of the stock numbers WHITE_BRUSH to NULL_BRUSH, because the
// number itself is the index here and in SelectStockObject. The last one is hollow, which ColorOf
// reports as CLR_NONE.
const GdiBrush kStockBrushes[] = {
    MakeStockBrush(0xFFFFFF, false), MakeStockBrush(0xC0C0C0, false), MakeStockBrush(0x808080, false),
    MakeStockBrush(0x404040, false), MakeStockBrush(0x000000, false), MakeStockBrush(0, true),
};
struct StockPen { COLORREF color; bool null; };
// White, black, null: the order of WHITE_PEN to NULL_PEN, indexed by the number less WHITE_PEN.
const StockPen kStockPens[] = {{0xFFFFFF, false}, {0x000000, false}, {0, true}};

// Takes the length from the view, so the text needs no terminating zero.
QString ToQt(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// The colours are fixed and do not follow the desktop's theme; an index not listed gets the button
// face colour.
COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_BTNFACE: return 0xF0F0F0;
    default: return 0xF0F0F0;
    }
}

// The result points to a GdiBrush or to a StockPen depending on the number asked for, so a caller
// must know which it asked for before using it. The tables own the objects; nothing is to be
// freed.
HGDIOBJ GetStockObject(int object) {
    if (object >= WHITE_BRUSH && object <= NULL_BRUSH) return &kStockBrushes[object];
    if (object >= WHITE_PEN && object <= NULL_PEN) return &kStockPens[object - WHITE_PEN];
    return nullptr;
}

// ---------------------------------------------------------------------------
CPen::CPen() : data_(std::make_unique<Data>()) {}
CPen::CPen(int style, int width, COLORREF color) : CPen() { CreatePen(style, width, color); }
CPen::~CPen() = default;
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    data_->style = style;
    data_->width = width;
    data_->color = color;
    data_->valid = true;
    return TRUE;
}
// Only the mark is cleared and the record stays allocated, so a context that still has this pen
// selected finds it invalid in Prepare and draws with black instead.
BOOL CPen::DeleteObject() {
    data_->valid = false;
    return TRUE;
}

CBrush::CBrush() : data_(std::make_unique<GdiBrush>()) {}
CBrush::CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }
CBrush::~CBrush() = default;
BOOL CBrush::CreateSolidBrush(COLORREF color) {
    data_->color = color;
    data_->hollow = false;
    data_->valid = true;
    return TRUE;
}
BOOL CBrush::DeleteObject() {
    data_->valid = false;
    return TRUE;
}
HBRUSH CBrush::GetSafeHandle() const { return data_->valid ? data_.get() : nullptr; }
// CLR_NONE stands for "paints nothing": a null, deleted or hollow brush. FillRect and FrameRect
// test for it before they draw.
COLORREF CBrush::ColorOf(HBRUSH brush) {
    if (!brush || !brush->valid || brush->hollow) return CLR_NONE;
    return brush->color;
}

// The back pointer lets FromHandle get from a handle to its CFont. The handle points into this
// object's record, so it is good only as long as the CFont lives.
CFont::CFont() : data_(std::make_unique<GdiFont>()) { data_->owner = this; }
CFont::~CFont() = default;
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
    return CreateFontIndirect(&lf);
}
BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return FALSE;
    data_->log = *lf;
    // strncpy writes no terminator when a face name fills the space it is given, and a caller's
    // own LOGFONT may lack one too. MakeQFont reads the name as a C string, so the last byte is
    // closed here for every way in.
    data_->log.lfFaceName[sizeof(lf->lfFaceName) - 1] = '\0';
    data_->font = MakeQFont(data_->log);
    data_->valid = true;
    return TRUE;
}
BOOL CFont::CreatePointFont(int tenths, const char* faceName, CDC*) {
    LOGFONT lf;
    // Tenths of a point to pixels at 96 DPI, whatever context is passed; adding 36, half of 72,
    // rounds. For 80 (8 points): 80 * 96 / 10 = 768, plus 36 is 804, over 72 gives 11, so the
    // height is -11. The minus sign makes MakeQFont take it as the character height, not the cell
    // height.
    lf.lfHeight = -((tenths * 96 / 10) + 36) / 72;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
    return CreateFontIndirect(&lf);
}
BOOL CFont::DeleteObject() {
    data_->valid = false;
    return TRUE;
}
int CFont::GetLogFont(LOGFONT* lf) const {
    // Gives back the record as it was asked for, with the face name asked for and not the
    // installed family that replaced it.
    if (!lf || !data_->valid) return 0;
    *lf = data_->log;
    return static_cast<int>(sizeof(LOGFONT));
}
HFONT CFont::GetSafeHandle() const { return data_->valid ? data_.get() : nullptr; }
CFont* CFont::FromHandle(HFONT font) { return font ? font->owner : nullptr; }

QImage GdiBitmap::Picture::Decode() const {
    if (Decoded()) return image;
    QImage decoded;
    // A file that passed its header check but fails to decode draws as
    // nothing, at the size the page laid out for it.
    if (uiqt::OpenImageFile(path)->read(&decoded)) return decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage blank(size, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

const QImage& GdiBitmap::Image() const {
    // The lock is held through the decoding, so of two threads that ask first one decodes and the
    // other waits for its result.
    std::lock_guard hold(lock_);
    if (!pending_.isEmpty()) {
        image_ = Picture{{}, pending_, pendingSize_}.Decode();
        // Clearing the path marks the work as done. After a failed decode the transparent blank
        // stays as the image, and the file is not tried again.
        pending_.clear();
    }
    return image_;
}
QImage& GdiBitmap::MutableImage() {
    // Forces a pending file to be decoded first; otherwise the caller would paint on an empty
    // image, and the next Image() would put the file's picture over it.
    Image();
    return image_;
}
void GdiBitmap::SetImage(QImage image) {
    std::lock_guard hold(lock_);
    // A path left pending would make the next Image() replace the new image with the old file's
    // picture.
    pending_.clear();
    image_ = std::move(image);
}
void GdiBitmap::SetFile(QString path, QSize size) {
    std::lock_guard hold(lock_);
    // The former picture goes at once. Until Image() is called only the path and the size are
    // held, and the size also serves for the blank drawn if decoding fails.
    image_ = QImage();
    pending_ = std::move(path);
    pendingSize_ = size;
}

CBitmap::CBitmap() : data_(std::make_unique<GdiBitmap>()) {}
CBitmap::~CBitmap() = default;
BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(nullptr, id); }
BOOL CBitmap::LoadBitmap(const void* module, UINT id) {
    const std::string path = FindBitmapResource(module, id);
    return !path.empty() && LoadFromFile(path.c_str());
}
BOOL CBitmap::LoadFromFile(const char* path) {
    if (!path) return FALSE;
    // The header alone tells whether the file is a picture and how big.
    const std::unique_ptr<QImageReader> reader = uiqt::OpenImageFile(QString::fromUtf8(path));
    const QSize size = reader->size();
    // A failure leaves before SetFile, so the bitmap keeps the picture it had.
    if (!reader->canRead() || !size.isValid() || size.isEmpty()) return FALSE;
    data_->SetFile(QString::fromUtf8(path), size);
    return TRUE;
}
// The context does not matter, since every image made here is 32-bit premultiplied ARGB. It starts
// opaque black. A size of zero or less is refused and leaves the old picture in place.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    if (width <= 0 || height <= 0) return FALSE;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    data_->SetImage(std::move(image));
    return TRUE;
}
BOOL CBitmap::DeleteObject() {
    data_->SetImage(QImage());
    return TRUE;
}
int CBitmap::GetBitmap(BITMAP* info) const {
    if (!info || data_->IsNull()) return 0;
    const QSize size = data_->Size();
    info->bmWidth = size.width();
    info->bmHeight = size.height();
    info->bmWidthBytes = static_cast<LONG>(size.width()) * 4;   // 32 bits a pixel, as every bitmap here has
    info->bmBitsPixel = 32;
    return static_cast<int>(sizeof(BITMAP));
}
CSize CBitmap::GetSize() const { return {data_->Size().width(), data_->Size().height()}; }
HBITMAP CBitmap::GetSafeHandle() const { return data_->IsNull() ? nullptr : data_.get(); }

// ---------------------------------------------------------------------------
QFont CDC::Impl::CurrentFont() const {
    // A font deleted while still selected has a null handle, and the context falls back to its
    // base font.
    if (font && font->GetSafeHandle()) return font->GetSafeHandle()->font;
    return baseFont;
}

// Runs before each shape or text is drawn, not at selection, so a pen or brush created anew while
// selected is drawn with its new values. The order of the tests decides: null pen, then a valid
// selected pen, then the stock pen, then black; for brushes the last resort is white.
void CDC::Impl::Prepare() {
    if (!painter) return;
    if (nullPen) {
        painter->setPen(Qt::NoPen);
    } else if (pen && pen->GetData()->valid) {
        const CPen::Data* p = pen->GetData();
        QPen qp(ToQColor(p->color));
        // Qt draws a width of 0 as a cosmetic pen that ignores scaling; at least 1 keeps it an
        // ordinary one-pixel line.
        qp.setWidth(std::max(1, p->width));
        qp.setStyle(p->style == PS_DASH ? Qt::DashLine : p->style == PS_DOT ? Qt::DotLine
                    : p->style == PS_NULL ? Qt::NoPen : Qt::SolidLine);
        painter->setPen(qp);
    } else {
        painter->setPen(QPen(ToQColor(stockPen ? stockPenColor : 0)));
    }
    if (nullBrush) painter->setBrush(Qt::NoBrush);
    else if (brush && brush->GetSafeHandle()) painter->setBrush(ToQColor(brush->GetSafeHandle()->color));
    else painter->setBrush(ToQColor(stockBrush ? stockBrushColor : 0xFFFFFF));
    painter->setFont(CurrentFont());
}

CDC::CDC() : d_(std::make_unique<Impl>()) { d_->baseFont = ui_detail::DialogFont("MS Shell Dlg", 8); }

CDC::~CDC() {
    // Ends the painter while the image it draws on still exists, whatever order the members are
    // then destroyed in. A borrowed painter is not touched.
    if (d_->ownPainter && d_->ownPainter->isActive()) d_->ownPainter->end();
}

BOOL CDC::CreateCompatibleDC(CDC* other) {
    // Drops any earlier painter and bitmap. The context then has no painter until a bitmap is
    // selected, so drawing before that leaves no trace.
    DeleteDC();
    d_->memory = true;
    if (other) d_->baseFont = other->d_->CurrentFont();
    return TRUE;
}

BOOL CDC::DeleteDC() {
    // The painter has to let go of the image before the pointers to it are dropped. Pens, brushes,
    // the font and the colours stay selected.
    if (d_->ownPainter && d_->ownPainter->isActive()) d_->ownPainter->end();
    d_->ownPainter.reset();
    d_->painter = nullptr;
    d_->bitmap = nullptr;
    return TRUE;
}

BOOL CDC::IsDrawing() const { return d_->painter && d_->painter->isActive() ? TRUE : FALSE; }

int CDC::GetDeviceCaps(int index) const {
    // The sizes are those of the surface being painted, not of the screen. With no painter they
    // are 0 and the resolution is 96 DPI.
    const QPaintDevice* device = d_->painter != nullptr ? d_->painter->device() : nullptr;
    switch (index) {
    case HORZRES: return device != nullptr ? device->width() : 0;
    case VERTRES: return device != nullptr ? device->height() : 0;
    case LOGPIXELSX: return device != nullptr ? device->logicalDpiX() : 96;
    case LOGPIXELSY: return device != nullptr ? device->logicalDpiY() : 96;
    default: return 0;
    }
}

// The pointer is stored, not a copy, so the pen must outlive its selection. Selecting null clears
// any stock pen as well, and Prepare then uses black.
CPen* CDC::SelectObject(CPen* pen) {
    CPen* old = d_->pen;
    d_->pen = pen;
    d_->nullPen = false;
    d_->stockPen = false;
    return old;
}
CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* old = d_->brush;
    d_->brush = brush;
    d_->nullBrush = false;
    d_->stockBrush = false;
    return old;
}
CFont* CDC::SelectObject(CFont* font) {
    CFont* old = d_->font;
    d_->font = font;
    return old;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    CBitmap* old = d_->bitmap;
    // Only a context made by CreateCompatibleDC can hold a bitmap; for the others nothing changes.
    if (!d_->memory) return nullptr;
    // Qt allows one active painter per image, so the old one must end before a new one starts;
    // selecting the same bitmap twice would otherwise fail.
    if (d_->ownPainter && d_->ownPainter->isActive()) d_->ownPainter->end();
    d_->ownPainter.reset();
    d_->painter = nullptr;
    d_->bitmap = bitmap;
    if (bitmap && !bitmap->data_->IsNull()) {
        // The painter works directly on the bitmap's own image, decoded now if it was pending. The
        // bitmap must therefore stay alive and keep its image until another one, or null, is
        // selected.
        d_->ownPainter = std::make_unique<QPainter>(&bitmap->data_->MutableImage());
        d_->painter = d_->ownPainter.get();
    }
    return old;
}
void CDC::SelectStockObject(int object) {
    // The pointer to a selected object is cleared in each branch, because Prepare prefers it to
    // the stock colour. Numbers that are neither a brush nor a pen are ignored.
    if (object == NULL_BRUSH) {
        d_->nullBrush = true;
        d_->brush = nullptr;
    } else if (object >= WHITE_BRUSH && object < NULL_BRUSH) {
        d_->brush = nullptr;
        d_->nullBrush = false;
        d_->stockBrush = true;
        d_->stockBrushColor = kStockBrushes[object].color;
    } else if (object == NULL_PEN) {
        d_->nullPen = true;
        d_->pen = nullptr;
    } else if (object == WHITE_PEN || object == BLACK_PEN) {
        d_->pen = nullptr;
        d_->nullPen = false;
        d_->stockPen = true;
        d_->stockPenColor = kStockPens[object - WHITE_PEN].color;
    }
}

COLORREF CDC::SetTextColor(COLORREF color) {
    COLORREF old = d_->textColor;
    d_->textColor = color;
    // Records that a colour was set, which the value cannot show when it equals the one before.
    d_->textColorSet = true;
    return old;
}
COLORREF CDC::GetTextColor() const { return d_->textColor; }
COLORREF CDC::SetBkColor(COLORREF color) {
    COLORREF old = d_->bkColor;
    d_->bkColor = color;
    d_->bkColorSet = true;
    return old;
}
COLORREF CDC::GetBkColor() const { return d_->bkColor; }
int CDC::SetBkMode(int mode) {
    int old = d_->bkMode;
    d_->bkMode = mode;
    return old;
}
int CDC::GetBkMode() const { return d_->bkMode; }
// Used by TextOut only; DrawText takes its alignment from its format argument.
UINT CDC::SetTextAlign(UINT align) {
    UINT old = d_->textAlign;
    d_->textAlign = align;
    return old;
}
int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    // The right and bottom edges are excluded: 10 to 20 lets columns 10 to 19 through. The clip
    // lives in the painter and can only shrink here, until the painter's state is restored or the
    // painter ends.
    if (d_->painter) d_->painter->setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
    return 1;
}
int CDC::IntersectClipRect(const RECT& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }

CPoint CDC::MoveTo(int x, int y) {
    CPoint old(d_->position.x(), d_->position.y());
    d_->position = QPoint(x, y);
    return old;
}
BOOL CDC::LineTo(int x, int y) {
    if (d_->painter) {
        d_->Prepare();
        d_->painter->drawLine(d_->position, QPoint(x, y));
    }
    // The position moves even when there is no painter, so a chain of LineTo calls continues from
    // the right point.
    d_->position = QPoint(x, y);
    return TRUE;
}
BOOL CDC::Polyline(const POINT* points, int count) {
    // One point makes no line. Unlike LineTo, this neither reads nor moves the current position.
    if (!points || count < 2) return FALSE;
    if (d_->painter) {
        d_->Prepare();
        QPolygon poly;
        for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
        d_->painter->drawPolyline(poly);
    }
    return TRUE;
}
// Qt's outline reaches one pixel beyond the given width, hence the 1 taken off: for 0 to 10 the
// width is 9, and a one-pixel pen paints columns 0 to 9. With a null pen only the fill remains, on
// columns 0 to 8.
BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (d_->painter) {
        d_->Prepare();
        // The outline lies inside the rectangle, as for the originals.
        d_->painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    }
    return TRUE;
}
BOOL CDC::Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (d_->painter) {
        d_->Prepare();
        d_->painter->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    }
    return TRUE;
}
void CDC::FillRect(const RECT& r, CBrush* brush) {
    COLORREF c = brush ? CBrush::ColorOf(brush->GetSafeHandle()) : CLR_NONE;
    if (c != CLR_NONE) FillSolidRect(r, c);
}
void CDC::FillSolidRect(const RECT& r, COLORREF color) {
    // Bypasses Prepare, so the selected pen and brush play no part, and the background colour
    // stays as it was.
    if (d_->painter) d_->painter->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToQColor(color));
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) { FillSolidRect(CRect(x, y, x + cx, y + cy), color); }
void CDC::FrameRect(const RECT& r, CBrush* brush) {
    COLORREF c = brush ? CBrush::ColorOf(brush->GetSafeHandle()) : CLR_NONE;
    if (c == CLR_NONE || !d_->painter) return;
    // Saving keeps the frame's pen from staying in the painter after the call. The frame is one
    // pixel wide and lies inside the rectangle.
    d_->painter->save();
    d_->painter->setPen(ToQColor(c));
    d_->painter->setBrush(Qt::NoBrush);
    d_->painter->drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
    d_->painter->restore();
}
COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    if (d_->painter) {
        d_->painter->save();
        d_->painter->setPen(ToQColor(color));
        d_->painter->drawPoint(x, y);
        d_->painter->restore();
    }
    return color;
}
COLORREF CDC::GetPixel(int x, int y) const {
    // Only a selected bitmap can be read, so a window's context gives CLR_INVALID, as does a point
    // outside the image. The alpha value is dropped.
    if (d_->bitmap && d_->bitmap->data_->Image().valid(x, y)) return ToColorRef(QColor(d_->bitmap->data_->Image().pixel(x, y)));
    return CLR_INVALID;
}

BOOL CDC::TextOut(int x, int y, std::string_view text) {
    if (!d_->painter) return TRUE;
    d_->Prepare();
    const QString t = ToQt(text);
    const QFontMetrics fm(d_->CurrentFont());
    const int width = fm.horizontalAdvance(t);
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it is compared whole and tested first;
    // TA_BASELINE and TA_BOTTOM below are related in the same way. For text 40 wide at x = 100,
    // centring starts it at 80 and right alignment at 60.
    if ((d_->textAlign & TA_CENTER) == TA_CENTER) left = x - width / 2;
    else if (d_->textAlign & TA_RIGHT) left = x - width;
    int top = y;
    if ((d_->textAlign & TA_BASELINE) == TA_BASELINE) top = y - fm.ascent();
    else if (d_->textAlign & TA_BOTTOM) top = y - fm.height();
    if (d_->bkMode == OPAQUE) d_->painter->fillRect(QRect(left, top, width, fm.height()), ToQColor(d_->bkColor));
    // Qt draws text with the pen, and Prepare has just set the one meant for lines; with a null
    // pen the text would not show.
    d_->painter->setPen(ToQColor(d_->textColor));
    // When the helper returns false the text is drawn plainly. That call takes the baseline, not
    // the top, hence the added ascent.
    if (!ui_detail::DrawTextWithFallback(d_->painter, QRect(left, top, width, fm.height()),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t, ToQColor(d_->textColor)))
        d_->painter->drawText(QPoint(left, top + fm.ascent()), t);
    return TRUE;
}

int CDC::DrawText(std::string_view text, RECT* rect, UINT format) {
    if (!rect) return 0;
    const QString t = ToQt(text);
    const QFont font = d_->CurrentFont();
    const QFontMetrics fm(font);
    int flags = 0;
    if (format & DT_CENTER) flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment count only together with DT_SINGLELINE; other text
    // starts at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
        else flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    const QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    const QRect bounds = fm.boundingRect(box, flags, t);
    // Measures only: the rectangle keeps its left and top, takes the size of the text, and nothing
    // is painted. With DT_WORDBREAK the width passed in matters, since the lines were wrapped to
    // it.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + bounds.width();
        rect->bottom = rect->top + bounds.height();
        return bounds.height();
    }
    if (d_->painter) {
        d_->Prepare();
        if (d_->bkMode == OPAQUE) d_->painter->fillRect(bounds, ToQColor(d_->bkColor));
        d_->painter->setPen(ToQColor(d_->textColor));
        // A clip can only be narrowed, so the one set below is undone by restoring; without that
        // it would cut later drawing too.
        d_->painter->save();
        if (!(format & DT_NOCLIP)) d_->painter->setClipRect(box, Qt::IntersectClip);
        if (!ui_detail::DrawTextWithFallback(d_->painter, box, flags | Qt::TextDontClip, t, ToQColor(d_->textColor)))
            d_->painter->drawText(box, flags, t);
        d_->painter->restore();
    }
    return bounds.height();
}

CSize CDC::GetTextExtent(std::string_view text) const {
    const QFontMetrics fm(d_->CurrentFont());
    // Measured with the same font and metrics as TextOut uses, and without a painter. Empty text
    // has width 0 but still the full height of the font.
    return {fm.horizontalAdvance(ToQt(text)), fm.height()};
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!tm) return FALSE;
    const QFontMetrics fm(d_->CurrentFont());
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmExternalLeading = fm.leading();
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xs, int ys, DWORD) {
    // A copy is a stretch between equal sizes. The raster operation is ignored in both calls.
    return StretchBlt(x, y, width, height, source, xs, ys, width, height);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xs, int ys, int sw, int sh, DWORD) {
    // The source must have a bitmap selected, so a window's context cannot serve as one. The image
    // is blended by its alpha, and transparent pixels leave the target as it was.
    if (!source || !source->d_->bitmap || !d_->painter) return FALSE;
    const QImage& image = source->d_->bitmap->data_->Image();
    d_->painter->drawImage(QRect(x, y, width, height), image, QRect(xs, ys, sw, sh));
    return TRUE;
}

BOOL CDC::DrawBitmap(const CBitmap& bitmap, int x, int y, int width, int height) {
    if (!d_->painter || bitmap.data_->IsNull()) return FALSE;
    const QImage& image = bitmap.data_->Image();
    // Unless both sizes are positive the picture is drawn at its own size. No memory context is
    // needed, and a pending file is decoded here.
    if (width > 0 && height > 0) d_->painter->drawImage(QRect(x, y, width, height), image);
    else d_->painter->drawImage(QPoint(x, y), image);
    return TRUE;
}

// ---------------------------------------------------------------------------
CPaintDC::CPaintDC(CWnd* wnd) {
    QRect rect;
    if (wnd) {
        d_->painter = ui_detail::ActivePainter(wnd, &rect);
        if (WndImpl* impl = wnd->Impl(); impl && impl->widget) d_->baseFont = impl->widget->font();
    }
    // QRect's right and bottom name the last pixel, while a RECT ends one past it: a width of 100
    // from 0 has right() 99 and becomes 100. With no window the default QRect ends at -1, which
    // gives an empty rectangle.
    m_ps_rcPaint = CRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    // The painter belongs to the paint event and is used again after this context, so clips and
    // pens set meanwhile are undone in the destructor.
    if (d_->painter) d_->painter->save();
}

CPaintDC::~CPaintDC() {
    if (d_->painter) d_->painter->restore();
}

CClientDC::CClientDC(CWnd* wnd) {
    // Drawing goes to a scratch image that is never shown; what counts is measuring in the
    // window's font. The size is at least 1 by 1, because a painter cannot start on an empty
    // image.
    int w = 1, h = 1;
    if (wnd && wnd->Impl() && wnd->Impl()->widget) {
        QWidget* widget = wnd->Impl()->widget.data();
        d_->baseFont = widget->font();
        w = std::max(1, widget->width());
        h = std::max(1, widget->height());
    }
    d_->scratch = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    d_->ownPainter = std::make_unique<QPainter>(d_->scratch.get());
    d_->painter = d_->ownPainter.get();
}

CClientDC::~CClientDC() {
    // The painter ends before the scratch image under it is freed.
    if (d_->ownPainter && d_->ownPainter->isActive()) d_->ownPainter->end();
}

namespace ui_detail {
// The context handed to WM_ERASEBKGND handlers: erasing is part of painting
// here, so it draws nothing.
CDC* TransientDC() {
    // One context for all callers, never freed. It has no painter, but colours and objects a
    // handler selects stay in it for the next one.
    static CDC* dc = new CDC;
    return dc;
}
}  // namespace ui_detail
