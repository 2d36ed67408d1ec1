// The Qt adapter of the windows layer: for code that is explicitly a Qt
// adapter (print preview, special controls) and for the layer itself.  Page
// code does not include this header.
#pragma once

#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QWidget>

#include <memory>

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

namespace uiqt {

QWidget* WidgetOf(const CWnd* wnd);
CWnd* WndOf(const QWidget* widget);   // the nearest window at or above the widget
QFont FontOf(HFONT font);
QColor ColorOf(COLORREF color);
COLORREF ColorRefOf(const QColor& color);
// A CDC drawing with an existing painter (printing, print preview).
void AttachPainter(CDC& dc, QPainter* painter);
const QImage* ImageOf(const CBitmap& bitmap);
// A reader of a picture file in the format its name says.  A reader left to
// find the format asks every installed picture-format plug-in, loading each
// of them; only a file its name misdescribes gets such a reader.
std::unique_ptr<QImageReader> OpenImageFile(const QString& path);

}  // namespace uiqt
