// The splash window, the about box, the news window and the debug console, and the main
// window's commands that open them.

#include "tests/shell/ShellTestSupport.h"

#include "resources/KVResources.h"
#include "shell/frmAbout.h"
#include "shell/frmDebug.h"
#include "shell/frmHelp.h"
#include "shell/frmLogo.h"
#include "shell/frmNews.h"
#include "shell/frmTutorial.h"
#include "shell/uHelpContext.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Deletes the help window if one exists, so each test starts without one; the fixture's TearDown
// calls it before the base teardown.
void CloseHelpWindow() {
    if (TfrmHelp* help = HelpWindow())
        delete help;
}

// Gives the open help window's current topic, or an empty string when no help window is open, so a
// test can tell "no help shown" from a shown topic.
QString HelpTopicShown() {
    return HelpWindow() ? HelpWindow()->CurrentTopic() : QString();
}

// Records the addresses that the program hands to the desktop instead of opening them.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object for both http and https, so QDesktopServices::openUrl calls the Open
    // slot with the address instead of handing it to a browser.
    TUrlRecorder() {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "Open");
    }
    // Removes both registrations when the recorder goes out of scope, so no later test's link
    // reaches an object that no longer exists.
    ~TUrlRecorder() override {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // Each address that reached Open, as text, in the order the program handed them over.
    QStringList Urls;

public slots:
    void Open(const QUrl& AUrl) { Urls << AUrl.toString(); }
};

// Where a grabbed picture goes when KV_GRAB_DIR names a folder (to look at it).
void SaveGrab(const QPixmap& APixmap, const QString& AName) {
    // When the variable is unset or empty, nothing is written, so ordinary runs leave no files
    // behind.
    const QString folder = qEnvironmentVariable("KV_GRAB_DIR");
    if (!folder.isEmpty())
        APixmap.save(folder + QLatin1Char('/') + AName);
}

} // namespace

class SmallWindowsTest : public TMainWindowTest {
protected:
    // The help window is closed before the base teardown, since a help button pressed in a test
    // leaves it open.
    void TearDown() override {
        CloseHelpWindow();
        TMainWindowTest::TearDown();
    }
    // Destroys every object already scheduled with deleteLater, so a window closed a moment ago is
    // really gone before the test counts or reopens windows.
    void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST(SplashTest, ShowsVersionAndRightsOnItsPictureAndClosesOnTheThirdTick) {
    const TVersionInfo& version = AppVersionInfo();
    TfrmLogo splash;
    EXPECT_EQ(splash.size(), QSize(400, 250));
    EXPECT_EQ(Find<QLabel>(splash, "VersionInfo_Label")->text(),
              QStringLiteral("Версия 1.0.4 Betha"));
    EXPECT_EQ(Find<QLabel>(splash, "VersionInfo_Label")->pos(), QPoint(229, 120));
    EXPECT_EQ(Find<QLabel>(splash, "Copyright_Label")->text(), version.viCopyright);
    EXPECT_EQ(Find<QLabel>(splash, "Copyright_Label")->pos(), QPoint(35, 224));
    const auto* picture = splash.findChild<QLabel*>(QStringLiteral("Logo_Image"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(400, 250));
    // The timer ticks once a second but stays idle until the splash is shown.
    EXPECT_EQ(Find<QTimer>(splash, "LogoTimer")->interval(), 1000);
    EXPECT_FALSE(Find<QTimer>(splash, "LogoTimer")->isActive());

    splash.show();
    EXPECT_TRUE(Find<QTimer>(splash, "LogoTimer")->isActive());
    EXPECT_EQ(splash.TimerCounter(), 0);
    const QPixmap grab = splash.grab();
    SaveGrab(grab, QStringLiteral("splash.png"));
    EXPECT_EQ(grab.size(), QSize(400, 250));
    // The mark sits at the left of the picture, the white field around it.
    EXPECT_EQ(grab.toImage().pixelColor(5, 5), QColor(Qt::white));
    EXPECT_LT(grab.toImage().pixelColor(116, 178).lightness(), 128);

    // Ticks are called directly rather than waited for: after two the splash is still visible, and
    // the third hides it with mrCancel and stops the timer.
    splash.LogoTimerTimer();
    splash.LogoTimerTimer();
    EXPECT_TRUE(splash.isVisible());
    splash.LogoTimerTimer();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), mrCancel);
    EXPECT_FALSE(Find<QTimer>(splash, "LogoTimer")->isActive());
}

TEST_F(SmallWindowsTest, StartShowsTheSplashWhileOptionLogoIsOn) {
    Main();
    // With the option on, FormShow runs the splash as a modal window; the answer ticks it three
    // times so it closes itself, and shown proves it opened exactly once.
    Logo = true;
    int shown = 0;
    AnswerModal<TfrmLogo>([&](TfrmLogo* ASplash) {
        ++shown;
        for (int tick = 0; tick < 3; ++tick)
            ASplash->LogoTimerTimer();
    });
    Main().FormShow();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Main().StatusPanelText(0), QStringLiteral("Для получения справки нажмите F1"));
}

