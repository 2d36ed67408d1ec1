// Qt's own translations for the program's language: what Qt draws itself
// (message box buttons, the file dialogs) speaks the language the
// dictionary speaks.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "platform/ui/standard_texts.h"
#include "ui_thread.h"

namespace {

std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> installed;
    return installed;
}

}  // namespace

bool SetStandardTextLanguage(std::string_view languageCode) {
    return ui_detail::OnUi([&] {
        if (Installed()) QCoreApplication::removeTranslator(Installed().get());
        Installed().reset();
        if (languageCode == "EN") return true;
        // Qt's widgets' texts (buttons, dialogs) are in its base catalogue.
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return false;
        QCoreApplication::installTranslator(translator.get());
        Installed() = std::move(translator);
        return true;
    });
}

std::string StandardText(const char* context, const char* source) {
    return ui_detail::OnUi([&] { return QCoreApplication::translate(context, source).toUtf8().toStdString(); });
}
