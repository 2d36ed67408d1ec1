// Standard icons that are made when first drawn.
//
// Every tool bar makes the icon of its overflow button when it is built,
// although the button shows only when the bar is too narrow for its tools.
// Making that icon reads a picture file, and the image reader then loads
// every picture-format plug-in installed to ask which one reads it: at
// start-up that is several libraries to load and relocate for an icon the
// first window does not draw.  The icon here is the style's own, made on its
// first use.
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>

#include <functional>
#include <utility>

#include "gdi_impl.h"

namespace {

class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // `size` is in device pixels; the icon wants the logical size.
        const QSize logical = scale > 0 ? size / scale : size;
        return Icon().pixmap(logical, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Not null before it is made: a null icon would leave the button without
    // room for one.
    bool isNull() override { return made_ && icon_.isNull(); }
    QString key() const override { return QStringLiteral("KorvaneDeferredIcon"); }
    QIconEngine* clone() const override {
        auto* copy = new DeferredIconEngine(make_);
        copy->icon_ = icon_;
        copy->made_ = made_;
        return copy;
    }

private:
    const QIcon& Icon() {
        if (!made_) {
            icon_ = make_();
            made_ = true;
        }
        return icon_;
    }

    std::function<QIcon()> make_;
    QIcon icon_;
    bool made_ = false;
};

}  // namespace

namespace ui_detail {

bool IsDeferredStandardIcon(QStyle::StandardPixmap icon) {
    return icon == QStyle::SP_ToolBarHorizontalExtensionButton || icon == QStyle::SP_ToolBarVerticalExtensionButton;
}

QIcon DeferredStandardIcon(std::function<QIcon()> make) { return QIcon(new DeferredIconEngine(std::move(make))); }

}  // namespace ui_detail
