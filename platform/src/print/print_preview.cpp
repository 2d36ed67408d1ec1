// Printing one page through CDC on Qt PrintSupport: the preview window, the
// print dialog (or the test's hook) and renderings of the page.
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <mutex>

#include "gdi_impl.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/test_tools.h"

namespace print_preview {

// A context drawing with a painter that someone else began and ends.
class PainterDC : public CDC {
public:
    // The painter is only borrowed: it must be active already and outlive this context.
    explicit PainterDC(QPainter* painter) { d_->painter = painter; }
};

// An empty drawer is allowed and leaves the page blank.
void Draw(const PageDrawer& draw, QPainter& painter) {
    if (!draw) return;
    PainterDC dc(&painter);
    draw(dc);
}

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

// Touched only with HookMutex held. An empty hook means that the real print dialog is shown.
PrintDialogHook& Hook() {
    static PrintDialogHook hook;
    return hook;
}

// True as well when the folder is already there; a relative path counts from the current
// directory.
bool MakeFolderOf(const QString& path) { return QDir().mkpath(QFileInfo(path).absolutePath()); }

// The page is drawn anew whenever its window comes to the front, so what
// changed in its owner meanwhile shows.
class RedrawOnActivation : public QObject {
public:
    // The window becomes the parent of this filter and deletes it, so nobody else has to keep it.
    RedrawOnActivation(QWidget* window, QPrintPreviewWidget* view) : QObject(window), view_(view) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The view may go before the filter does, which the guarded pointer shows as null. The
        // event is passed on, so the window still handles its activation.
        if (event->type() == QEvent::WindowActivate && view_) view_->updatePreview();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QPrintPreviewWidget> view_;
};

// Every living CPrintPreview in order of creation, also those whose window is closed. There is no
// lock: previews are made, listed and destroyed on the GUI thread.
std::vector<CPrintPreview*>& Previews() {
    static std::vector<CPrintPreview*> previews;
    return previews;
}

}  // namespace print_preview

// Hands back the hook it replaces, so that a caller can put it back later; an empty hook brings
// the dialog back.
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook) {
    std::lock_guard lock(print_preview::HookMutex());
    PrintDialogHook previous = std::move(print_preview::Hook());
    print_preview::Hook() = std::move(hook);
    return previous;
}

// Asks the hook, or the user when there is none, then draws the page on the chosen printer. False
// means cancelled, or that painting could not begin or end properly.
bool PrintPage(const PageDrawer& draw, const std::string& documentName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(documentName));
    PrintDialogHook hook;
    {
        std::lock_guard lock(print_preview::HookMutex());
        // Copied under the lock and called outside it: the mutex is not recursive, so a hook that
        // called SetPrintDialogHook would otherwise lock itself out.
        hook = print_preview::Hook();
    }
    if (hook) {
        const std::optional<PrintChoice> choice = hook(PrintDialogRequest{documentName});
        // No choice means cancel. A choice with an empty path goes on with the printer as it was
        // constructed, and one with a path writes a PDF there.
        if (!choice) return false;
        if (!choice->pdfPath.empty()) {
            const QString path = QString::fromStdString(choice->pdfPath);
            print_preview::MakeFolderOf(path);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        }
    } else {
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    // Declared after the printer and therefore destroyed before it, as a painter must not outlive
    // its device.
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    print_preview::Draw(draw, painter);
    return painter.end();
}

// --- renderings ------------------------------------------------------------------

struct PageImage::Impl {
    QImage image;
};

PageImage::PageImage(const PageDrawer& draw, int width, int height, int dpi) : d_(std::make_unique<Impl>()) {
    // A size below 1 becomes 1, since an image without pixels cannot be painted on.
    d_->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    // An inch is 0.0254 m, and adding 0.5 rounds to nearest: 96 dpi gives 3779.5 and is stored as
    // 3780. It is set before the painter begins, so the drawer sees this resolution.
    const int dotsPerMetre = static_cast<int>(dpi / 0.0254 + 0.5);
    d_->image.setDotsPerMeterX(dotsPerMetre);
    d_->image.setDotsPerMeterY(dotsPerMetre);
    // A new QImage holds undefined pixels; without the fill, whatever the drawer leaves out would
    // be random.
    d_->image.fill(Qt::white);
    QPainter painter(&d_->image);
    print_preview::Draw(draw, painter);
}

PageImage::~PageImage() = default;
int PageImage::Width() const { return d_->image.width(); }
int PageImage::Height() const { return d_->image.height(); }

COLORREF PageImage::Pixel(int x, int y) const {
    // A point outside the image yields CLR_INVALID instead of a colour.
    if (!d_->image.valid(x, y)) return CLR_INVALID;
    return ToColorRef(QColor(d_->image.pixel(x, y)));
}

bool PageImage::SavePng(const std::string& path) const {
    const QString p = QString::fromStdString(path);
    return print_preview::MakeFolderOf(p) && d_->image.save(p, "PNG");
}

