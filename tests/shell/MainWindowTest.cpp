// The main window's life cycle: start-up checks and steps, size rules, the rotating tips, the
// progress bar, and the question at exit.

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/NonRegularFiles.h"

#include "platform/sys/IniFile.h"
#include "shell/ClientLibrary.h"
#include "shell/KVApplication.h"
#include "shell/KVFileDialog.h"
#include "shell/frmConnect.h"
#include "shell/uHelpContext.h"

#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QScreen>
#include <QScrollBar>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QWidget>

class MainWindowTest : public TMainWindowTest {};

TEST(StartupTest, ClientLibraryAndEmbeddedEngineLoad) {
    EXPECT_EQ(MissingClientLibraryFile(), QString());
    const QString engine = EngineLibraryFile();
    EXPECT_TRUE(engine.endsWith(QStringLiteral("/libEngine12.so"))) << engine.toStdString();
    EXPECT_TRUE(QFileInfo::exists(engine)) << engine.toStdString();
}

// Qt's own dialogs and buttons speak Russian with the program.
TEST(StartupTest, QtsOwnDialogsSpeakRussian) {
    QTranslator* translator = InstallQtTranslations();
    ASSERT_NE(translator, nullptr) << "qtbase_ru.qm is missing";
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = files.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("Имя файла"))) << label->text().toStdString();
    // The type of a folder in its list, which Qt's translations lack.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Мои пакеты №2")));
    files.setDirectory(dir.path());
    auto* model = files.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(dir.filePath(QStringLiteral("Мои пакеты №2")));
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->type(folder).isEmpty(); }, 5000));
    EXPECT_EQ(model->type(folder), QStringLiteral("Папка"));
    // The size of a file and the time it was last changed, in the program's locale whatever the
    // system's is.
    QFile log(dir.filePath(QStringLiteral("журнал №1.log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(QByteArray(3000, 'x'));
    log.close();
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    PrepareQtFileDialog(files);
    ASSERT_NE(files.proxyModel(), nullptr);
    const QModelIndex file = model->index(log.fileName());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->size(file) == 3000; }, 5000));
    const auto shown = [&](const QModelIndex& AIndex, int AColumn) {
        return files.proxyModel()->mapFromSource(AIndex.siblingAtColumn(AColumn)).data().toString();
    };
    EXPECT_EQ(shown(folder, 3),
              QLocale().toString(model->lastModified(folder), QLocale::ShortFormat));
    EXPECT_EQ(shown(file, 1), QLocale().formattedDataSize(3000));
    EXPECT_NE(shown(file, 1), QStringLiteral("2.93 KiB"));
    QLocale::setDefault(before);
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The file list of the program's file dialog shows sizes and dates whole, not cut to
// "13.12.2…6 02:27", at the usual font and at a large one.
TEST(StartupTest, FileDialogShowsSizesAndDatesWhole) {
    QTranslator* translator = InstallQtTranslations();
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Qt's file dialog keeps its column widths in the user's settings: these start empty.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("склад.fdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(1024 * 1024 - 10) * 1024)); // "1 023,99 MiB", sparse
    // Day, month and hour of two digits each.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 28), QTime(20, 48)),
                                 QFileDevice::FileModificationTime));
    file.close();
    {
        // A dialog of another run left narrow columns in the settings.
        QFileDialog narrow(nullptr, QString(), dir.path());
        narrow.setOption(QFileDialog::DontUseNativeDialog);
        auto* view = narrow.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        view->header()->resizeSection(1, 20);
        view->header()->resizeSection(3, 20);
    }
    ASSERT_TRUE(QFileInfo::exists(settings.filePath(QStringLiteral("QtProject.conf"))));
    const QFont font = QApplication::font();
    for (const int points : {font.pointSize(), 16}) {
        SCOPED_TRACE(points);
        QFont large = font;
        large.setPointSize(points);
        QApplication::setFont(large);
        AnswerModal<QFileDialog>([&](QFileDialog* ADialog) {
            auto* model = ADialog->findChild<QFileSystemModel*>();
            auto* view = ADialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            EXPECT_NE(model, nullptr);
            EXPECT_NE(view, nullptr);
            const QModelIndex source = model ? model->index(file.fileName()) : QModelIndex();
            if (view && QTest::qWaitFor([&] { return model->size(source) > 0; }, 5000)) {
                // The style cuts a text that does not fit its cell less a margin on either side.
                const int margins =
                    2 *
                    (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
                for (const int column : {1, 3}) {
                    const QString shown = ADialog->proxyModel()
                                              ->mapFromSource(source.siblingAtColumn(column))
                                              .data()
                                              .toString();
                    EXPECT_TRUE(shown.contains(column == 1 ? QStringLiteral("023,99")
                                                           : QStringLiteral("28.12.2026")))
                        << shown.toStdString();
                    EXPECT_GE(view->header()->sectionSize(column),
                              view->fontMetrics().horizontalAdvance(shown) + margins)
                        << shown.toStdString();
                    // Nor is the column's title cut short.
                    EXPECT_GE(view->header()->sectionSize(column),
                              view->header()->sectionSizeHint(column))
                        << column;
                }
                // The dialog opens wide enough to show every column, where its screen allows.
                const int room = ADialog->screen()->availableGeometry().width();
                if (ADialog->frameGeometry().width() < room) {
                    EXPECT_GE(view->viewport()->width(), view->header()->length());
                    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
                } else {
                    EXPECT_EQ(ADialog->frameGeometry().width(), room);
                }
            } else {
                ADD_FAILURE() << "the file was not listed";
            }
            ADialog->reject();
        });
        QString chosen;
        EXPECT_FALSE(KVOpenFileDialog(nullptr, QStringLiteral("Открыть"),
                                      QStringLiteral("Korvant DataBase (*.fdb)"), dir.path(),
                                      chosen));
    }
    QApplication::setFont(font);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QLocale::setDefault(locale);
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// The program's own exceptions are told as they tell themselves; any other in a Russian sentence,
// with its own words, or that its type is unknown, in the details.
TEST(StartupTest, ExceptionLeavingAnEventHandlerIsShownInTheErrorBox) {
    TTestUserInterface ui;
    TKVApplication::ReportException(std::make_exception_ptr(EConvertError("Нет символа")));
    TKVApplication::ReportException(std::make_exception_ptr(std::runtime_error("boom")));
    TKVApplication::ReportException(std::make_exception_ptr(42));
    ASSERT_EQ(ui.Errors.size(), 3u);
    for (const auto& error : ui.Errors) {
        EXPECT_EQ(error.Caption, QStringLiteral("Ошибка"));
        EXPECT_TRUE(error.OwnedByApp);
    }
    EXPECT_EQ(ui.Errors[0].Text, QStringLiteral("Нет символа"));
    EXPECT_EQ(ui.Errors[0].Details, QString());
    const QString unexpected = QStringLiteral("Действие прервано непредвиденной ошибкой "
                                              "программы.\nПрограмма продолжает работу.");
    EXPECT_EQ(ui.Errors[1].Text, unexpected);
    EXPECT_EQ(ui.Errors[1].Details, QStringLiteral("boom"));
    EXPECT_EQ(ui.Errors[2].Text, unexpected);
    EXPECT_EQ(ui.Errors[2].Details, QStringLiteral("Исключение неизвестного типа."));
}

TEST(MainWindowSizeTest, SavedSizeIsKeptWithinTheMinimumAndTheScreenAndCentred) {
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        int Width, Height;
        QRect Expected;
    } cases[] = {
        {500, 400, QRect(205, 212, 870, 600)},
        {1000, 700, QRect(140, 162, 1000, 700)},
        {3000, 2000, QRect(0, 0, 1280, 1024)},
        {1000, 300, QRect(140, 212, 1000, 600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmMain::AppWinGeometry(c.Width, c.Height, screen), c.Expected)
            << c.Width << "x" << c.Height;
    // A screen that does not start at the origin.
    EXPECT_EQ(TfrmMain::AppWinGeometry(870, 600, QRect(1280, 100, 1280, 1024)),
              QRect(1280 + 205, 100 + 212, 870, 600));
    // Content that needs more than 870 × 600 raises the smallest size.
    EXPECT_EQ(TfrmMain::AppWinGeometry(500, 400, screen, QSize(1000, 600)),
              QRect(140, 212, 1000, 600));
}

TEST_F(MainWindowTest, WindowTakesItsSavedSizeWithinTheRulesOnTheRealScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& [width, height] : {std::pair{500, 400}, {3000, 2000}}) {
        FMain.reset();
        WriteSettings(QStringLiteral("[AppWin]\nWidth=%1\nHeight=%2\n").arg(width).arg(height));
        // At least 870 × 600, or what the tool bar and the status bar need.
        const QSize smallest = Main().SmallestAppWinSize();
        EXPECT_GE(smallest.width(), 870);
        EXPECT_EQ(smallest.height(), 600);
        const QRect expected = TfrmMain::AppWinGeometry(width, height, screen, smallest);
        EXPECT_EQ(Main().size(), expected.size()) << width;
        EXPECT_EQ(Main().pos(), expected.topLeft()) << width;
        EXPECT_EQ(Main().minimumSize(), smallest.boundedTo(screen.size()));
    }
    // Without a settings file the window opens at 870 × 600 (or the screen) in the centre.
    FMain.reset();
    QFile::remove(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
    EXPECT_EQ(Main().geometry().size(),
              TfrmMain::AppWinGeometry(870, 600, screen, Main().SmallestAppWinSize()).size());
    EXPECT_EQ(Main().windowTitle(), QStringLiteral("Корвант"));
}

// A settings file under whose name something other than a regular file stands (a named pipe,
// a link to /dev/zero ...) neither holds the start nor ends it: the window opens with the
// defaults, the user is told once, and the exit writes nothing there.
TEST_F(MainWindowTest, TheWindowOpensWithDefaultsWhenTheSettingsFileIsNoRegularFile) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString settings = FProgramDir.filePath(QStringLiteral("Korvant.ini"));
    const QTemporaryDir devices;
    for (const TNonRegularCase& c : NonRegularCases()) {
        SCOPED_TRACE(c.Name);
        FMain.reset();
        FUI.Clear();
        QFile::remove(settings);
        QDir(settings).removeRecursively();
        ASSERT_EQ(MakeNonRegularFile(c.Kind, settings, devices.path()), QString());
        {
            const THangGuard guard(c.Kind == skPipe ? QStringList{settings} : QStringList());
            Main();
            EXPECT_FALSE(guard.Fired()) << "the start waited on a named pipe";
        }
        EXPECT_EQ(Main().geometry().size(),
                  TfrmMain::AppWinGeometry(870, 600, screen, Main().SmallestAppWinSize()).size());
        EXPECT_EQ(FUI.ErrorMessages,
                  QStringList{QStringLiteral("Не удалось прочитать файл «%1»: %2.\nПрограмма "
                                             "работает с настройками по умолчанию и не изменит "
                                             "этот файл настроек.")
                                  .arg(settings, QString::fromUtf8(c.Reason))});
        FMain.reset();
        EXPECT_EQ(FUI.ErrorMessages.size(), 1);
        EXPECT_TRUE(FUI.Errors.empty());
        EXPECT_TRUE(IsNonRegularFile(c.Kind, settings));
    }
}

TEST_F(MainWindowTest, SizeAndStateAreSavedAtExit) {
    WriteSettings(QStringLiteral("[AppWin]\nWidth=500\nHeight=400\nMaximize=1\n"));
    Main().show();
    Main().FormShow();
    EXPECT_TRUE(Main().isMaximized());
    const QSize normal = Main().AppWinNormalSize();
    FMain.reset();
    TIniFile ini(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("AppWin"), QStringLiteral("Maximize"), 0), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("AppWin"), QStringLiteral("Width"), 0),
              normal.width());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("AppWin"), QStringLiteral("Height"), 0),
              normal.height());
}

