/*
 * Draws a button from loaded pictures instead of the style's look. LoadBitmaps fills a shared set
 * of bitmaps and hooks an event filter onto the widget. On each paint event the filter reads the
 * button's live state, picks the matching picture and draws it. Hooking needs an existing widget,
 * so pictures loaded before that are kept but not yet painted.
 */
#include "platform/ui/bitmap_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPointer>

#include "gdi_impl.h"
#include "platform/ui/gdi.h"
#include "ui_thread.h"
#include "wnd_impl.h"

// The pictures, shared with the painter on the widget, which may outlive
// the button object by a little while the dialog goes.
struct CBitmapButton::Faces {
    CBitmap up, down, focus, disabled;
    // Clears itself when the widget deletes the filter, so Hook can tell a live painter from a
    // dead one.
    QPointer<QObject> painter;
};

namespace {

using Face = CBitmapButton::Face;

Face FaceOf(const QAbstractButton& b) {
    // The order is the precedence: a focused button that is held down shows Down, and a disabled
    // one shows Disabled whatever else holds.
    if (!b.isEnabled()) return Face::Disabled;
    if (b.isDown()) return Face::Down;
    if (b.hasFocus()) return Face::Focus;
    return Face::Up;
}

const QImage& ImageOf(const CBitmapButton::Faces& f, Face face) {
    const CBitmap* chosen = &f.up;
    switch (face) {
    case Face::Down: chosen = &f.down; break;
    case Face::Focus: chosen = &f.focus; break;
    case Face::Disabled: chosen = &f.disabled; break;
    case Face::Up: break;
    }
    // A face without a picture borrows the up picture. With no up picture either, the image is
    // null and the filter leaves the painting to the style.
    if (chosen->GetSafeHandle() == nullptr) chosen = &f.up;
    // Static because the function returns a reference.
    static const QImage kNone;
    return chosen->GetSafeHandle() != nullptr ? chosen->GetSafeHandle()->Image() : kNone;
}

// Paints the button's picture in place of the style's button.
class FacePainter : public QObject {
public:
    FacePainter(std::shared_ptr<CBitmapButton::Faces> faces, QObject* parent)
        : QObject(parent), faces_(std::move(faces)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr) return false;
        const QImage& image = ImageOf(*faces_, FaceOf(*button));
        if (image.isNull()) return false;
        QPainter painter(button);
        // The picture is drawn unscaled from the top left, so the window colour must cover
        // whatever it leaves free or transparent.
        painter.fillRect(button->rect(), button->palette().window());
        painter.drawImage(QPoint(0, 0), image);
        return true;
    }

private:
    std::shared_ptr<CBitmapButton::Faces> faces_;
};

}  // namespace

CBitmapButton::CBitmapButton() : faces_(std::make_shared<Faces>()) {}

CBitmapButton::~CBitmapButton() = default;

BOOL CBitmapButton::LoadBitmaps(HINSTANCE module, UINT up, UINT down, UINT focus, UINT disabled) {
    KV_ON_UI(LoadBitmaps(module, up, down, focus, disabled));
    BOOL ok = faces_->up.LoadBitmap(module, up);
    const std::pair<CBitmap*, UINT> others[] = {{&faces_->down, down}, {&faces_->focus, focus}, {&faces_->disabled, disabled}};
    for (const auto& [bitmap, id] : others) {
        // Emptied first, so an id of 0 drops an earlier picture and brings back the fallback to
        // the up picture.
        bitmap->DeleteObject();
        if (id != 0 && !bitmap->LoadBitmap(module, id)) ok = FALSE;
    }
    Hook();
    return ok;
}

void CBitmapButton::Hook() {
    auto* button = WidgetAs<QAbstractButton>(this);
    // A live painter shares the same faces and sees new pictures at once; a repaint is enough, and
    // a second filter would be redundant.
    if (button == nullptr || faces_->painter) {
        if (button != nullptr) button->update();
        return;
    }
    // Owned by the button, so it goes with the widget, while its shared pointer keeps the pictures
    // alive until then.
    auto* painter = new FacePainter(faces_, button);
    button->installEventFilter(painter);
    faces_->painter = painter;
    button->update();
}

void CBitmapButton::SizeToContent() {
    KV_ON_UI(SizeToContent());
    const CSize size = faces_->up.GetSize();
    if (size.cx > 0 && size.cy > 0) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CBitmapButton::SetState(BOOL pushed) {
    KV_ON_UI(SetState(pushed));
    if (auto* button = WidgetAs<QAbstractButton>(this)) button->setDown(pushed != FALSE);
}

CBitmapButton::Face CBitmapButton::ShownFace() const {
    KV_ON_UI(ShownFace());
    const auto* button = WidgetAs<QAbstractButton>(this);
    return button != nullptr ? FaceOf(*button) : Face::Up;
}
