// Painting: pens, brushes, fonts and bitmaps, and CDC, the device context
// that draws with them (on a window while it paints, on a bitmap selected
// into a memory context for double buffering, or on a printer page).
// Fonts are asked for by face name and height; faces not installed here map
// to installed ones, and Chinese text always finds the CJK font.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

class CWnd;
class CDC;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;
constexpr DWORD SRCCOPY = 0x00CC0020u;
// DrawText formats.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
// TextOut alignment.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
// GetDeviceCaps indices.
constexpr int HORZRES = 8;      // width of the drawing surface in device units
constexpr int VERTRES = 10;     // height likewise
constexpr int LOGPIXELSX = 88;  // device units per inch, across
constexpr int LOGPIXELSY = 90;  // device units per inch, down
// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// System colours.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
COLORREF GetSysColor(int index);
HGDIOBJ GetStockObject(int object);

struct LOGFONT {
    LONG lfHeight = 0;   // < 0: character height in pixels; > 0: cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[32] = {};   // UTF-8
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmExternalLeading = 0;
};

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    virtual BOOL DeleteObject() = 0;
};

class CPen : public CGdiObject {
public:
    CPen();
    CPen(int style, int width, COLORREF color);
    ~CPen() override;
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL DeleteObject() override;
    struct Data;
    const Data* GetData() const { return data_.get(); }
private:
    std::unique_ptr<Data> data_;
};

class CBrush : public CGdiObject {
public:
    CBrush();
    explicit CBrush(COLORREF color);
    ~CBrush() override;
    BOOL CreateSolidBrush(COLORREF color);
    BOOL DeleteObject() override;
    HBRUSH GetSafeHandle() const;
    operator HBRUSH() const { return GetSafeHandle(); }
    static COLORREF ColorOf(HBRUSH brush);   // CLR_NONE for a hollow brush
private:
    std::unique_ptr<GdiBrush> data_;
};

class CFont : public CGdiObject {
public:
    CFont();
    ~CFont() override;
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    BOOL CreatePointFont(int pointSizeTenths, const char* faceName, CDC* dc = nullptr);
    BOOL DeleteObject() override;
    int GetLogFont(LOGFONT* logFont) const;
    HFONT GetSafeHandle() const;
    operator HFONT() const { return GetSafeHandle(); }
    static CFont* FromHandle(HFONT font);
private:
    std::unique_ptr<GdiFont> data_;
    friend struct GdiFont;
};

// The installed family that a face name resolves to ("宋体" and "黑体" to the
// CJK font, "Times New Roman" to a serif face, "Arial" and "MS Shell Dlg" to
// a sans face).
std::string ResolveFontFamily(std::string_view faceName);

class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;
    // A numbered bitmap resource (see resources.h).
    BOOL LoadBitmap(UINT resourceId);                       // the program's
    BOOL LoadBitmap(const void* module, UINT resourceId);   // a plug-in's (see resources.h)
    BOOL LoadFromFile(const char* path);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL DeleteObject() override;
    int GetBitmap(BITMAP* info) const;
    CSize GetSize() const;
    HBITMAP GetSafeHandle() const;
    operator HBITMAP() const { return GetSafeHandle(); }
private:
    std::unique_ptr<GdiBitmap> data_;
    friend class CDC;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context: select a bitmap into it, draw, then BitBlt it out.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    BOOL IsDrawing() const;   // FALSE for a context that only measures
    // HORZRES, VERTRES: the size of what the context draws on (a printer's
    // printable area, a window, a selected bitmap); LOGPIXELSX/Y its
    // resolution (96 where the surface has none).  Other indices give 0.
    int GetDeviceCaps(int index) const;

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    void SelectStockObject(int object);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    UINT SetTextAlign(UINT align);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT& rect);

    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Polyline(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT& rect);
    BOOL Ellipse(int left, int top, int right, int bottom);
    void FillRect(const RECT& rect, CBrush* brush);
    void FillSolidRect(const RECT& rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(const RECT& rect, CBrush* brush);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    BOOL TextOut(int x, int y, std::string_view text);
    int DrawText(std::string_view text, RECT* rect, UINT format);
    CSize GetTextExtent(std::string_view text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop = SRCCOPY);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                    int sourceHeight, DWORD rop = SRCCOPY);
    // Draws a bitmap at (x, y), stretched to width x height when they are > 0.
    BOOL DrawBitmap(const CBitmap& bitmap, int x, int y, int width = 0, int height = 0);

    struct Impl;
    Impl* GetImpl() const { return d_.get(); }

protected:
    std::unique_ptr<Impl> d_;
};

// The context of a window's WM_PAINT handler.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    RECT m_ps_rcPaint{};
};

// A context for measuring text in a window's font outside painting; what is
// drawn on it is kept in a scratch image (the window repaints itself).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
};