TEST_F(SmallWindowsTest, AboutBoxShowsTheVersionRecordAndItsLinks) {
    TVersionInfo version = AppVersionInfo();
    // Every field gets a value unlike the defaults, so "2.7.11 RC" shows the label is built as
    // major.minor.build followed by the build description.
    version.viMajorVersion = 2;
    version.viMinorVersion = 7;
    version.viBuildVersion = 11;
    version.viBuildDescription = QStringLiteral("RC");
    version.viUrl = QStringLiteral("https://example.org/kv");
    version.viCopyright = QStringLiteral("© Авторы");

    // Each pass builds a new box, so the debug label's visibility follows viDebug alone: hidden
    // for false, shown in bold red for true.
    for (bool debug : {false, true}) {
        version.viDebug = debug;
        TfrmAbout about;
        about.SetVersionInfo(version);
        about.show();
        EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
        EXPECT_EQ(about.size(), QSize(450, 200));
        EXPECT_EQ(Find<QLabel>(about, "AboutProjectVersionLabel")->text(),
                  QStringLiteral("Версия 2.7.11 RC"));
        EXPECT_EQ(Find<QLabel>(about, "AboutProjectBuildNumLabel")->text(),
                  QStringLiteral("Сборка #") + TfrmAbout::BuildStamp());
        // The build number label shows a stamp of exactly eight characters after "Сборка #".
        EXPECT_EQ(TfrmAbout::BuildStamp().size(), 8);
        // This text is not among the fields set on the record above.
        EXPECT_EQ(Find<QLabel>(about, "AboutDBVersionLabel")->text(),
                  QStringLiteral("Поддерживаемая версия БД 1.2.3"));
        EXPECT_EQ(Find<TKVLinkLabel>(about, "AboutUrlLabel")->text(), version.viUrl);
        EXPECT_EQ(Find<TKVLinkLabel>(about, "AboutUrlLabel")->toolTip(),
                  QStringLiteral("Посетить сайт"));
        EXPECT_EQ(Find<QLabel>(about, "AboutCopyrightLabel")->text(), version.viCopyright);
        EXPECT_EQ(Find<QLabel>(about, "AboutProjectDebugLabel")->isVisible(), debug);
        if (debug) {
            EXPECT_EQ(Find<QLabel>(about, "AboutProjectDebugLabel")->text(),
                      QStringLiteral("Отладочная сборка!"));
            EXPECT_EQ(Find<QLabel>(about, "AboutProjectDebugLabel")
                          ->palette()
                          .color(QPalette::WindowText),
                      QColor(Qt::red));
            EXPECT_TRUE(Find<QLabel>(about, "AboutProjectDebugLabel")->font().bold());
            const QPixmap grab = about.grab();
            SaveGrab(grab, QStringLiteral("about.png"));
            EXPECT_EQ(grab.size(), QSize(450, 200));
        }
        about.close();
    }

    // A fresh box for the buttons, after the loop's boxes were closed.
    TfrmAbout about;
    about.SetVersionInfo(version);
    about.show();
    Find<QPushButton>(about, "VersionHelp_Btn")->click();
    EXPECT_EQ(HelpTopicShown(), QStringLiteral("Version"));
    // The recorder must exist before the click, so the link's address is caught here instead of
    // opened.
    TUrlRecorder urls;
    QTest::mouseClick(Find<TKVLinkLabel>(about, "AboutUrlLabel"), Qt::LeftButton);
    EXPECT_EQ(urls.Urls, QStringList{QStringLiteral("https://example.org/kv")});
    // Escape rejects the box, which reports mrCancel.
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_EQ(about.result(), mrCancel);
}

TEST_F(SmallWindowsTest, AboutCommandOpensOneBoxWithTheMainWindowsVersionRecord) {
    TVersionInfo version = Main().VersionInfo();
    version.viDebug = true;
    Main().SetVersionInfo(version);
    int opened = 0;
    // The answer runs while the box is modal; pressing the command again inside it must leave
    // AboutDlg pointing at the same box, and after reject the main window clears AboutDlg to null.
    AnswerModal<TfrmAbout>([&](TfrmAbout* AAbout) {
        ++opened;
        EXPECT_TRUE(Find<QLabel>(AAbout, "AboutProjectDebugLabel")->isVisible());
        // A second press while the box is open opens no second box.
        MainAction("mmiHelp_About")->trigger();
        EXPECT_EQ(AboutDlg(), AAbout);
        AAbout->reject();
    });
    ASSERT_TRUE(MainAction("mmiHelp_About")->isEnabled());
    MainAction("mmiHelp_About")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(AboutDlg(), nullptr);
}