// Neither hook nor dialog is asked here: the caller fixes path, page size and resolution.
bool PrintPageToPdf(const PageDrawer& draw, const std::string& path, double widthMm, double heightMm, int dpi) {
    const QString p = QString::fromStdString(path);
    if (!print_preview::MakeFolderOf(p)) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(p);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    print_preview::Draw(draw, painter);
    return painter.end();
}

// --- the preview window ----------------------------------------------------------

struct CPrintPreview::Impl {
    std::string title;
    PageDrawer draw;
    // The preview widget draws through this printer without owning it, so it has to outlive the
    // window.
    QPrinter printer{QPrinter::HighResolution};
    // The window deletes itself once closed, and its buttons with it; these guarded pointers then
    // turn null.
    QPointer<QWidget> window;
    QPointer<QPushButton> print;
    QPointer<QPushButton> close;

    // Takes down a window that is still there; deleting null does nothing. This runs before the
    // members are destroyed, so the view goes while its printer still exists.
    ~Impl() { delete window.data(); }
};

CPrintPreview::CPrintPreview(const std::string& title, PageDrawer draw) : d_(std::make_unique<Impl>()) {
    d_->title = title;
    d_->draw = std::move(draw);
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(window);
    auto* bar = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("Print"), window);
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    bar->addWidget(print);
    bar->addWidget(close);
    bar->addStretch(1);
    layout->addLayout(bar);
    auto* view = new QPrintPreviewWidget(&d_->printer, window);
    layout->addWidget(view, 1);
    // The handlers keep a bare pointer to Impl. Its destructor deletes the window, and as the
    // window is the context of each connection, they are disconnected with it.
    Impl* d = d_.get();
    // Emitted whenever the view needs its pages, also after updatePreview, so the drawer runs
    // again each time and must be repeatable.
    QObject::connect(view, &QPrintPreviewWidget::paintRequested, window, [d](QPrinter* printer) {
        QPainter painter;
        if (!painter.begin(printer)) return;
        print_preview::Draw(d->draw, painter);
        painter.end();
    });
    new print_preview::RedrawOnActivation(window, view);
    // Printing ends the preview, printed or not.
    QObject::connect(print, &QPushButton::clicked, window, [d] {
        // PrintPage sets up a printer of its own; the one behind the preview is not used for the
        // job.
        PrintPage(d->draw, d->title);
        if (d->window) d->window->close();
    });
    QObject::connect(close, &QPushButton::clicked, window, [window] { window->close(); });
    d_->window = window;
    d_->print = print;
    d_->close = close;
    // The whole screen where no window manager maximises it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    // Listed by address, so the object must stay where it is until its destructor takes it off the
    // list.
    print_preview::Previews().push_back(this);
}

CPrintPreview::~CPrintPreview() {
    auto& previews = print_preview::Previews();
    previews.erase(std::remove(previews.begin(), previews.end(), this), previews.end());
}

// Both tests are needed: a closed window is deleted only later by the event loop and until then
// exists but is hidden.
bool CPrintPreview::IsOpen() const { return d_->window != nullptr && d_->window->isVisible(); }
std::string CPrintPreview::Title() const { return d_->title; }

// Takes the same path as a user's click, so it returns only after the hook or dialog has answered
// and the page is printed. Once the window is gone it does nothing.
void CPrintPreview::PressPrint() {
    if (d_->print) d_->print->click();
}

void CPrintPreview::PressClose() {
    if (d_->close) d_->close->click();
}

// Captures the whole window, buttons included, not the page alone; false when the window no longer
// exists.
bool CPrintPreview::RenderToPng(const std::string& path) const {
    if (!d_->window) return false;
    const QString p = QString::fromStdString(path);
    return print_preview::MakeFolderOf(p) && d_->window->grab().save(p, "PNG");
}

std::vector<CPrintPreview*> CPrintPreview::OpenPreviews() {
    std::vector<CPrintPreview*> open;
    // A preview stays listed after its window was closed, hence the check.
    for (CPrintPreview* p : print_preview::Previews())
        if (p->IsOpen()) open.push_back(p);
    return open;
}

// --- the test's answer -------------------------------------------------------------

namespace uitest {

PrintDialogRecorder::PrintDialogRecorder() {
    // The hook keeps a pointer to this recorder. Nested recorders must end in reverse order, so
    // that each puts back the hook it found.
    previous_ = SetPrintDialogHook([this](const PrintDialogRequest& request) {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // With no answer queued the request counts as cancelled, so a test never waits at a
        // dialog. Answers are used up in the order they were given.
        if (answers_.empty()) return std::optional<PrintChoice>{};
        std::optional<PrintChoice> answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

PrintDialogRecorder::~PrintDialogRecorder() { SetPrintDialogHook(std::move(previous_)); }

// An empty choice queues a cancel.
void PrintDialogRecorder::Answer(std::optional<PrintChoice> choice) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(choice));
}

std::vector<PrintDialogRequest> PrintDialogRecorder::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace uitest
