// Printing one page drawn through CDC: a print preview window, the print
// dialog and the printout, and renderings of the page for tests.
//
// A page is drawn by a callback on a context whose GetDeviceCaps gives the
// size of the printable area and its resolution, so one draw function serves
// the preview, the printer and an image alike.
//
// The preview is a maximised top-level window with Print and Close: Print
// asks the print dialog (ShowPrintDialog), prints the page and closes the
// preview; Close, or the window's close box, closes it.  Several previews may
// be open at once.  The CPrintPreview object owns its window: destroying it
// closes the window, so an owner that goes away takes its previews (and the
// callbacks that refer to it) with it.  Everything here runs on the UI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/types.h"

class CDC;

using PageDrawer = std::function<void(CDC& dc)>;

// What the print dialog is asked.
struct PrintDialogRequest {
    std::string documentName;
};
// What the user chose in it: print, to the PDF file `pdfPath` when it is not
// empty, else to the chosen printer.
struct PrintChoice {
    std::string pdfPath;
};
// The choice, or nothing when cancelled.  A test answers through the hook.
using PrintDialogHook = std::function<std::optional<PrintChoice>(const PrintDialogRequest&)>;
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook);

// Asks the print dialog, then prints the page; false when cancelled or when
// the printer could not be started.
bool PrintPage(const PageDrawer& draw, const std::string& documentName);

// The page drawn on an image of width x height device units at `dpi`.
class PageImage {
public:
    PageImage(const PageDrawer& draw, int width, int height, int dpi);
    ~PageImage();
    PageImage(const PageImage&) = delete;
    PageImage& operator=(const PageImage&) = delete;
    int Width() const;
    int Height() const;
    // CLR_INVALID outside the image.
    COLORREF Pixel(int x, int y) const;
    // Creates the folders of `path`.
    bool SavePng(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The page printed into a PDF file of the given size in millimetres at
// `dpi`; false when the file could not be written.
bool PrintPageToPdf(const PageDrawer& draw, const std::string& path, double widthMm = 210, double heightMm = 297,
                    int dpi = 600);

class CPrintPreview {
public:
    // Opens the preview window at once, maximised.
    CPrintPreview(const std::string& title, PageDrawer draw);
    ~CPrintPreview();
    CPrintPreview(const CPrintPreview&) = delete;
    CPrintPreview& operator=(const CPrintPreview&) = delete;

    bool IsOpen() const;
    std::string Title() const;
    // The toolbar's buttons pressed (what a click on them does).
    void PressPrint();
    void PressClose();
    // The window as shown; creates the folders of `path`.
    bool RenderToPng(const std::string& path) const;

    // The previews whose windows are open now (oldest first).
    static std::vector<CPrintPreview*> OpenPreviews();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