TEST_F(SmallWindowsTest, NewsWindowShowsTheLatestItemOrItsOwnTexts) {
    Main().show();
    // With no news loaded, the window shows its own placeholder title and text, an empty date and
    // a disabled next link, and LastNewsId stays 0.
    Main().OpenNewsDlg();
    auto news = Main().FindMDIChildren<TfrmNews>();
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0]->windowTitle(), QStringLiteral("Новости"));
    EXPECT_EQ(Find<QLabel>(news[0], "NewsTitle_Label")->text(), QStringLiteral("Новостей нет"));
    EXPECT_EQ(Find<QLabel>(news[0], "NewsText_Label")->text(),
              QStringLiteral("Новости с сайта программы не загружены."));
    EXPECT_EQ(Find<QLabel>(news[0], "NewsDate_Label")->text(), QString());
    EXPECT_FALSE(Find<TKVLinkLabel>(news[0], "NewsNext_Label")->isEnabled());
    EXPECT_EQ(LastNewsId, 0);
    Find<QAction>(news[0], "pmiHelpContext")->trigger();
    EXPECT_EQ(HelpTopicShown(), QStringLiteral("News"));

    // A second command brings the open window to the front.
    Main().OpenNewsDlg();
    EXPECT_EQ(Main().FindMDIChildren<TfrmNews>().size(), 1u);

    // The news file of the site, here a local file.
    QFile file(FProgramDir.filePath(QStringLiteral("news.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[NS0]\nToken=3\nTitle=Старая\nText=Раньше\nDate=01.02.2024\n"
               "[NS1]\nToken=9\nTitle=Версия 1.0.4\nText=Вышла новая версия.\nDate=15.03.2024\n"
               "[NS2]\nToken=5\nTitle=Средняя\nText=Между\nDate=01.03.2024\n");
    file.close();
    ICEnable = true;
    dmMain->SetNewsUrl(QUrl::fromLocalFile(file.fileName()).toString());
    ASSERT_TRUE(dmMain->LoadNewsInfo(false));

    // The open window is closed and its deletion run before reopening, so the reopened window is a
    // new one that reads the loaded news rather than the old one brought forward.
    news[0]->CloseWindow();
    Settle();
    Main().OpenNewsDlg();
    news = Main().FindMDIChildren<TfrmNews>();
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(Find<QLabel>(news[0], "NewsTitle_Label")->text(), QStringLiteral("Версия 1.0.4"));
    EXPECT_EQ(Find<QLabel>(news[0], "NewsText_Label")->text(),
              QStringLiteral("Вышла новая версия."));
    EXPECT_EQ(Find<QLabel>(news[0], "NewsDate_Label")->text(), QStringLiteral("15.03.2024"));
    // Showing the item stores its token both in LastNewsId and as the data module's last shown
    // token.
    EXPECT_EQ(LastNewsId, 9);
    EXPECT_EQ(dmMain->LastShowNewsToken(), 9);
}

TEST_F(SmallWindowsTest, DebugCommandKeepsOneEmptyConsoleThatClosingAllLeavesOpen) {
    Main().show();
    ASSERT_TRUE(MainAction("mmiDebug")->isEnabled());
    MainAction("mmiDebug")->trigger();
    auto consoles = Main().FindMDIChildren<T_frmDebug>();
    ASSERT_EQ(consoles.size(), 1u);
    T_frmDebug* console = consoles[0];
    EXPECT_EQ(console->windowTitle(), QStringLiteral("Debug"));
    EXPECT_TRUE(console->DebugMemo()->isReadOnly());
    EXPECT_TRUE(console->DebugMemo()->toPlainText().isEmpty());
    EXPECT_GE(console->minimumWidth(), 300);

    // Another window in front, then the command again: the same console comes to the front.
    OpenChild<TTestChild>(ckListWindow, QStringLiteral("Список"));
    MainAction("mmiDebug")->trigger();
    EXPECT_EQ(Main().FindMDIChildren<T_frmDebug>().size(), 1u);
    EXPECT_EQ(Main().MDIArea()->activeSubWindow(), console->SubWindow());

    // The guarded pointer turns null if the console is deleted, which is how the test sees that
    // closing all windows spared it.
    QPointer<T_frmDebug> kept = console;
    Main().OpenNewsDlg();
    Main().CloseAllWindow();
    Settle();
    EXPECT_FALSE(kept.isNull());
    EXPECT_EQ(Main().FindMDIChildren<TfrmNews>().size(), 1u);
    // Two children are left, the console and the news window, so the list window is the only one
    // CloseAllWindow closed.
    EXPECT_EQ(Main().MDIChildCount(), 2);
}

#include "SmallWindowsTest.moc"
