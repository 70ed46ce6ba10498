#pragma once

// The program's application object. An exception that leaves an event handler is caught here,
// in the one place every event passes, and shown in the error box: the program's own as
// ShowExceptionBox shows them, any other with a Russian sentence and its own words (or that its
// type is unknown) in the details; the program goes on. No exception unwinds through Qt. Qt's own
// dialogs and buttons (the file dialog, standard buttons, context menus of editors) speak Russian
// with the program: Qt's Russian translations are installed at start. The program's locale
// (SetProgramLocale: the system's, or Russian where the system names no region) is set at start
// too, before any window is made, and the temporary files that runs now gone left in the temporary
// folder are removed.

#include <QApplication>

#include <exception>

class QTranslator;

// Installs Qt's Russian translations of its own texts (qtbase_ru.qm of Qt's translations
// folder) in the application, with the program's own for the few texts that file lacks (the
// file types of the file dialog); returns the translator of qtbase_ru.qm, owned by the
// application, or nullptr when that file is missing (Qt's texts then stay English).
QTranslator* InstallQtTranslations();

class TKVApplication : public QApplication {
    Q_OBJECT
public:
    TKVApplication(int& AArgc, char** AArgv);

    bool notify(QObject* AReceiver, QEvent* AEvent) override;

    // Shows the exception AException in the system error box owned by the main window.
    static void ReportException(std::exception_ptr AException);
};