TEST_F(MainWindowTest, TipsRotateFromTheFirstAndWrapAfterTheTenth) {
    EXPECT_EQ(Main().StatusBarTimer()->interval(), 20000);
    EXPECT_TRUE(Main().StatusBarTimer()->isActive());
    Main().FormShow();
    EXPECT_EQ(Main().StatusPanelText(0), QStringLiteral("Для получения справки нажмите F1"));
    Main().StatusBar_TimerTimer();
    EXPECT_EQ(Main().StatusPanelText(0),
              QStringLiteral("Для подключения к базе нажмите Ctrl+Alt+C"));
    for (int n = 2; n < 10; ++n) {
        Main().StatusBar_TimerTimer();
        EXPECT_EQ(Main().StatusPanelText(0), TfrmMain::DefaultStatusHint(n));
    }
    EXPECT_EQ(Main().StatusPanelText(0),
              QStringLiteral("Свежие обновления данных можно скачать на сайте"));
    Main().StatusBar_TimerTimer();
    EXPECT_EQ(Main().StatusPanelText(0), QStringLiteral("Для получения справки нажмите F1"));
}

// A hovered command's tip takes the first panel in place of the rotating tip and gives it back
// when the pointer leaves; the file, DBID and mode panels stay whatever the status bar shows.
TEST_F(MainWindowTest, CommandTipTakesTheTipPanelAndTheOtherPanelsStay) {
    Main().show();
    Main().FormShow();
    auto* button = new QToolButton(Main().MDIArea());
    button->setStatusTip(QStringLiteral("Обновить список"));
    const auto hover = [&](const QString& ATip) {
        QStatusTipEvent tip(ATip);
        QApplication::sendEvent(button, &tip);
    };
    const auto panelsShown = [&] {
        for (int n : {0, 2, 3, 4})
            if (!Main().StatusPanel(n)->isVisible())
                return false;
        return true;
    };
    hover(button->statusTip());
    EXPECT_EQ(Main().StatusPanelText(0), QStringLiteral("Обновить список"));
    EXPECT_TRUE(Main().statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(panelsShown());
    // The tip timer does not take the panel from the command's tip.
    Main().StatusBar_TimerTimer();
    EXPECT_EQ(Main().StatusPanelText(0), QStringLiteral("Обновить список"));
    hover(QString());
    EXPECT_EQ(Main().StatusPanelText(0), TfrmMain::DefaultStatusHint(1));

    // A message of the status bar's own leaves the permanent panels where they are.
    Main().statusBar()->showMessage(QStringLiteral("Сообщение"));
    for (int n : {2, 3, 4})
        EXPECT_TRUE(Main().StatusPanel(n)->isVisible()) << n;
    Main().statusBar()->clearMessage();
    EXPECT_TRUE(panelsShown());
}

TEST_F(MainWindowTest, StartShowsNewsOnceTheTestBuildWarningAndTheConnectDialog) {
    // A settings file without the news key and with the automatic login (and no splash).
    QFile settings(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[Options]\nLogo=0\n");
    settings.close();
    TVersionInfo version = Main().VersionInfo();
    version.viDebug = true;
    Main().SetVersionInfo(version);

    QStringList messages;
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        messages << ARequest.Text;
        EXPECT_EQ(ARequest.Kind, mdkWarning);
        EXPECT_EQ(ARequest.Buttons, TMessageDlgButtons(mdbOK));
        return mrOk;
    });
    bool dialogShown = false;
    AnswerModal<TfrmConnect>([&](TfrmConnect* ADialog) {
        dialogShown = true;
        ADialog->reject();
    });
    Main().FormShow();
    EXPECT_EQ(FUI.HelpTopics, QStringList{QStringLiteral("WhatsNew")});
    EXPECT_EQ(messages,
              QStringList{QStringLiteral(
                  "Внимание!\nЭта сборка программы предназначена для тестирования и может "
                  "работать неправильно. \nЕсли Вы не планируете тестирование определенного "
                  "функционала, содержащегося в этой сборке, \nВам лучше отказаться от ее "
                  "использования!")});
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(dmMain->DBConnected());

    // The next start shows no news page.
    FMain.reset();
    FUI.Clear();
    WriteSettings(QStringLiteral("[WN]\nWN_102=1\n"));
    Main().FormShow();
    EXPECT_TRUE(FUI.HelpTopics.isEmpty());
}

