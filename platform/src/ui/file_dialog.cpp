// Open and save file dialogs: one function that every dialog passes
// through, answered by a test hook when one is set, else by the user.
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>

#include <mutex>

#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/standard_texts.h"
#include "ui_thread.h"
#include "wnd_impl.h"

namespace {

std::mutex g_hookMutex;
FileDialogHook g_hook;

// "Name (*.a)|*.a|All (*.*)|*.*||" -> "Name (*.a);;All (*)"
QString QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString name = parts[i];
        const int paren = name.indexOf('(');
        if (paren >= 0) name = name.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out.join(QLatin1String(";;"));
}

// The dialog's list of files gives sizes and dates in the program's
// language (the default locale), where Qt's file model takes the language
// of the session it was started in.
class LocalFileTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSize:
            if (files->isDir(source)) break;
            return QLocale().formattedDataSize(files->size(source));
        case kDate: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // The file model's columns: name, size, kind, date.
    static constexpr int kSize = 1, kDate = 3;
};

std::optional<std::string> RunQtDialog(const FileDialogRequest& r) {
    QWidget* owner = ui_detail::WidgetOfHandle(r.owner);
    QString start = QString::fromStdString(r.initialFolder);
    // A proposed name that is a pattern ("*.ltf") only says what the list
    // shows, which the filter does: as the name it would stand in the name
    // field and be taken as a pattern, not a file, on Enter.
    const bool pattern = r.fileName.find_first_of("*?") != std::string::npos;
    if (!r.fileName.empty() && !pattern)
        start = start.isEmpty() ? QString::fromStdString(r.fileName) : start + '/' + QString::fromStdString(r.fileName);
    QFileDialog dialog(owner, QString::fromStdString(r.title), start, QtFilter(r.filter));
    dialog.setProxyModel(new LocalFileTexts(&dialog));
    dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(r.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The overwrite question is asked by CFileDialog through ShowMessageBox.
    if (!r.open) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The name field's completion list takes the first Enter and the first
    // click outside it for itself, only to close: a typed name then needs
    // Enter twice, and Open two clicks.  The name field goes without it.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setCompleter(nullptr);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst().toUtf8().toStdString();
}

}  // namespace

FileDialogHook SetFileDialogHook(FileDialogHook hook) {
    std::lock_guard lock(g_hookMutex);
    std::swap(g_hook, hook);
    return hook;
}

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) {
    return ui_detail::OnUi([&]() -> std::optional<std::string> {
        FileDialogHook hook;
        {
            std::lock_guard lock(g_hookMutex);
            hook = g_hook;
        }
        if (hook) return hook(request);
        return RunQtDialog(request);
    });
}

std::string OverwritePromptText(const std::string& path) {
    const std::string text = StandardText("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    const std::size_t at = text.find("%1");
    return at == std::string::npos ? path + "\n" + text : text.substr(0, at) + path + text.substr(at + 2);
}

CFileDialog::CFileDialog(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                         CWnd* parent)
    : open_(open != FALSE), defaultExt_(defaultExt ? defaultExt : ""), fileName_(fileName ? fileName : ""),
      filter_(filter ? filter : ""), parent_(parent) {
    m_ofn.Flags = flags;
    if (!defaultExt_.empty() && defaultExt_[0] == '.') defaultExt_.erase(0, 1);
}

std::intptr_t CFileDialog::DoModal() {
    FileDialogRequest request;
    request.open = open_;
    request.owner = parent_ ? parent_->m_hWnd.load() : nullptr;
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : StandardText("QFileDialog", open_ ? "Open" : "Save As");
    request.filter = filter_;
    request.defaultExt = defaultExt_;
    request.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    request.fileName = fileName_;
    request.flags = m_ofn.Flags;
    for (;;) {
        std::optional<std::string> chosen = ShowFileDialog(request);
        if (!chosen || chosen->empty()) return IDCANCEL;
        std::string path = *chosen;
        const QFileInfo info(QString::fromStdString(path));
        if (!defaultExt_.empty() && info.suffix().isEmpty()) path += "." + defaultExt_;
        if (!open_ && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && QFileInfo::exists(QString::fromStdString(path))) {
            const int answer = MessageBox(request.owner, OverwritePromptText(path), request.title,
                                          MB_YESNO | MB_ICONEXCLAMATION);
            if (answer != IDYES) continue;   // back to the dialog, as the original does
        }
        if (open_ && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !QFileInfo::exists(QString::fromStdString(path))) continue;
        path_ = path;
        return IDOK;
    }
}

std::string CFileDialog::GetFileName() const { return QFileInfo(QString::fromStdString(path_)).fileName().toStdString(); }
std::string CFileDialog::GetFileExt() const { return QFileInfo(QString::fromStdString(path_)).suffix().toStdString(); }
std::string CFileDialog::GetFileTitle() const {
    return QFileInfo(QString::fromStdString(path_)).completeBaseName().toStdString();
}
std::string CFileDialog::GetFolderPath() const {
    return QFileInfo(QString::fromStdString(path_)).absolutePath().toStdString();
}
