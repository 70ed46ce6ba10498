#include "shell/KVApplication.h"

#include "core/KVTypedValue.h"
#include "core/KVUserInterface.h"
#include "platform/sys/SysUtils.h"
#include "platform/sys/TemporaryFile.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's Russian translations (qtbase_ru.qm), with the texts that file lacks: those of Qt's file
// icon provider, which names the type of a file in the file dialog ("Folder" for every folder).
class TQtTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* AContext, const char* ASourceText, const char* ADisambiguation,
                      int AN) const override {
        const QString text = QTranslator::translate(AContext, ASourceText, ADisambiguation, AN);
        if (!text.isEmpty() || qstrcmp(AContext, "QAbstractFileIconProvider") != 0)
            return text;
        static const struct {
            const char* Source;
            const char* Text;
        } kTexts[] = {
            {"Folder", "Папка"},       {"File Folder", "Папка"}, {"Drive", "Диск"},
            {"File", "Файл"},          {"Shortcut", "Ярлык"},    {"Alias", "Ярлык"},
            {"Unknown", "Неизвестно"},
        };
        for (const auto& own : kTexts)
            if (qstrcmp(ASourceText, own.Source) == 0)
                return QString::fromUtf8(own.Text);
        return text;
    }
};

// An exception that is none of the program's own: the user is told in Russian that the action
// broke off and the program goes on; the exception's own words (ADetails) go to the details.
void ShowUnexpectedException(const QString& ADetails) {
    KVUserInterface().ShowSystemErrorDetails(
        ErrorBoxCaption(),
        QStringLiteral("Действие прервано непредвиденной ошибкой программы.\n"
                       "Программа продолжает работу."),
        ADetails, true);
}

} // namespace

QTranslator* InstallQtTranslations() {
    auto* translator = new TQtTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

TKVApplication::TKVApplication(int& AArgc, char** AArgv) : QApplication(AArgc, AArgv) {
    // Before any window: every window then shows numbers, dates and the currency alike.
    SetProgramLocale();
    InstallQtTranslations();
    // Temporary files that runs ended by a crash or a kill left behind (a copy of a package
    // being read) go at start; those beside a target go when the program next writes there.
    SweepTemporaryFiles(TemporaryFolder());
}

bool TKVApplication::notify(QObject* AReceiver, QEvent* AEvent) {
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

void TKVApplication::ReportException(std::exception_ptr AException) {
    try {
        std::rethrow_exception(AException);
    } catch (const Exception& e) {
        ShowExceptionBox(e);
    } catch (const std::exception& e) {
        ShowUnexpectedException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowUnexpectedException(QStringLiteral("Исключение неизвестного типа."));
    }
}