TEST_F(MainWindowTest, DebugMenuFollowsOptionAndCompanionItemsTheirFiles) {
    EXPECT_TRUE(MainAction("mmiDebug")->isVisible());
    EXPECT_FALSE(MainAction("mmiImportTool")->isVisible());
    EXPECT_FALSE(MainAction("mmiDBExportTool")->isEnabled());

    FMain.reset();
    WriteSettings(QStringLiteral("DebugMode=0\n"));
    QFile tool(FProgramDir.filePath(TfrmMain::ImportToolFileName));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    EXPECT_FALSE(MainAction("mmiDebug")->isVisible());
    EXPECT_TRUE(MainAction("mmiImportTool")->isVisible());
    EXPECT_TRUE(MainAction("mmiImportTool")->isEnabled());
    EXPECT_FALSE(MainAction("mmiDBExportTool")->isVisible());
}

// A companion program started from the Tools menu gets none of the program's descriptors: the
// open database file and the engine's lock files stay the program's.
TEST_F(MainWindowTest, ACompanionProgramHoldsNoDescriptorOfTheProgram) {
    // The program's folder holds the companion program when the main window is made.
    const QString listing = FProgramDir.filePath(QStringLiteral("fds.txt"));
    QFile tool(FProgramDir.filePath(TfrmMain::ImportToolFileName));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(QStringLiteral("#!/bin/sh\nls -l /proc/$$/fd > '%1.new' && mv '%1.new' '%1'\n")
                   .arg(listing)
                   .toUtf8());
    tool.close();
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    TTestDataBase db(1011);
    ASSERT_TRUE(ConnectThroughDialog(db.FileName()).isEmpty());
    MainAction("mmiImportTool")->trigger();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(listing) && waited.elapsed() < 20000)
        QThread::msleep(20);
    QFile written(listing);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the companion program did not run";
    const QString fds = QString::fromUtf8(written.readAll());
    EXPECT_FALSE(fds.contains(db.FileName())) << fds.toStdString();
    EXPECT_FALSE(fds.contains(QStringLiteral("fb_lock"))) << fds.toStdString();
    CloseWindowsAndDisconnect();
}

