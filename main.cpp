// The program's entry: checks that the database client library and its embedded engine can be
// loaded, prepares the application, makes the main window and runs the event loop. Run with the
// package checker's private argument, it checks a package and ends.

#include "catalogue/KVCatalogue.h"
#include "exchange/KVExchange.h"
#include "exchange/KVPackageCheck.h"
#include "platform/ib/IBDatabase.h"
#include "platform/sys/MemoryAllocator.h"
#include "platform/sys/SysUtils.h"
#include "refbooks/KVReferenceBooks.h"
#include "reports/KVReports.h"
#include "resources/KVResources.h"
#include "shell/ClientLibrary.h"
#include "shell/KVApplication.h"
#include "shell/KVLongJob.h"
#include "shell/KVShellUserInterface.h"
#include "shell/KVTermination.h"
#include "shell/VersionInfo.h"
#include "shell/ufrmMain.h"
#include "stock/KVStock.h"

#include <QMessageBox>

int main(int argc, char** argv) {
    // Before any allocation that matters and before any thread starts.
    SetUpMemoryAllocator();
    // Before anything hands a file name to the database engine, the helper's work included.
    SetProcessLocale();
    // A copy of the program run to check a package (exchange/KVPackageCheck.h) does only that.
    int checkResult = 0;
    if (RunPackageCheckProcess(argc, argv, checkResult))
        return checkResult;

    TKVApplication app(argc, argv);

    const QString missing = MissingClientLibraryFile();
    if (!missing.isEmpty()) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Error"),
            QStringLiteral("File %1 not found. Pleace, reinstall this program.").arg(missing));
        return 1;
    }

    const TVersionInfo& version = AppVersionInfo();
    QApplication::setWindowIcon(ResourceIcon(2000));
    // No display name: the window system would add it to every caption, and the main window's
    // caption names the program already, also with a maximized window's caption after it
    // ("Корвант - [Наличие элементов]").
    QApplication::setApplicationName(version.viProjectName);
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(version.viMajorVersion)
                                            .arg(version.viMinorVersion)
                                            .arg(version.viBuildVersion));

    // What the data model shows (error boxes, help) goes through the shell from the start.
    TKVShellUserInterface userInterface;
    SetKVUserInterface(&userInterface);

    // The list windows that the main window's commands open.
    RegisterReferenceBookWindows();
    RegisterCatalogueWindows();
    RegisterStockWindows();
    RegisterReportWindows();
    // The package import and export dialogs.
    RegisterExchangeWindows();

    // The engine's long calls, and the waits for a rollback under way, serve the windows.
    InstallEngineCallRunner();

    int result = 0;
    {
        TfrmMain window;
        // Log-out, shutdown or kill end the program in order, not with a dead connection.
        InstallTerminationHandler([&window] { window.Terminate(); });
        window.show();
        result = QApplication::exec();
        // The window's destruction ends the data module first, which saves the options.
    }

    SetKVUserInterface(nullptr);
    IBClient::Shutdown();
    return result;
}
