// Qt's own translations for the program's language: what Qt draws itself
// (message box buttons, the file dialogs and the list of files in them)
// speaks the language the dictionary speaks.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>
#include <memory>

#include "platform/ui/standard_texts.h"
#include "ui_thread.h"

namespace {

// Texts that Qt 6 asks for under a new context while the installed
// catalogue still files them under the one they had before: the file
// list's kinds ("Folder", "Drive") came from the file dialog's context.
class RenamedContexts : public QTranslator {
public:
    explicit RenamedContexts(const QTranslator* catalogue) : catalogue_(catalogue) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        if (context == nullptr || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        QString text = catalogue_->translate(context, source, disambiguation, n);
        if (text.isEmpty()) text = catalogue_->translate("QFileDialog", source, disambiguation, n);
        return text;
    }

private:
    const QTranslator* catalogue_;
};

struct Installed {
    std::unique_ptr<QTranslator> catalogue;
    std::unique_ptr<RenamedContexts> renamed;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

void Remove() {
    Installed& i = Current();
    if (i.renamed) QCoreApplication::removeTranslator(i.renamed.get());
    if (i.catalogue) QCoreApplication::removeTranslator(i.catalogue.get());
    i.renamed.reset();
    i.catalogue.reset();
}

}  // namespace

bool SetStandardTextLanguage(std::string_view languageCode) {
    return ui_detail::OnUi([&] {
        Remove();
        if (languageCode == "EN") {
            QLocale::setDefault(QLocale::system());
            return true;
        }
        // Qt's widgets' texts (buttons, dialogs) are in its base catalogue.
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        auto catalogue = std::make_unique<QTranslator>();
        if (!catalogue->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return false;
        // The file dialog's list names the kinds of files, and gives their
        // sizes and dates, in the default locale's language.
        QLocale::setDefault(chinese);
        auto renamed = std::make_unique<RenamedContexts>(catalogue.get());
        QCoreApplication::installTranslator(catalogue.get());
        QCoreApplication::installTranslator(renamed.get());   // asked first
        Current() = {std::move(catalogue), std::move(renamed)};
        return true;
    });
}

std::string StandardText(const char* context, const char* source) {
    return ui_detail::OnUi([&] { return QCoreApplication::translate(context, source).toUtf8().toStdString(); });
}