TEST_F(MainWindowTest, ProgressBarShowsItsTexts) {
    QWidget* tip = Main().StatusPanel(0);
    QWidget* progress = Main().StatusPanel(1);
    EXPECT_TRUE(tip->isVisibleTo(&Main()));
    EXPECT_FALSE(progress->isVisibleTo(&Main()));

    Main().ShowProgress();
    EXPECT_FALSE(tip->isVisibleTo(&Main()));
    EXPECT_TRUE(progress->isVisibleTo(&Main()));

    Main().InitProgress(0, 250, 0, witLoading);
    EXPECT_EQ(Main().ProgressBar()->text(), QStringLiteral("Загружено записей 0 из 250..."));
    // A step is shown once 50 ms have passed since the bar was last painted.
    QThread::msleep(60);
    Main().ChangeProgress(100);
    EXPECT_EQ(Main().ProgressBar()->text(), QStringLiteral("Загружено записей 100 из 250..."));
    EXPECT_EQ(Main().ProgressBar()->value(), 100);

    Main().InitProgress(10, 60, 20, witCreating);
    EXPECT_EQ(Main().ProgressBar()->text(), QStringLiteral("Обработано записей 20 из 50..."));

    // Waiting: the text only; the bar stays where it was.
    Main().InitProgress(0, 100, 70, witWait);
    EXPECT_EQ(Main().ProgressBar()->text(), QStringLiteral("Ожидание..."));
    Main().ChangeProgress(90);
    EXPECT_EQ(Main().ProgressBar()->value(), 20);

    Main().HideProgress();
    EXPECT_TRUE(tip->isVisibleTo(&Main()));
    EXPECT_FALSE(progress->isVisibleTo(&Main()));
}

TEST_F(MainWindowTest, VisualConfirmationFlashesAnInactiveWindowWhenTheOptionIsOn) {
    ASSERT_FALSE(Main().isActiveWindow());
    EXPECT_TRUE(Main().VisualConfirm());
    VisualConfirm = false;
    EXPECT_FALSE(Main().VisualConfirm());
}

TEST_F(MainWindowTest, ExitAsksOnlyWhileConnected) {
    TTestDataBase db;
    Main().show();
    QStringList asked;
    int answer = mrNo;
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        asked << ARequest.Text;
        return answer;
    });

    // Disconnected: no question.
    EXPECT_TRUE(Main().close());
    EXPECT_TRUE(asked.isEmpty());

    Main().show();
    ConnectThroughDialog(db.FileName());
    ASSERT_TRUE(dmMain->DBConnected());
    QPointer<TTestChild> list = OpenChild<TTestChild>(ckListWindow, QStringLiteral("Классы"));
    QPointer<TTestCard> card = OpenChild<TTestCard>(QStringLiteral("Резистор"));
    card->SetModifedData(true);

    // No: the program goes on with every window.
    EXPECT_FALSE(Main().close());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Выйти из программы?")});
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(dmMain->DBConnected());
    EXPECT_EQ(Main().MDIChildCount(), 2);

    // Yes: the windows close without the card's question, the database is closed.
    asked.clear();
    answer = mrYes;
    EXPECT_TRUE(Main().close());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Выйти из программы?")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(card.isNull());
    EXPECT_FALSE(dmMain->DBConnected());
}
