/*
 * Builds and runs the program's main window: a menu bar, a tool bar and a status bar around a
 * workspace of child windows, with the data module created and owned here. The constructor makes
 * the data module first, because every menu and tool-bar icon comes from its image list. It then
 * builds the menus, the tool bar and the status bar, sizes the window and starts in the
 * disconnected state. Connecting calls MainFormInit and disconnecting calls MainFormUnInit; these
 * switch whole menus, the tool bar and the status panels between the two states. Child windows are
 * listed in FMDIChildren and get one tagged entry in each window menu, added, checked, renamed and
 * removed by the registry methods. The progress methods swap the tip panel for the progress bar,
 * and Terminate and closeEvent close the windows and disconnect the database before the program
 * quits.
 */
#include "shell/ufrmMain.h"

#include "core/KVCommon.h"
#include "core/udmMain.h"
#include "platform/sys/Descriptors.h"
#include "resources/KVResources.h"
#include "shell/KVCard.h"
#include "shell/KVOpeners.h"
#include "shell/KVStoppableLoad.h"
#include "shell/KVTermination.h"
#include "shell/KVWidgets.h"
#include "shell/frmAbout.h"
#include "shell/frmConnect.h"
#include "shell/frmDBInfo.h"
#include "shell/frmDebug.h"
#include "shell/frmHelp.h"
#include "shell/frmIconDescEdit.h"
#include "shell/frmLogo.h"
#include "shell/frmNews.h"
#include "shell/frmOpenDataMode.h"
#include "shell/frmOptions.h"
#include "shell/frmPluginList.h"
#include "shell/frmTDBAConnect.h"
#include "shell/frmTutorial.h"
#include "shell/frmUserListEdit.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

// The main window reached from elsewhere in the program; the constructor sets it and the
// destructor clears it only while it still points at this window.
TfrmMain* frmMain = nullptr;

// File names of the companion programs, joined to the program folder; the constructor shows and
// enables each Tools item only when its file exists there.
const QString TfrmMain::ImportToolFileName = QStringLiteral("kv-import");
const QString TfrmMain::DBExportToolFileName = QStringLiteral("kv-dbexport");

namespace {

// Interval of the tip timer.
constexpr int kStatusHintIntervalMs = 20000;
// Height of the tool bar's buttons.
constexpr int kToolButtonHeight = 36;
// Widths of the status bar's panels 0 to 4; panel 5 takes the rest.
constexpr int kPanelWidths[] = {480, 480, 160, 100, 80};
// How long the window flashes for a visual confirmation.
constexpr int kAlertMs = 1000;

// A text panel of the status bar: a text wider than the panel is cut with an ellipsis and shown
// whole as the panel's tool tip, so a long file name or command tip never widens the window.
// The texts it must show whole (the rotating tips) set its least width, measured in the font it
// paints with: a fraction of a pixel short would cut them too.
class TKVStatusPanel : public QLabel {
public:
    using QLabel::QLabel;
    // At least ALeastWidth wide, and as wide as each of ATexts needs.
    void SetWholeTexts(const QStringList& ATexts, int ALeastWidth) {
        // The texts are kept and measured again each time minimumSizeHint is asked, so a change of
        // font is followed.
        FWholeTexts = ATexts;
        FLeastWidth = ALeastWidth;
        // Tells the layout the size hints changed, so the status bar recomputes the panel's width
        // now and not on the next resize.
        updateGeometry();
    }
    // Width is the largest of the set minimum, the least width and each text's advance rounded up
    // plus both margins and frames plus one pixel. For example, a tip 300.4 px wide with margin 0
    // and frame width 1 needs 301 + 2 + 1 = 304, and with a least width of 480 the hint is 480.
    QSize minimumSizeHint() const override {
        int width = std::max(minimumWidth(), FLeastWidth);
        const QFontMetricsF metrics(font());
        for (const QString& text : FWholeTexts)
            width = std::max(width, static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) +
                                        2 * (margin() + frameWidth()) + 1);
        // Only the width is changed; the height stays what the label itself asks for.
        return QSize(width, QLabel::minimumSizeHint().height());
    }
    // The preferred size is never below the minimum, so the layout never offers the panel less
    // room than the whole texts need.
    QSize sizeHint() const override { return QLabel::sizeHint().expandedTo(minimumSizeHint()); }

private:
    // The texts that must never be cut; empty for every panel but the tip panel.
    QStringList FWholeTexts;
    // Least width in pixels, 0 when SetWholeTexts was never called.
    int FLeastWidth = 0;

protected:
    // Draws the frame, then the text cut to the contents area less the margins, instead of letting
    // QLabel paint the uncut text.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        // A negative width (a panel squeezed below its margins) is taken as 0, which elides the
        // whole text.
        const QString shown =
            fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, area.width()));
        // The tool tip is set on each paint: empty while the text fits, the full text while it is
        // cut, so it always follows the current text and width.
        setToolTip(shown == text() ? QString() : text());
        style()->drawItemText(&painter, area,
                              QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), shown, foregroundRole());
    }
};

// The property that marks a registry entry of the window menus with its child.
const char* const kRegistryTag = "kvRegistryTag";

// A child's address as an integer; it is only compared with the tags of menu entries and never
// turned back into a pointer.
quintptr TagOf(const TKVMDIChild* AForm) {
    return reinterpret_cast<quintptr>(AForm);
}

// The child a registry entry stands for; 0 for the fixed items.
quintptr TagOfAction(const QAction* AAction) {
    // Fixed items and separators carry no property and give 0, which matches no child because a
    // child's address is never null.
    const QVariant tag = AAction->property(kRegistryTag);
    return tag.isValid() ? tag.value<quintptr>() : 0;
}

// A caption as a menu item shows it: an '&' of the caption stays an '&'.
QString MenuText(const QString& ACaption) {
    QString text = ACaption;
    // For example, the caption "A&B" becomes "A&&B", which the menu shows as "A&B" with no
    // mnemonic on B.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The views the workspace's double click offers: of the lists of the reference books, the
// stock, the projects and the notes, those whose windows the program has. Each opens through
// its command (OpenDataMode).
TKVOpenDataModeTypes WorkspaceViews() {
    // Each view paired with the list window it opens; a view is offered only when that window has
    // an opener.
    static const std::pair<TKVOpenDataModeType, TKVBookWindow> kViews[] = {
        {odmtClassRB, bwClasses},
        {odmtMakerRB, bwMakers},
        {odmtCaseRB, bwCases},
        {odmtUnitRB, bwUnits},
        {odmtElementAvailRB, bwElementAvail},
        {odmtStorageRB, bwStorages},
        {odmtSupplierRB, bwSuppliers},
        {odmtProjectRBInProgress, bwProjectsInProgress},
        {odmtProjectRBArhive, bwProjectsArchive},
        {odmtNote, bwNotes}};
    // A bit set with the bit whose number is the view's enum value; 0 means no view can be
    // offered.
    TKVOpenDataModeTypes views = 0;
    // The bits are collected by checking each pair against BookWindowOpener, so a window the
    // program lacks leaves its bit clear.
    for (const auto& [view, window] : kViews)
        if (BookWindowOpener(window))
            views |= TKVOpenDataModeTypes(1) << view;
    return views;
}

// Opens the editor of a user list of the program's folder (the icon-description editor when
// AIconsListIndex names icons); after a save the data module reads that list again.
void EditUserList(const QString& AFileName, quint32 AIconsListIndex, QStringList TdmMain::*AList) {
    // A non-zero index selects the icon-description editor for that list; 0 selects the plain list
    // editor.
    const int result = AIconsListIndex != 0 ? ShowIconDescEditDlg(AFileName, AIconsListIndex)
                                            : ShowUserListEditDlg(AFileName);
    // Only a saved edit reloads the list, and only while the data module exists; the member
    // pointer picks which of the module's lists is replaced.
    if (result == mrOk && dmMain)
        dmMain->*AList = TdmMain::ReadUserListFile(dmMain->AppFolder() + AFileName);
}

} // namespace

// ------------------------------------------------------------------------------ life cycle

TfrmMain::TfrmMain(const QString& AProgramFolder, QWidget* AParent)
    : QMainWindow(AParent), FVersionInfo(AppVersionInfo()) {
    // Set before anything else is built; the destructor clears it again.
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    // The title is the project name from the version info read in the initializer list.
    setWindowTitle(FVersionInfo.viProjectName);

    // The data module reads the settings and hands the saved window state over through the
    // link while it is made.
    SetKVMainWindowLink(this);
    // Owned here and reset in the destructor; it must exist before CreateMenus, because NewAction
    // and NewToolButton take their icons from its image list.
    FDataModule = std::make_unique<TdmMain>(AProgramFolder);

    FMDIArea = new QMdiArea(this);
    FMDIArea->setObjectName(QStringLiteral("MDIArea"));
    FMDIArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMDIArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The empty workspace takes the palette's dark brush.
    FMDIArea->setBackground(palette().brush(QPalette::Dark));
    // A window keeps the state the user gave it: activating another window neither restores a
    // maximized one nor maximizes the one activated (a card of a fixed size cannot fill the
    // workspace). Which windows open maximized, TKVMDIChild::ShowMDIChild says.
    FMDIArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // The viewport's events pass through eventFilter, where a double click on the empty workspace
    // opens the view chooser.
    FMDIArea->viewport()->installEventFilter(this);
    // A window opened on a long path or name shows its beginning.
    ShowTextBeginningsWhenShown(this);

    // Menus come first: CreateToolBar hands the window button FWindowsPopupMenu, which CreateMenus
    // makes, and copies commands that the menus also hold.
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();

    // The tool bar is a plain widget above the workspace, not a QMainWindow tool bar, so
    // MainFormInit and MainFormUnInit can show and hide it as one panel.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FMainToolBar_Panel);
    // Stretch 1 gives the workspace all the height the tool bar does not take.
    layout->addWidget(FMDIArea, 1);
    setCentralWidget(central);

    // Size: the saved one, at least 870 × 600 (or what the tool bar and the status bar need)
    // and at most the screen, centred.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();
    const QSize smallest = SmallestAppWinSize();
    // The minimum never exceeds the screen, otherwise the window could not fit on it.
    setMinimumSize(smallest.boundedTo(screen.size()));
    // For example, a saved 800 × 500, a smallest size of 870 × 600 and a screen of 1920 × 1040 at
    // 0,0 give 870 × 600 at 960 − 435 = 525, 520 − 300 = 220.
    const QRect place = AppWinGeometry(FAppWinWidth, FAppWinHeight, screen, smallest);
    resize(place.size());
    move(place.topLeft());

    // The Debug item exists in every build but is shown only in debug mode.
    Action("mmiDebug")->setVisible(DebugMode);
    for (const auto& [name, file] : {std::pair{"mmiImportTool", ImportToolFileName},
                                     {"mmiDBExportTool", DBExportToolFileName}}) {
        // A missing companion program leaves its item hidden and disabled.
        const bool present = QFileInfo::exists(dmMain->AppFolder() + file);
        SetActionState(name, present, present);
    }

    // Rotates the tip in the first status panel every 20 seconds through NextDefaultStatusHint.
    FStatusBar_Timer = new QTimer(this);
    FStatusBar_Timer->setObjectName(QStringLiteral("StatusBar_Timer"));
    FStatusBar_Timer->setInterval(kStatusHintIntervalMs);
    connect(FStatusBar_Timer, &QTimer::timeout, this, &TfrmMain::StatusBar_TimerTimer);
    FStatusBar_Timer->start();

    // Puts menus, tool bar and status panels into the disconnected state; it must run after
    // CreateMenus, CreateToolBar and CreateStatusBar, whose actions and panels it changes.
    MainFormUnInit();
}

// The order matters: the data module is told it is closing, the children are deleted, the database
// is disconnected and only then is the data module destroyed.
TfrmMain::~TfrmMain() {
    // The children go while the window and the data module are whole.
    if (dmMain)
        dmMain->SetClosing();
    // The sub-windows are deleted at once, not closed, so no child can refuse or ask a question
    // while the program ends.
    for (QMdiSubWindow* sub : FMDIArea->subWindowList())
        delete sub;
    if (dmMain && dmMain->DBConnected()) {
        int error = 0;
        // The error code is received but not reported here.
        dmMain->DataBaseDisconnect(error);
    }
    // The data module saves the options, reading this window's state.
    FDataModule.reset();
    // The global link and pointer are cleared only if they still point at this window, so they
    // never dangle after it is gone.
    if (KVMainWindowLink() == this)
        SetKVMainWindowLink(nullptr);
    if (frmMain == this)
        frmMain = nullptr;
}

// Returns the larger of the minimum size constants and the width the tool bar panel or the status
// bar's panels need; the height is always MinAppWinHeight.
QSize TfrmMain::SmallestAppWinSize() const {
    // The tool bar shows every button and the status bar every panel whole, also while the
    // tool bar is hidden (no database), so connecting never widens the window.
    const_cast<TfrmMain*>(this)->ensurePolished();
    const int content =
        std::max(FMainToolBar_Panel->sizeHint().width(), statusBar()->minimumSizeHint().width());
    return QSize(std::max(MinAppWinWidth, content), MinAppWinHeight);
}

// Clamps each side between the smallest size and the screen, then centres the rectangle on the
// screen. If the smallest size exceeds the screen, the screen wins: a smallest width of 1200 on a
// 1024-wide screen gives 1024.
QRect TfrmMain::AppWinGeometry(int AAppWinWidth, int AAppWinHeight, const QRect& AScreen,
                               const QSize& ASmallest) {
    const int width = std::min(std::max(AAppWinWidth, ASmallest.width()), AScreen.width());
    const int height = std::min(std::max(AAppWinHeight, ASmallest.height()), AScreen.height());
    return QRect(AScreen.x() + AScreen.width() / 2 - width / 2,
                 AScreen.y() + AScreen.height() / 2 - height / 2, width, height);
}

// Called through the main window link while the data module is being made, before the constructor
// reads these values to size the window.
void TfrmMain::SetAppWinSizeInfo(bool AAppWinMaximize, int AAppWinWidth, int AAppWinHeight) {
    FAppWinMaximize = AAppWinMaximize;
    FAppWinWidth = AAppWinWidth;
    FAppWinHeight = AAppWinHeight;
}

// The current state, read by the data module when it saves the options.
bool TfrmMain::AppWinMaximized() const {
    return isMaximized();
}

// Before the window has ever been shown normalGeometry is invalid, and the current size is used
// instead.
QSize TfrmMain::AppWinNormalSize() {
    return normalGeometry().isValid() ? normalGeometry().size() : size();
}

// Runs on every show, including a restore from the minimized state; the size check below repeats
// each time, FormShow only once.
void TfrmMain::showEvent(QShowEvent* AEvent) {
    QMainWindow::showEvent(AEvent);
    // Polished and laid out, the tool bar and the status bar may need more than they seemed
    // to: the window grows about its centre, within the screen.
    if (!isMaximized() && !isFullScreen()) {
        // Without a screen the window's own geometry stands in, so the bounding below cannot
        // shrink it to nothing.
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : geometry();
        const QSize smallest = SmallestAppWinSize().boundedTo(screen.size());
        // The window is only ever grown here: nothing changes unless the smallest size now exceeds
        // the current minimum.
        if (smallest.width() > minimumWidth() || smallest.height() > minimumHeight()) {
            const QRect place = AppWinGeometry(width(), height(), screen, smallest);
            setMinimumSize(smallest);
            if (place.size() != size())
                setGeometry(place);
        }
    }
    // FormShow is scheduled once for the window's life; later shows return here.
    if (FFormShown)
        return;
    FFormShown = true;
    // After the window is on the screen: the steps may open modal dialogs.
    QTimer::singleShot(0, this, &TfrmMain::FormShow);
}

// The start-up steps in order: maximize if saved so, the logo, the first tip, the news of this
// version, the warning of a test build, the automatic connect, then the news brought back to the
// front.
void TfrmMain::FormShow() {
    // Set again so a direct call also blocks a later showEvent from scheduling FormShow.
    FFormShown = true;
    if (FAppWinMaximize)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (Logo)
        ShowLogoDlg(dmMain->LogoText());
    NextDefaultStatusHint();
    SetDefaultStatus();
    // Whether help was already visible is taken first, so the next step is known to have opened
    // the news only when the help window became visible during it.
    const bool helpShown = HelpWindow() && HelpWindow()->isVisible();
    dmMain->ShowWhatsNewInThisVer();
    // The news page is read first: what the start opens after it (the connect dialog, the
    // main window taking the focus back from it) leaves it in front.
    const QPointer<QWidget> news =
        !helpShown && HelpWindow() && HelpWindow()->isVisible() ? HelpWindow() : nullptr;
    // Shown in debug builds of the version info: the build is meant for testing.
    if (FVersionInfo.viDebug)
        ShowMessageDlg(tr("Внимание!\n"
                          "Эта сборка программы предназначена для тестирования и может работать "
                          "неправильно. \n"
                          "Если Вы не планируете тестирование определенного функционала, "
                          "содержащегося в этой сборке, \n"
                          "Вам лучше отказаться от ее использования!"),
                       mdkWarning, mdbOK, 0);
    // With automatic login the connect dialog opens at once, as if the user had chosen Connect.
    if (AutoLogin)
        ConnectDB();
    // The QPointer is null if the news window was destroyed in the meantime, so a closed news page
    // is not raised.
    if (news && news->isVisible()) {
        news->raise();
        news->activateWindow();
    }
}

// Returns the rotating tip of number 0 to 9; any other number gives an empty string.
QString TfrmMain::DefaultStatusHint(int ANumber) {
    switch (ANumber) {
    case 0:
        return tr("Для получения справки нажмите F1");
    case 1:
        return tr("Для подключения к базе нажмите Ctrl+Alt+C");
    case 2:
        return tr("Чтобы открыть справочник классов элементов нажмите F4");
    case 3:
        return tr("Чтобы открыть справочник элементов в наличии нажмите F9");
    case 4:
        return tr("Для построения отчета нажмите Ctrl+Alt+R");
    case 5:
        return tr("Изменить настройки программы можно нажав Alt+O");
    case 6:
        // The "c" of "поиcка" is Latin, as the tip has always read.
        return tr("Для поиcка типа элемента по параметрам нажмите Ctrl+F3");
    case 7:
        return tr("Тип элемента, элемент в наличии и проект можно добавить в избранное для "
                  "быстрого доступа");
    case 8:
        return tr("Для просмотра последних новостей по программе нажмите Ctrl+F1");
    case 9:
        return tr("Свежие обновления данных можно скачать на сайте");
    default:
        return QString();
    }
}

// A hovered command's tip takes precedence; with none, the current rotating tip is shown.
void TfrmMain::SetDefaultStatus() {
    static_cast<QLabel*>(FStatusPanels[0])
        ->setText(FCommandStatusTip.isEmpty() ? FCurrDefaultStatusString : FCommandStatusTip);
    // Repainted at once so a tip set while the thread is busy is shown without waiting for the
    // event loop.
    statusBar()->repaint();
}

// Shows the tip of the counter's number and moves the counter on; after the last number the
// remainder wraps it to 0.
void TfrmMain::NextDefaultStatusHint() {
    FCurrDefaultStatusString = DefaultStatusHint(FCurrDefaultStatusStringCounter);
    FCurrDefaultStatusStringCounter =
        static_cast<quint8>((FCurrDefaultStatusStringCounter + 1) % DefaultStatusHintCount);
    SetDefaultStatus();
}

void TfrmMain::StatusBar_TimerTimer() {
    NextDefaultStatusHint();
}

// Stops the program from any state, even with modal dialogs or a long load running; a second call
// does nothing.
void TfrmMain::Terminate() {
    if (FTerminating)
        return;
    FTerminating = true;
    // The boxes and dialogs open are cancelled, and none opens any more: neither what their
    // callers show next nor what the closing windows would.
    BeginProgramEnd();
    // A running stoppable load is asked to stop; the timer below waits for it to end.
    if (TKVStoppableLoad* load = TKVStoppableLoad::Current())
        load->Stop();
    // Once only the event loop of the program runs, the window closes; a dialog that is still
    // open refused its cancel (its job winding down) and is cancelled again.
    auto* step = new QTimer(this);
    step->setInterval(20);
    connect(step, &QTimer::timeout, this, [this, step] {
        // A modal window still open is cancelled again on each tick until none is left.
        if (QApplication::activeModalWidget()) {
            CancelModalWindows();
            return;
        }
        // A load still current or a nested event loop (loop level above 1, as a modal dialog's
        // exec) means the stack has not unwound yet: closing now would pull the window from under
        // running code.
        if (TKVStoppableLoad::Current() || QThread::currentThread()->loopLevel() > 1)
            return;
        step->stop();
        // With FTerminating set, closeEvent skips its question and disconnects without asking.
        close();
        QCoreApplication::quit();
    });
    step->start();
}

// With no database connected the window closes without a question; connected, the user must
// confirm unless Terminate is running.
void TfrmMain::closeEvent(QCloseEvent* AEvent) {
    if (dmMain && dmMain->DBConnected()) {
        if (!FTerminating && ShowMessageDlg(tr("Выйти из программы?"), mdkConfirmation,
                                            mdbYes | mdbNo, 0) != mrYes) {
            // Ignoring the event keeps the window and the connection as they were.
            AEvent->ignore();
            return;
        }
        // The windows save their layouts as they close: a file that fails is told once.
        dmMain->SetClosing();
        // The children close before the disconnect so their data is released while the database is
        // still open.
        CloseAllWindow();
        int error = 0;
        dmMain->DataBaseDisconnect(error);
    }
    AEvent->accept();
}

// The event is not consumed: after opening the chooser, the base class still receives it.
bool TfrmMain::eventFilter(QObject* AObject, QEvent* AEvent) {
    // A double click on the empty workspace offers the views to open.
    if (AObject == FMDIArea->viewport() && AEvent->type() == QEvent::MouseButtonDblClick)
        OpenDataMode();
    return QMainWindow::eventFilter(AObject, AEvent);
}

// --------------------------------------------------------------------------- menus, tool bar

QMenu* TfrmMain::NewMenu(const char* AName, const QString& ACaption, QWidget* AParent) {
    auto* menu = new QMenu(ACaption, AParent);
    menu->setObjectName(QLatin1String(AName));
    return menu;
}

// Every action is parented to the main window whatever menu shows it, so Action finds it by name;
// -1 means no icon and a null menu leaves the action unplaced.
QAction* TfrmMain::NewAction(QMenu* AMenu, const char* AName, const QString& ACaption,
                             const QKeySequence& AShortcut, int AImage) {
    auto* action = new QAction(ACaption, this);
    action->setObjectName(QLatin1String(AName));
    if (!AShortcut.isEmpty())
        action->setShortcut(AShortcut);
    if (AImage >= 0)
        action->setIcon(dmMain->MainToolImgList.Icon(AImage));
    if (AMenu)
        AMenu->addAction(action);
    return action;
}

// findChild searches all descendants and returns the first action of the name, or null; the menu
// and pop-up copies therefore use distinct mmi and pmi names.
QAction* TfrmMain::Action(const char* AName) const {
    return findChild<QAction*>(QLatin1String(AName));
}

// An unknown name changes nothing.
void TfrmMain::SetActionState(const char* AName, bool AVisible, bool AEnabled) {
    if (QAction* action = Action(AName)) {
        action->setVisible(AVisible);
        action->setEnabled(AEnabled);
    }
}

// Visibility is set only on the menu's own entry, while enabling is set on each item and,
// recursively, on submenus; separators are left alone.
void TfrmMain::SetMenuState(QMenu* AMenu, bool AVisible, bool AEnabled) {
    AMenu->menuAction()->setVisible(AVisible);
    AMenu->menuAction()->setEnabled(AEnabled);
    for (QAction* action : AMenu->actions()) {
        if (action->isSeparator())
            continue;
        action->setEnabled(AEnabled);
        if (action->menu())
            SetMenuState(action->menu(), AVisible, AEnabled);
    }
}

// Builds the menu bar. The search commands and several data commands exist twice: once here with
// shortcuts and once in tool bar pop-ups without, so each key is bound to one action only.
void TfrmMain::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mMenu"));

    // Database
    QMenu* db = NewMenu("mmiDB", tr("&База данных"), bar);
    // The last argument of each NewAction is the icon's index in the image list.
    connect(NewAction(db, "mmiDB_Connect", tr("&Подключится..."),
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), 2),
            &QAction::triggered, this, &TfrmMain::ConnectDB);
    connect(NewAction(db, "mmiDB_Disconnect", tr("&Отключится"),
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), 3),
            &QAction::triggered, this, &TfrmMain::DisconnectDB);
    connect(NewAction(db, "mmiDB_Info", tr("&Информация о БД..."), QKeySequence(), 1),
            &QAction::triggered, this, &TfrmMain::OpenDBInfo);
    db->addSeparator();
    // Exit closes the window, so it goes through closeEvent and its confirmation.
    connect(NewAction(db, "mmiExit", tr("В&ыход"), QKeySequence(Qt::ALT | Qt::Key_F4)),
            &QAction::triggered, this, &QWidget::close);
    bar->addMenu(db);

    // Reference books
    FRBMenu = NewMenu("mmiRB", tr("&Справочники"), bar);
    connect(NewAction(FRBMenu, "mmiRB_Class", tr("&Классы элементов"), Qt::Key_F4, 6),
            &QAction::triggered, this, &TfrmMain::OpenReferenceBook_Classes);
    connect(NewAction(FRBMenu, "mmiRB_Maker", tr("&Производители"), Qt::Key_F5, 7),
            &QAction::triggered, this, &TfrmMain::OpenReferenceBook_Makers);
    connect(NewAction(FRBMenu, "mmiRB_Case", tr("К&орпуса"), Qt::Key_F6, 8), &QAction::triggered,
            this, &TfrmMain::OpenReferenceBook_Cases);
    connect(NewAction(FRBMenu, "mmiRB_Unit", tr("&Единицы измерения"), Qt::Key_F7, 9),
            &QAction::triggered, this, &TfrmMain::OpenReferenceBook_Units);
    FRBMenu->addSeparator();
    connect(NewAction(FRBMenu, "mmiRB_Storage", tr("&Места хранения"), Qt::Key_F8, 12),
            &QAction::triggered, this, &TfrmMain::OpenReferenceBook_Storages);
    connect(NewAction(FRBMenu, "mmiRB_ElementAvail", tr("&Наличие элементов"), Qt::Key_F9, 17),
            &QAction::triggered, this, &TfrmMain::OpenReferenceBook_ElementAvail);
    connect(NewAction(FRBMenu, "mmiRB_Supplier", tr("П&оставщики"), Qt::Key_F10, 18),
            &QAction::triggered, this, &TfrmMain::OpenReferenceBook_Suppliers);
    // A submenu of the reference books, parented to it; SetMenuState reaches its items through the
    // parent's actions.
    QMenu* projects = NewMenu("mmiRB_Project", tr("П&роекты"), FRBMenu);
    projects->setIcon(dmMain->MainToolImgList.Icon(10));
    connect(
        NewAction(projects, "mmiRB_ProjectInProgress", tr("&Проекты в работе"), Qt::Key_F11, 20),
        &QAction::triggered, this, [this] { OpenReferenceBook_Projects(psdmInProgress); });
    connect(NewAction(projects, "mmiRB_ProjectArchive", tr("&Архив проектов"),
                      QKeySequence(Qt::SHIFT | Qt::Key_F11), 21),
            &QAction::triggered, this, [this] { OpenReferenceBook_Projects(psdmArchive); });
    FRBMenu->addMenu(projects);
    connect(
        NewAction(FRBMenu, "mmiRB_Note", tr("&Заметки"), QKeySequence(Qt::CTRL | Qt::Key_F2), 23),
        &QAction::triggered, this, &TfrmMain::OpenReferenceBook_Notes);
    bar->addMenu(FRBMenu);

    // Search: the find dialogs, the parametric, nominal and revision-date searches.
    FSearchMenu = NewMenu("mmiSearch", tr("&Поиск"), bar);
    // The mmi prefix and the shortcuts; the tool bar copy uses pmi and none.
    AddSearchCommands(FSearchMenu, "mmi", true);
    bar->addMenu(FSearchMenu);

    // Database contents and data exchange
    FDBDataMenu = NewMenu("mmiDBData", tr("&Данные БД"), bar);
    connect(NewAction(FDBDataMenu, "mmiImport", tr("&Импорт данных в БД"), QKeySequence(), 4),
            &QAction::triggered, this, &TfrmMain::OpenImportDlg);
    connect(NewAction(FDBDataMenu, "mmiExport", tr("&Экспорт данных из БД"), QKeySequence(), 5),
            &QAction::triggered, this, &TfrmMain::OpenExportDlg);
    connect(NewAction(FDBDataMenu, "mmiDeletePackage", tr("&Удалить пакет данных..."),
                      QKeySequence(), 70),
            &QAction::triggered, this, &TfrmMain::OpenDeletePackageDlg);
    FDBDataMenu->addSeparator();
    connect(NewAction(FDBDataMenu, "mmiImportPrice", tr("И&мпорт прайсов поставщика"),
                      QKeySequence(), 81),
            &QAction::triggered, this, &TfrmMain::OpenImportPriceDlg);
    FDBDataMenu->addSeparator();
    // Only this copy of Favourites carries Shift+F1; the pop-up copy has none.
    connect(NewAction(FDBDataMenu, "mmiFavorite", tr("И&збранное"),
                      QKeySequence(Qt::SHIFT | Qt::Key_F1), 45),
            &QAction::triggered, this, [] { TKVOpener<TShowFavoritesDlg>::Open(); });
    bar->addMenu(FDBDataMenu);

    // Configuration
    QMenu* config = NewMenu("mmiConfig", tr("&Конфигурация"), bar);
    connect(NewAction(config, "mmiConfig_Options", tr("&Настройки..."),
                      QKeySequence(Qt::ALT | Qt::Key_O), 0),
            &QAction::triggered, this, [] { ShowSetupDlg(); });
    config->addSeparator();
    QMenu* userLists = NewMenu("mmiUserLists", tr("&Пользовательские списки"), config);
    connect(NewAction(userLists, "mmiUL_ClassIconDesc", tr("Описания иконок классов")),
            &QAction::triggered, this, [] {
                // Each user list names its file in the program folder, the editor index (0 for a
                // plain list) and the data-module list reloaded after a save.
                EditUserList(QStringLiteral("classdesc.txt"), TfrmIconDescEdit::ClassIconsListIndex,
                             &TdmMain::ClassIconDesc);
            });
    connect(NewAction(userLists, "mmiUL_PinDesc", tr("Обозначения выводов")), &QAction::triggered,
            this, [] { EditUserList(QStringLiteral("pindesc.txt"), 0, &TdmMain::PinNameDesc); });
    connect(NewAction(userLists, "mmiUL_ProjectDesc", tr("Категории проектов")),
            &QAction::triggered, this, [] {
                EditUserList(QStringLiteral("projcatdesc.txt"), 0, &TdmMain::ProjectCategoryDesc);
            });
    connect(NewAction(userLists, "mmiUL_ProjectIconDesc", tr("Описания иконок проектов")),
            &QAction::triggered, this, [] {
                EditUserList(QStringLiteral("projdesc.txt"),
                             TfrmIconDescEdit::ProjectIconsListIndex, &TdmMain::ProjectIconDesc);
            });
    config->addMenu(userLists);
    // Kept hidden: they have no command.
    NewAction(config, "mmiConfig_Lang", tr("Выбор &языка..."))->setVisible(false);
    NewAction(config, "mmiSearchInWeb", tr("&Шаблоны поиска в Сети..."))->setVisible(false);
    NewAction(config, "mmiSysUpdate", tr("&Системные обновления данных..."))->setVisible(false);
    bar->addMenu(config);

    // Tools
    QMenu* tools = NewMenu("mmiTools", tr("&Инструменты"), bar);
    connect(NewAction(tools, "mmiReports", tr("&Отчеты..."),
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), 86),
            &QAction::triggered, this, [] { TKVOpener<TOpenReportList>::Open(); });
    connect(NewAction(tools, "mmiPlugins", tr("&Плагины..."), QKeySequence(), 91),
            &QAction::triggered, this, [] { ShowPluginListDlg(); });
    connect(NewAction(tools, "mmiDebug", tr("&Debug")), &QAction::triggered, this,
            &TfrmMain::mmiDebugClick);
    connect(NewAction(tools, "mmiImportTool", tr("Программа &импорта данных")), &QAction::triggered,
            this, [this] { RunCompanionProgram(ImportToolFileName); });
    connect(NewAction(tools, "mmiDBExportTool", tr("Программа &экспорта БД")), &QAction::triggered,
            this, [this] { RunCompanionProgram(DBExportToolFileName); });
    bar->addMenu(tools);

    // Window: the same fixed items in the menu and in the tool button's pop-up menu, followed
    // by one entry per child window.
    FWindowMenu = NewMenu("mmiWindow", tr("&Окно"), bar);
    // Parented to the main window; the tool bar's Window button shows it.
    FWindowsPopupMenu = NewMenu("Windows_PopupMenu", tr("Окно"), this);
    // Both menus get the same fixed items, connected to the same slots, and each ends with a
    // separator after which the child entries are appended.
    for (QMenu* menu : {FWindowMenu, FWindowsPopupMenu}) {
        const bool main = menu == FWindowMenu;
        // The menu-bar copy takes the mmi name, the pop-up copy the pmi name.
        const auto item = [&](const char* AMain, const char* APopup, const QString& ACaption,
                              int AImage) {
            QAction* action =
                NewAction(menu, main ? AMain : APopup, ACaption, QKeySequence(), AImage);
            // The fixed items of both menus are collected so SetWindowMenuFixedItemsEnabled
            // switches them together.
            FWindowFixedItems << action;
            return action;
        };
        connect(item("mmiCascadeWin", "pmiCascadeWin", tr("&Каскадом"), 48), &QAction::triggered,
                FMDIArea, &QMdiArea::cascadeSubWindows);
        connect(item("mmiTileHorWin", "pmiTileHorWin", tr("&Горизонтально"), 49),
                &QAction::triggered, this, [this] { TileMDIChildren(Qt::Horizontal); });
        connect(item("mmiTileVertWin", "pmiTileVertWin", tr("&Вертикально"), 50),
                &QAction::triggered, this, [this] { TileMDIChildren(Qt::Vertical); });
        connect(item("mmiArrangeIconWin", "pmiArrangeIconWin", tr("&Упорядочить"), -1),
                &QAction::triggered, this, &TfrmMain::ArrangeMDIIcons);
        menu->addSeparator();
        connect(item("mmiPrevWin", "pmiPrevWin", tr("&Предыдущее окно"), 51), &QAction::triggered,
                FMDIArea, &QMdiArea::activatePreviousSubWindow);
        connect(item("mmiNextWin", "pmiNextWin", tr("&Следующее окно"), 52), &QAction::triggered,
                FMDIArea, &QMdiArea::activateNextSubWindow);
        menu->addSeparator();
        connect(item("mmiCloseAllWin", "pmiCloseAllWin", tr("&Закрыть все"), 53),
                &QAction::triggered, FMDIArea, &QMdiArea::closeAllSubWindows);
        // The separator that closes the fixed items; it is hidden while no child is open, so an
        // empty menu does not end in a line.
        QAction* end = menu->addSeparator();
        end->setObjectName(main ? QStringLiteral("mmiDiv5_2") : QStringLiteral("pmiDiv2"));
        FWindowEndSeparators << end;
    }
    // No children exist yet: the fixed items start disabled.
    SetWindowMenuFixedItemsEnabled(false);
    bar->addMenu(FWindowMenu);

    // Help
    QMenu* help = NewMenu("mmiHelp", tr("Сп&равка"), bar);
    connect(NewAction(help, "mmiHelp_Help", tr("&Помощь"), Qt::Key_F1, 46), &QAction::triggered,
            this, &TfrmMain::ShowHelpContext);
    connect(
        NewAction(help, "mmiHelp_Tutopial", tr("&Как использовать программу?"), QKeySequence(), 46),
        &QAction::triggered, this, &TfrmMain::OpenTutopialWindow);
    help->addSeparator();
    // The news item has no command.
    NewAction(help, "mmiNews", tr("&Новости"), QKeySequence(Qt::CTRL | Qt::Key_F1), 83);
    connect(NewAction(help, "mmiGotoWebSite", tr("По&сетить веб-сайт"), QKeySequence(), 47),
            &QAction::triggered, this, [this] { ShellOpen(FVersionInfo.viUrl); });
    NewAction(help, "mmiDonate", tr("По&мочь проекту"))->setVisible(false);
    help->addSeparator();
    connect(NewAction(help, "mmiHelp_About", tr("&О программе...")), &QAction::triggered, this,
            [this] { ShowAboutDlg(FVersionInfo); });
    bar->addMenu(help);
}

// Each button is added to the tool bar as it is made, so the calling order is the order on the
// tool bar.
QToolButton* TfrmMain::NewToolButton(const char* AName, const QString& ACaption,
                                     const QString& AHint, int AImage) {
    auto* button = new QToolButton(FMainToolBar);
    button->setObjectName(QLatin1String(AName));
    button->setText(ACaption);
    button->setToolTip(AHint);
    button->setIcon(dmMain->MainToolImgList.Icon(AImage));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A least height keeps the buttons even whether or not their icon and caption are present.
    button->setMinimumHeight(kToolButtonHeight);
    FMainToolBar->addWidget(button);
    return button;
}

// Builds the tool bar inside its panel. The buttons call the same slots as the menu items; those
// with menus are made split (own click plus arrow) or pop-up (click opens the menu).
void TfrmMain::CreateToolBar() {
    FMainToolBar_Panel = new QWidget(this);
    FMainToolBar_Panel->setObjectName(QStringLiteral("MainToolBar_Panel"));
    FMainToolBar = new QToolBar(FMainToolBar_Panel);
    FMainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    FMainToolBar->setMovable(false);
    FMainToolBar->setFloatable(false);
    // The icons take the tile size of the image list they come from.
    FMainToolBar->setIconSize(dmMain->MainToolImgList.TileSize());
    // Small captions and narrow margins let every button fit the smallest window.
    FMainToolBar->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; }"
                       "QToolButton { font-size: 8pt; padding: 0px 1px; }"
                       "QToolButton[popupMode=\"1\"] { padding-right: 12px; }"));
    ShowAllToolBarCommands(FMainToolBar);
    auto* layout = new QHBoxLayout(FMainToolBar_Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FMainToolBar);

    // A button with a click of its own and an arrow that opens its menu.
    const auto split = [](QToolButton* AButton, QMenu* AMenu) {
        AButton->setMenu(AMenu);
        AButton->setPopupMode(QToolButton::MenuButtonPopup);
    };
    // A button whose click opens its menu below it.
    const auto popup = [](QToolButton* AButton, QMenu* AMenu) {
        AButton->setMenu(AMenu);
        AButton->setPopupMode(QToolButton::InstantPopup);
    };

    QToolButton* button =
        NewToolButton("RBClass_ToolButton", tr("Классы"), tr("Классы элементов"), 6);
    connect(button, &QToolButton::clicked, this, &TfrmMain::OpenReferenceBook_Classes);
    // The pop-up menus are parented to the main window, so Action finds their pmi items too.
    QMenu* menu = NewMenu("RBClass_PopupMenu", QString(), this);
    connect(NewAction(menu, "pmiNewElementTypeOnClass", tr("&Добавить тип элемента по классу..."),
                      QKeySequence(), 93),
            &QAction::triggered, this, &TfrmMain::NewElementTypeOnClass);
    // The Classes button opens the list on a click, and its arrow offers a new element type by
    // class.
    split(button, menu);
    connect(NewToolButton("RBMaker_ToolButton", tr("Производители"), tr("Производители"), 7),
            &QToolButton::clicked, this, &TfrmMain::OpenReferenceBook_Makers);
    connect(NewToolButton("RBCase_ToolButton", tr("Корпуса"), tr("Корпуса"), 8),
            &QToolButton::clicked, this, &TfrmMain::OpenReferenceBook_Cases);
    connect(NewToolButton("RBUnit_ToolButton", tr("Ед. изм."), tr("Единицы измерения"), 9),
            &QToolButton::clicked, this, &TfrmMain::OpenReferenceBook_Units);
    FMainToolBar->addSeparator();

    connect(NewToolButton("RBStorage_ToolButton", tr("Места хран."), tr("Места хранения"), 12),
            &QToolButton::clicked, this, &TfrmMain::OpenReferenceBook_Storages);
    button = NewToolButton("RBElemAvail_ToolButton", tr("Наличие"), tr("Наличие элементов"), 17);
    connect(button, &QToolButton::clicked, this, &TfrmMain::OpenReferenceBook_ElementAvail);
    menu = NewMenu("RBElemAvail_PopupMenu", QString(), this);
    connect(NewAction(menu, "pmiNewElementAvail", tr("&Добавить элемент в наличии"), QKeySequence(),
                      92),
            &QAction::triggered, this, &TfrmMain::NewElementAvail);
    split(button, menu);
    connect(NewToolButton("RBSupplier_ToolButton", tr("Поставщики"), tr("Поставщики"), 18),
            &QToolButton::clicked, this, &TfrmMain::OpenReferenceBook_Suppliers);
    button = NewToolButton("RBProject_ToolButton", tr("Проекты"), tr("Проекты устройств"), 10);
    menu = NewMenu("RBProject_PopupMenu", QString(), this);
    connect(NewAction(menu, "pmiProjectInProgress", tr("&Проекты в работе"), QKeySequence(), 20),
            &QAction::triggered, this, [this] { OpenReferenceBook_Projects(psdmInProgress); });
    connect(NewAction(menu, "pmiProjectArchive", tr("&Архив проектов"), QKeySequence(), 21),
            &QAction::triggered, this, [this] { OpenReferenceBook_Projects(psdmArchive); });
    // The Projects button has no click of its own: both lists are in its menu.
    popup(button, menu);
    connect(NewToolButton("RBNote_ToolButton", tr("Заметки"), tr("Заметки"), 23),
            &QToolButton::clicked, this, &TfrmMain::OpenReferenceBook_Notes);
    FMainToolBar->addSeparator();

    button = NewToolButton("Search_ToolButton", tr("Поиск"), tr("Поиск элементов"), 54);
    menu = NewMenu("Search_PopupMenu", QString(), this);
    // The search pop-up gets the pmi copies, without shortcuts.
    AddSearchCommands(menu, "pmi", false);
    popup(button, menu);

    button =
        NewToolButton("DBData_ToolButton", tr("Данные БД"), tr("Состав БД и обмен данными"), 1);
    menu = NewMenu("DBData_PopupMenu", QString(), this);
    connect(NewAction(menu, "pmiImport", tr("&Импорт данных в БД"), QKeySequence(), 4),
            &QAction::triggered, this, &TfrmMain::OpenImportDlg);
    connect(NewAction(menu, "pmiExport", tr("&Экспорт данных из БД"), QKeySequence(), 5),
            &QAction::triggered, this, &TfrmMain::OpenExportDlg);
    connect(NewAction(menu, "pmiDeletePackage", tr("&Удалить пакет данных..."), QKeySequence(), 70),
            &QAction::triggered, this, &TfrmMain::OpenDeletePackageDlg);
    menu->addSeparator();
    connect(NewAction(menu, "pmiImportPrice", tr("И&мпорт прайсов поставщика"), QKeySequence(), 81),
            &QAction::triggered, this, &TfrmMain::OpenImportPriceDlg);
    menu->addSeparator();
    connect(NewAction(menu, "pmiFavorite", tr("И&збранное"), QKeySequence(), 45),
            &QAction::triggered, this, [] { TKVOpener<TShowFavoritesDlg>::Open(); });
    popup(button, menu);
    FMainToolBar->addSeparator();

    button = NewToolButton("Window_ToolButton", tr("Окно"), tr("Окна"), 41);
    // The Window button shows the pop-up copy of the window menu built in CreateMenus, with its
    // child entries.
    popup(button, FWindowsPopupMenu);
}

// Builds StatusPanelCount panels: 0 is the tip, 1 the progress bar with its stop button, 2 to 4
// the file, DBID and mode, and the last one takes the leftover width.
void TfrmMain::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("MainStatusBar"));
    bar->setSizeGripEnabled(true);
    // The panels draw their own bevels.
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    for (int n = 0; n < StatusPanelCount; ++n) {
        QWidget* panel = nullptr;
        if (n == 1) {
            // Panel 1 is a container, not a label: StatusPanelText reads its text from the
            // progress bar instead.
            panel = new QWidget(bar);
            FMainProgressBar = new QProgressBar(panel);
            FMainProgressBar->setObjectName(QStringLiteral("MainProgressBar"));
            FMainProgressBar->setTextVisible(true);
            FMainProgressBar->setAlignment(Qt::AlignCenter);
            auto* stop = new QToolButton(panel);
            stop->setObjectName(QStringLiteral("ProgressStop_Button"));
            stop->setText(tr("Прервать"));
            stop->setToolTip(tr("Прервать загрузку (Esc)"));
            stop->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // The stop button stays hidden until SetProgressStoppable shows it for a load that can
            // be stopped.
            stop->hide();
            // The click stops only the load that is current at that moment; with none, it does
            // nothing.
            connect(stop, &QToolButton::clicked, this, [] {
                if (TKVStoppableLoad* load = TKVStoppableLoad::Current())
                    load->StopByUser();
            });
            FProgressStop_Button = stop;
            auto* layout = new QHBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(FMainProgressBar);
            layout->addWidget(stop);
            // The progress panel starts hidden; ShowProgress and HideProgress swap it with the tip
            // panel.
            panel->hide();
        } else {
            auto* label = new TKVStatusPanel(bar);
            // Panels 2 to 4 are sunken, the tip and the last panel are flat.
            if (n >= 2 && n <= 4)
                label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            panel = label;
        }
        panel->setObjectName(QStringLiteral("MainStatusBar_Panel%1").arg(n));
        // The tip panel's least width follows its tips (a fixed minimum would hide its hint).
        if (n > 0 && n < StatusPanelCount - 1)
            panel->setMinimumWidth(kPanelWidths[n]);
        // Every tip fits the first panel whole.
        if (n == 0) {
            QStringList tips;
            for (int tip = 0; tip < DefaultStatusHintCount; ++tip)
                tips << DefaultStatusHint(tip);
            // The tip panel's least width is 480 or the widest tip, whichever is larger.
            static_cast<TKVStatusPanel*>(panel)->SetWholeTexts(tips, kPanelWidths[0]);
        }
        // The tip and the progress bar share the left part; the file, DBID and mode panels
        // are permanent, so nothing a status bar shows of its own can hide them.
        if (n < 2)
            bar->addWidget(panel);
        else
            bar->addPermanentWidget(panel, n == StatusPanelCount - 1 ? 1 : 0);
        // Kept by number for the methods that set and read panels.
        FStatusPanels[n] = panel;
    }
}

// Returning true stops QMainWindow's own handling, which would show the tip as a temporary status
// bar message over the panels.
bool TfrmMain::event(QEvent* AEvent) {
    // The tip of a hovered command takes the first panel in place of the rotating tip, which
    // comes back when the pointer leaves the command; the other panels stay.
    if (AEvent->type() == QEvent::StatusTip) {
        // The tip is empty when the pointer leaves the command, and SetDefaultStatus then shows
        // the rotating tip again.
        FCommandStatusTip = static_cast<QStatusTipEvent*>(AEvent)->tip();
        SetDefaultStatus();
        return true;
    }
    return QMainWindow::event(AEvent);
}

// Any number outside 0 to StatusPanelCount − 1 gives null.
QWidget* TfrmMain::StatusPanel(int APanel) const {
    return APanel >= 0 && APanel < StatusPanelCount ? FStatusPanels[APanel] : nullptr;
}

// Panel 1 reads the progress bar's text; a panel that is not a label, or a missing one, gives an
// empty string.
QString TfrmMain::StatusPanelText(int APanel) const {
    if (APanel == 1)
        return FMainProgressBar->text();
    auto* label = qobject_cast<QLabel*>(StatusPanel(APanel));
    return label ? label->text() : QString();
}

// --------------------------------------------------------------------- connect, disconnect

QString TfrmMain::ConnectResultText(int AResult, int AErrorCode) {
    switch (AResult) {
    case crOk:
        return QString();
    case crFileNotFound:
        return tr("Файл базы данных не найден");
    case crUnknownTableSet:
        return tr("База данных неизвестного типа или она повреждена");
    case crUnsupportedVersion:
        return tr("Неподдерживаемая версия базы данных");
    case crLocked:
        return tr("Файл базы данных заблокирован");
    case crLockFileCreateError:
        // Only this case shows the error code.
        return tr("Ошибка %1 при создании файла блокировки на сетевом ресурсе").arg(AErrorCode);
    default:
        return tr("Неизвестная ошибка при подключении к базе данных");
    }
}

// Nothing is shown for crOk; the two lock cases offer a help button as well as OK.
void TfrmMain::ReportConnectResult(int AResult, int AErrorCode) {
    if (AResult == crOk)
        return;
    const bool help = AResult == crLocked || AResult == crLockFileCreateError;
    const int answer = ShowMessageDlg(ConnectResultText(AResult, AErrorCode), mdkError,
                                      help ? mdbOK | mdbHelp : TMessageDlgButtons(mdbOK), 0);
    // An answer of mrCancel in a lock case opens the remote-access help topic.
    if (help && answer == mrCancel)
        ShowHelpTopic(QStringLiteral("DBRemoteAccess"));
}

// Asks for a database and connects only when none is connected; the program mode picks which
// connect dialog runs, and its file name is read after the dialog closes.
void TfrmMain::ConnectDB() {
    if (!dmMain->DBConnected()) {
        int answer = mrCancel;
        QString fileName;
        if (TDBAMode) {
            answer = ShowTDBAConnectDlg();
            fileName = TDBADataBaseFileName;
        } else {
            answer = ShowConnectDlg();
            fileName = ConnectDataBaseFileName;
        }
        if (answer == mrOk) {
            int error = 0;
            // The current user is passed on; the error code is filled in by the data module for
            // the message below.
            const int result = dmMain->DataBaseConnect(fileName, dmMain->CurrentUser(), error);
            // The window switches to the connected state only when the module reports both a
            // connection and crOk.
            if (dmMain->DBConnected() && result == crOk)
                MainFormInit();
            // Reported after the state change, so the message box appears over the switched
            // window.
            ReportConnectResult(result, error);
        }
    }
    // Also runs when already connected: a database of DBID 1 opens the tutorial unless the wizard
    // is disabled.
    if (dmMain->DBConnected() && dmMain->CurrentDBId() == 1 && !DisableMaster)
        OpenTutopialWindow();
}

// A question is asked only when child windows are open, since closing them loses unsaved changes.
void TfrmMain::DisconnectDB() {
    if (MDIChildCount() > 0 &&
        ShowMessageDlg(tr("Отключение от базы данных приведет к потере всей не сохраненной "
                          "информации.\nОтключится от базы данных?"),
                       mdkWarning, mdbYes | mdbNo, 0) != mrYes)
        return;
    CloseAllWindow();
    int error = 0;
    // Only a failure to delete the lock file is reported; an answer of mrCancel opens the
    // remote-access help topic.
    if (dmMain->DataBaseDisconnect(error) == crLockFileDeleteError &&
        ShowMessageDlg(tr("Ошибка %1 при удалении файла блокировки на сетевом ресурсе").arg(error),
                       mdkError, mdbOK | mdbHelp, 0) == mrCancel)
        ShowHelpTopic(QStringLiteral("DBRemoteAccess"));
    // The disconnected state is set only once the module reports no connection.
    if (!dmMain->DBConnected())
        MainFormUnInit();
}

// Builds the mode panel's text from flags, each followed by a space. For example, debug mode with
// a read-only database, the global ReadOnly off and a writable drive gives "D CRO ".
QString TfrmMain::GetModeStr() const {
    QString mode;
    if (DebugMode)
        mode += QStringLiteral("D ");
    // The database's own read-only state counts only while one is open.
    if (dmMain->DBConnected() && dmMain->CurrentDBReadOnly() && !::ReadOnly)
        mode += QStringLiteral("CRO ");
    if (::ReadOnly || dmMain->AppDriveReadOnly())
        mode += QStringLiteral("RO ");
    return mode;
}

// Enables whole menus first, then narrows the write commands, and only then calls
// DisableCommandsWithoutWindows, which can only turn items off; run earlier, its changes would be
// undone.
void TfrmMain::MainFormInit() {
    SetActionState("mmiDB_Connect", false, false);
    SetActionState("mmiDB_Disconnect", true, true);
    SetActionState("mmiDB_Info", true, true);
    for (QMenu* menu : {FRBMenu, FSearchMenu, FDBDataMenu})
        SetMenuState(menu, true, true);
    SetActionState("mmiReports", true, true);
    SetActionState("mmiPlugins", true, true);

    // Import, package deletion and price import need a writable database; their menu and pop-up
    // copies follow it together.
    const bool writable = dmMain->CanWriteDataBase();
    for (const char* name : {"mmiImport", "pmiImport", "mmiDeletePackage", "pmiDeletePackage",
                             "mmiImportPrice", "pmiImportPrice"})
        Action(name)->setEnabled(writable);
    for (const char* name : {"mmiExport", "mmiFavorite"})
        Action(name)->setEnabled(true);

    // Turns off the commands whose windows or dialogs the program lacks.
    DisableCommandsWithoutWindows();

    // The tool bar is shown only while a database is connected.
    FMainToolBar_Panel->show();
    static_cast<QLabel*>(FStatusPanels[2])
        ->setText(QFileInfo(dmMain->CurrentDataBaseFileName()).fileName());
    static_cast<QLabel*>(FStatusPanels[3])
        ->setText(QStringLiteral("DBID: %1").arg(dmMain->CurrentDBId()));
    static_cast<QLabel*>(FStatusPanels[4])->setText(GetModeStr());
}

// The disconnected state: Connect only, the data menus hidden and disabled, the tool bar hidden
// and the file and DBID panels cleared; the mode panel is still filled, since the debug and
// read-only flags hold without a database.
void TfrmMain::MainFormUnInit() {
    SetActionState("mmiDB_Connect", true, true);
    SetActionState("mmiDB_Disconnect", false, false);
    SetActionState("mmiDB_Info", false, false);
    for (QMenu* menu : {FRBMenu, FSearchMenu, FDBDataMenu})
        SetMenuState(menu, false, false);
    // These pop-up items live in tool bar menus that SetMenuState does not reach.
    for (const char* name : {"pmiImport", "pmiImportPrice"})
        Action(name)->setEnabled(false);
    SetActionState("mmiReports", false, false);
    SetActionState("mmiPlugins", false, false);

    FMainToolBar_Panel->hide();
    static_cast<QLabel*>(FStatusPanels[2])->clear();
    static_cast<QLabel*>(FStatusPanels[3])->clear();
    static_cast<QLabel*>(FStatusPanels[4])->setText(GetModeStr());
}

// -------------------------------------------------------------------------------- registry

QMdiSubWindow* TfrmMain::AddMDIChild(TKVMDIChild* AChild) {
    QMdiSubWindow* sub = FMDIArea->addSubWindow(AChild);
    // The sub-window is deleted when it closes, so the child leaves the registry through
    // CloseMDIForm.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The window menu's close (its last entry) is Ctrl+F4 under every desktop's key scheme: the
    // platform's own key for closing a document, Ctrl+W on Linux desktops, belongs to the lists'
    // web search.
    if (QMenu* menu = sub->systemMenu()) {
        // The close item is taken as the last action of the system menu that is not a separator.
        const QList<QAction*> actions = menu->actions();
        const auto close =
            std::find_if(actions.rbegin(), actions.rend(),
                         [](const QAction* AAction) { return !AAction->isSeparator(); });
        if (close != actions.rend())
            (*close)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4)});
    }
    FMDIChildren << AChild;
    return sub;
}

// Returns a copy, so callers can iterate while children are closed and removed.
QList<TKVMDIChild*> TfrmMain::MDIChildren() const {
    return FMDIChildren;
}

// Switches the fixed items of both window menus and shows or hides their closing separators.
void TfrmMain::SetWindowMenuFixedItemsEnabled(bool AEnabled) {
    for (QAction* action : FWindowFixedItems)
        action->setEnabled(AEnabled);
    for (QAction* separator : FWindowEndSeparators)
        separator->setVisible(AEnabled);
}

// Adds one checkable entry per window menu, tagged with the child's address and appended after the
// fixed items; it does nothing while MDIChildCount() is 0.
void TfrmMain::OpenMDIForm(TKVMDIChild* AForm) {
    if (MDIChildCount() == 0)
        return;
    SetWindowMenuFixedItemsEnabled(true);
    for (QMenu* menu : {FWindowMenu, FWindowsPopupMenu}) {
        // Each entry is parented to its menu; CloseMDIForm deletes it.
        auto* item = new QAction(MenuText(AForm->windowTitle()), menu);
        item->setProperty(kRegistryTag, QVariant::fromValue(TagOf(AForm)));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, &TfrmMain::BringToFrontMDIWindowClick);
        menu->addAction(item);
    }
}

// Only the child entries are checkable, so at most the active child's entry is checked in each
// menu.
void TfrmMain::ActivateMDIForm(TKVMDIChild* AForm) {
    if (MDIChildCount() == 0)
        return;
    for (QMenu* menu : {FWindowMenu, FWindowsPopupMenu})
        for (QAction* item : menu->actions())
            if (item->isCheckable())
                item->setChecked(TagOfAction(item) == TagOf(AForm));
}

// Follows a child's new title in both menus; an '&' of the title stays visible.
void TfrmMain::SetNameMDIForm(TKVMDIChild* AForm) {
    if (MDIChildCount() == 0)
        return;
    for (QMenu* menu : {FWindowMenu, FWindowsPopupMenu})
        for (QAction* item : menu->actions())
            if (TagOfAction(item) == TagOf(AForm))
                item->setText(MenuText(AForm->windowTitle()));
}

// Removes the child's entry from each menu, deleting it, and then drops the child from
// FMDIChildren; a child without an entry is only dropped.
void TfrmMain::CloseMDIForm(TKVMDIChild* AForm) {
    for (QMenu* menu : {FWindowMenu, FWindowsPopupMenu})
        for (QAction* item : menu->actions())
            if (TagOfAction(item) == TagOf(AForm)) {
                menu->removeAction(item);
                delete item;
                // A child has at most one entry per menu.
                break;
            }
    // The closing child is still counted: when it is the last one, nothing is left to arrange.
    if (MDIChildCount() <= 1)
        SetWindowMenuFixedItemsEnabled(false);
    FMDIChildren.removeOne(AForm);
}

// The tag is looked up among the live children, so an entry of a child already gone finds none and
// does nothing.
void TfrmMain::BringToFrontMDIWindowClick() {
    auto* item = qobject_cast<QAction*>(sender());
    if (!item)
        return;
    const quintptr tag = TagOfAction(item);
    for (TKVMDIChild* child : MDIChildren())
        if (TagOf(child) == tag) {
            BringToFrontMDIChild(child);
            return;
        }
}

void TfrmMain::BringToFrontMDIChild(TKVMDIChild* AForm) {
    if (AForm)
        AForm->BringToFront();
}

// True when a list window or a card is open; reports and other windows do not count.
bool TfrmMain::IsOpenedRBWindow() const {
    const QList<TKVMDIChild*> children = MDIChildren();
    return std::any_of(children.begin(), children.end(), [](const TKVMDIChild* AChild) {
        return AChild->ChildKind() == ckListWindow || AChild->ChildKind() == ckCard;
    });
}

// Closes the list windows and reports normally and cards by force; other windows stay open.
void TfrmMain::CloseAllWindow() {
    // A guarded copy: closing one child can delete others or change FMDIChildren, and a deleted
    // child reads as null and is skipped.
    QList<QPointer<TKVMDIChild>> children;
    for (TKVMDIChild* child : MDIChildren())
        children << child;
    for (const QPointer<TKVMDIChild>& child : children) {
        if (!child)
            continue;
        switch (child->ChildKind()) {
        case ckListWindow:
        case ckReport:
            child->CloseWindow();
            break;
        case ckCard:
            // A card is closed without asking to save.
            static_cast<TKVCard*>(child.data())->ForciblyCloseItem();
            break;
        case ckOther:
            break;
        }
    }
}

// Tiles the visible, non-minimized windows in stacking order into equal strips.
void TfrmMain::TileMDIChildren(Qt::Orientation AOrientation) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : FMDIArea->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const QRect area = FMDIArea->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    // Integer strips sum to the full side. For example, a height of 700 and 3 windows give tops 0,
    // 233 and 466 with heights 233, 233 and 234.
    for (int n = 0; n < count; ++n) {
        QMdiSubWindow* sub = windows[n];
        // A maximized window is restored first, or it would keep filling the workspace.
        if (sub->isMaximized())
            sub->showNormal();
        // Horizontal: one above the other, each the full width; vertical: side by side. A
        // window that cannot be as small as its share (its content needs more, or a card has a
        // fixed size) keeps its smallest size and overlaps its neighbour, inside the workspace.
        QRect tile;
        if (AOrientation == Qt::Horizontal) {
            const int top = area.height() * n / count;
            tile.setRect(0, top, area.width(), area.height() * (n + 1) / count - top);
        } else {
            const int left = area.width() * n / count;
            tile.setRect(left, 0, area.width() * (n + 1) / count - left, area.height());
        }
        // The least size is the larger of the set minimum and the layout's minimum hint.
        const QSize smallest = sub->minimumSize().expandedTo(sub->minimumSizeHint());
        const QSize size =
            tile.size().expandedTo(smallest).boundedTo(sub->maximumSize()).boundedTo(area.size());
        // A window larger than its strip is pulled back inside the workspace. For example, a strip
        // at x 466 of width 234 with a window that needs 300, in a workspace 700 wide, is placed
        // at x 400.
        sub->setGeometry(std::max(0, std::min(tile.x(), area.width() - size.width())),
                         std::max(0, std::min(tile.y(), area.height() - size.height())),
                         size.width(), size.height());
    }
}

// Minimized windows are placed in creation order; visible windows that are not minimized are left
// where they are.
void TfrmMain::ArrangeMDIIcons() {
    // Minimised windows in rows along the bottom of the workspace, from the left.
    const QRect area = FMDIArea->viewport()->rect();
    int x = 0;
    // One past the last pixel row, so the first row's bottom edge meets the bottom of the
    // workspace.
    int y = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* sub : FMDIArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // A row breaks when the next icon would pass the right edge, but never before its first
        // icon. For example, in a width of 500 icons 200 wide sit at x 0 and 200, and the third
        // starts a new row above.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        sub->move(x, y - size.height());
        x += size.width();
    }
}

// -------------------------------------------------------------------------------- progress

void TfrmMain::ShowProgress() {
    FStatusPanels[0]->hide();
    FStatusPanels[1]->show();
}

// Sets the range and the kind of text, then shows the start position at once.
void TfrmMain::InitProgress(int AMin, int AMax, int AStartPos,
                            TProgressInfoType AProgressInfoType) {
    FProgressInfoType = AProgressInfoType;
    FMainProgressBar->setRange(AMin, AMax);
    // A new range is shown at once.
    FProgressPainted.invalidate();
    ChangeProgress(AStartPos);
}

// Returns without change while the last paint is under 50 ms old and the position is strictly
// inside the range. For example, in a range 0 to 1000 a step to 500 right after a paint is
// skipped, while 0 and 1000 are always painted.
void TfrmMain::ChangeProgress(int APos) {
    // The caller keeps the thread busy: the bar is painted now, not when the loop runs again.
    // Painting, and even giving the bar a new value and text, costs far more than a step of a
    // long load, so the bar takes the position and is painted at the start and end of its range
    // and otherwise at most every 50 ms; the steps in between leave it as it is.
    if (FProgressPainted.isValid() && FProgressPainted.elapsed() < 50 &&
        APos > FMainProgressBar->minimum() && APos < FMainProgressBar->maximum())
        return;
    switch (FProgressInfoType) {
    case witWait:
        // Waiting shows only its text; the bar's value is left as it is.
        FMainProgressBar->setFormat(tr("Ожидание..."));
        break;
    case witLoading:
    case witCreating:
        FMainProgressBar->setValue(APos);
        // The total is the range's width: with range 0 to 1000 and position 250 the bar reads "250
        // of 1000" after the kind of records.
        FMainProgressBar->setFormat(
            tr("%1 %2 из %3...")
                .arg(FProgressInfoType == witLoading ? tr("Загружено записей")
                                                     : tr("Обработано записей"))
                .arg(APos)
                .arg(FMainProgressBar->maximum() - FMainProgressBar->minimum()));
        break;
    }
    // Painted now, since the caller keeps the event loop from running.
    FMainProgressBar->repaint();
    FProgressPainted.restart();
}

// Shows the stop button for a load that can be stopped, hides it otherwise.
void TfrmMain::SetProgressStoppable(bool AStoppable) {
    FProgressStop_Button->setVisible(AStoppable);
}

// The tip comes back and the user is alerted that the work is done.
void TfrmMain::HideProgress() {
    FStatusPanels[0]->show();
    FStatusPanels[1]->hide();
    VisualConfirm();
}

// Flashes the window only with the visual confirmation option on and this window not active;
// returns whether it flashed.
bool TfrmMain::VisualConfirm() {
    if (!::VisualConfirm || isActiveWindow())
        return false;
    QApplication::alert(this, kAlertMs);
    return true;
}

// -------------------------------------------------------------------------------- commands

void TfrmMain::OpenDBInfo() {
    // The information dialog opens only with a database connected.
    if (dmMain->DBConnected())
        ShowDBInfoDlg();
}

// An open tutorial window is brought to the front; only when none is found is a new one opened.
void TfrmMain::OpenTutopialWindow() {
    if (!BringToFrontMDIChildren<TfrmTutopial>([](const TfrmTutopial&) { return true; }))
        ::OpenTutopialWindow();
}

void TfrmMain::mmiDebugClick() {
    if (!BringToFrontMDIChildren<T_frmDebug>([](const T_frmDebug&) { return true; }))
        OpenDebugWindow();
}

void TfrmMain::OpenNewsDlg() {
    if (!BringToFrontMDIChildren<TfrmNews>([](const TfrmNews&) { return true; }))
        OpenNewsWindow();
}

// Offers the views the program has and opens the one chosen; the choice is read from
// SelectedOpenDataModeType after the dialog returns mrOk.
void TfrmMain::OpenDataMode() {
    // With no list window in the program the chooser would be empty: it is not shown.
    const TKVOpenDataModeTypes views = WorkspaceViews();
    if (!dmMain->DBConnected() || views == 0 || SelectOpenDataMode(views) != mrOk)
        return;
    switch (SelectedOpenDataModeType) {
    case odmtClassRB:
        OpenReferenceBook_Classes();
        break;
    case odmtMakerRB:
        OpenReferenceBook_Makers();
        break;
    case odmtCaseRB:
        OpenReferenceBook_Cases();
        break;
    case odmtUnitRB:
        OpenReferenceBook_Units();
        break;
    case odmtElementAvailRB:
        OpenReferenceBook_ElementAvail();
        break;
    case odmtStorageRB:
        OpenReferenceBook_Storages();
        break;
    case odmtSupplierRB:
        OpenReferenceBook_Suppliers();
        break;
    case odmtProjectRBInProgress:
        OpenReferenceBook_Projects(psdmInProgress);
        break;
    case odmtProjectRBArhive:
        OpenReferenceBook_Projects(psdmArchive);
        break;
    case odmtNote:
        OpenReferenceBook_Notes();
        break;
    default:
        // Any other choice opens nothing.
        break;
    }
}

// The commands below open windows and dialogs of the reference books, the catalogue, the
// stock and the data exchange; their menu items are switched by the connected state.
// The package import and the package deletion need a writable database of a DBID that takes
// packages, and no open window that still holds rows of the catalogue.
bool TfrmMain::PreparePackageChange() {
    if (!dmMain->CanWriteDataBase())
        return false;
    if (!IsImportAllowedDBId(dmMain->CurrentDBId())) {
        ShowMessageDlg(tr("Импорт данных в эту БД запрещен"), mdkWarning, mdbOK, 0);
        return false;
    }
    if (IsOpenedRBWindow()) {
        // After Yes, the windows are closed without saving; after No nothing changes and false is
        // returned.
        if (ShowMessageDlg(tr("Все справочники и карточки будут закрыты без сохранения текущих "
                              "изменений! Продолжить?"),
                           mdkWarning, mdbYes | mdbNo, 0) != mrYes)
            return false;
        CloseAllWindow();
    }
    return true;
}

void TfrmMain::OpenImportDlg() {
    if (PreparePackageChange())
        TKVOpener<TShowImportDlg>::Open();
}

// Export needs a connection and a DBID that allows export, but not a writable database.
void TfrmMain::OpenExportDlg() {
    if (!dmMain->DBConnected())
        return;
    if (!IsExportAllowedDBId(dmMain->CurrentDBId())) {
        ShowMessageDlg(tr("Экспорт данных из этой БД запрещен"), mdkWarning, mdbOK, 0);
        return;
    }
    TKVOpener<TShowExportDlg>::Open();
}

void TfrmMain::OpenDeletePackageDlg() {
    if (PreparePackageChange())
        TKVOpener<TShowDeletePackageDlg>::Open();
}

// Price import needs only a writable database; no window is closed first.
void TfrmMain::OpenImportPriceDlg() {
    if (dmMain->CanWriteDataBase())
        TKVOpener<TShowImportPriceDlg>::Open();
}
// Does nothing while disconnected or when the program has no opener for the window; an open window
// the opener matches is brought to the front instead of opening a second one.
void TfrmMain::OpenBookWindow(TKVBookWindow AWindow) {
    if (!dmMain->DBConnected())
        return;
    const TKVBookWindowOpener* opener = BookWindowOpener(AWindow);
    if (!opener)
        return;
    if (!BringToFrontMDIChildren<TKVMDIChild>(
            [opener](TKVMDIChild& AChild) { return opener->Matches(AChild); }))
        opener->Open();
}

void TfrmMain::OpenReferenceBook_Classes() {
    OpenBookWindow(bwClasses);
}
void TfrmMain::OpenReferenceBook_Makers() {
    OpenBookWindow(bwMakers);
}
void TfrmMain::OpenReferenceBook_Cases() {
    OpenBookWindow(bwCases);
}
void TfrmMain::OpenReferenceBook_Units() {
    OpenBookWindow(bwUnits);
}
void TfrmMain::OpenReferenceBook_Storages() {
    OpenBookWindow(bwStorages);
}
void TfrmMain::OpenReferenceBook_Suppliers() {
    OpenBookWindow(bwSuppliers);
}
void TfrmMain::OpenReferenceBook_Notes() {
    OpenBookWindow(bwNotes);
}
void TfrmMain::OpenReferenceBook_Projects(TKVProjectListSelectDataMode AListSelectDataMode) {
    // Any mode other than the archive opens the projects in progress.
    OpenBookWindow(AListSelectDataMode == psdmArchive ? bwProjectsArchive : bwProjectsInProgress);
}

// Only turns commands off: an action stays enabled only if it already was and its window or dialog
// exists, so it must run after the connected state has enabled the menus.
void TfrmMain::DisableCommandsWithoutWindows() {
    // The menu item and the tool-bar button (or pop-up item) of each list window.
    static const std::pair<TKVBookWindow, std::array<const char*, 2>> kBookCommands[] = {
        {bwClasses, {"mmiRB_Class", "RBClass_ToolButton"}},
        {bwMakers, {"mmiRB_Maker", "RBMaker_ToolButton"}},
        {bwCases, {"mmiRB_Case", "RBCase_ToolButton"}},
        {bwUnits, {"mmiRB_Unit", "RBUnit_ToolButton"}},
        {bwStorages, {"mmiRB_Storage", "RBStorage_ToolButton"}},
        {bwSuppliers, {"mmiRB_Supplier", "RBSupplier_ToolButton"}},
        {bwNotes, {"mmiRB_Note", "RBNote_ToolButton"}},
        {bwElementAvail, {"mmiRB_ElementAvail", "RBElemAvail_ToolButton"}},
        {bwProjectsInProgress, {"mmiRB_ProjectInProgress", "pmiProjectInProgress"}},
        {bwProjectsArchive, {"mmiRB_ProjectArchive", "pmiProjectArchive"}}};
    for (const auto& [window, names] : kBookCommands) {
        const bool present = BookWindowOpener(window) != nullptr;
        for (const char* name : names) {
            if (QAction* action = Action(name))
                action->setEnabled(action->isEnabled() && present);
            else if (auto* button = findChild<QToolButton*>(QLatin1String(name)))
                button->setEnabled(present);
        }
    }
    // The projects submenu and button stay enabled when either project list exists.
    const bool projects =
        BookWindowOpener(bwProjectsInProgress) || BookWindowOpener(bwProjectsArchive);
    if (QAction* action = Action("mmiRB_Project"))
        action->setEnabled(action->isEnabled() && projects);
    if (auto* button = findChild<QToolButton*>(QStringLiteral("RBProject_ToolButton")))
        button->setEnabled(projects);

    static const std::pair<TKVCommandGroup, std::vector<const char*>> kGroupCommands[] = {
        {cgPackages, {"mmiImport", "pmiImport", "mmiExport", "pmiExport"}},
        {cgPackageDeletion, {"mmiDeletePackage", "pmiDeletePackage"}},
        {cgPriceImport, {"mmiImportPrice", "pmiImportPrice"}},
        {cgReports, {"mmiReports"}},
        {cgNewElementType, {"pmiNewElementTypeOnClass"}},
        {cgNewElementAvail, {"pmiNewElementAvail"}}};
    // A group not registered disables all its commands in both copies; a name not found is
    // skipped.
    for (const auto& [group, names] : kGroupCommands)
        if (!CommandGroupRegistered(group))
            for (const char* name : names)
                if (QAction* action = Action(name))
                    action->setEnabled(false);

    // Each search command and the favourites: present when the dialog they open is registered.
    const bool find = TKVOpener<TShowFindDlg>::Registered();
    const std::pair<std::array<const char*, 2>, bool> kSearchCommands[] = {
        {{"mmiFindOnElementTypeName", "pmiFindOnElementTypeName"}, find},
        {{"mmiFindOnElementTypeMarking", "pmiFindOnElementTypeMarking"}, find},
        {{"mmiSearchParam", "pmiSearchParam"}, TKVOpener<TShowParamSearchDlg>::Registered()},
        {{"mmiFindOnElementAvailName", "pmiFindOnElementAvailName"}, find},
        {{"mmiFindOnElementAvailMarking", "pmiFindOnElementAvailMarking"}, find},
        {{"mmiSearchNominal", "pmiSearchNominal"}, TKVOpener<TShowNominalSearchDlg>::Registered()},
        {{"mmiSearchRevDate", "pmiSearchRevDate"}, TKVOpener<TShowRevDateSearchDlg>::Registered()},
        {{"mmiFavorite", "pmiFavorite"}, TKVOpener<TShowFavoritesDlg>::Registered()}};
    for (const auto& [names, present] : kSearchCommands)
        if (!present)
            for (const char* name : names)
                if (QAction* action = Action(name))
                    action->setEnabled(false);
}

// Adds the eight search commands to a menu, with a separator between the type searches and the
// stock searches; each action's name is the prefix joined to the command's name.
void TfrmMain::AddSearchCommands(QMenu* AMenu, const char* APrefix, bool AShortcuts) {
    struct TSearchCommand {
        const char* Name;
        const char* Caption;
        QKeySequence Shortcut;
        int ImageIndex;
        std::function<void()> Run;
    };
    const TSearchCommand kCommands[] = {
        {"FindOnElementTypeName", "&Поиск типов элементов по наименованию", Qt::Key_F3, 55,
         [] { TKVOpener<TShowFindDlg>::Open(ftElementTypeName); }},
        {"FindOnElementTypeMarking", "Поиск типов элементов по &маркировке", QKeySequence(), 62,
         [] { TKVOpener<TShowFindDlg>::Open(ftElementTypeMarking); }},
        {"SearchParam", "П&араметрический поиск по классу", QKeySequence(Qt::CTRL | Qt::Key_F3), 56,
         [] { TKVOpener<TShowParamSearchDlg>::Open(); }},
        {nullptr, nullptr, QKeySequence(), 0, nullptr},
        {"FindOnElementAvailName", "Поиск элементов в &наличии по наименованию",
         QKeySequence(Qt::SHIFT | Qt::Key_F3), 57,
         [] { TKVOpener<TShowFindDlg>::Open(ftElementAvailName); }},
        {"FindOnElementAvailMarking", "Поиск элементов в на&личии по маркировке", QKeySequence(),
         62, [] { TKVOpener<TShowFindDlg>::Open(ftElementAvailMarking); }},
        {"SearchNominal", "По&иск элементов в наличии по номиналу",
         QKeySequence(Qt::ALT | Qt::Key_F3), 58, [] { TKVOpener<TShowNominalSearchDlg>::Open(); }},
        {"SearchRevDate", "Поиск э&лементов в наличии по дате ревизии", QKeySequence(), 61,
         [] { TKVOpener<TShowRevDateSearchDlg>::Open(); }}};
    // The entry with no name stands for the separator.
    for (const TSearchCommand& command : kCommands) {
        if (!command.Name) {
            AMenu->addSeparator();
            continue;
        }
        // For example, the prefix "mmi" and "SearchParam" give "mmiSearchParam", the name
        // DisableCommandsWithoutWindows looks up.
        const QByteArray name = QByteArray(APrefix) + command.Name;
        QAction* action =
            NewAction(AMenu, name.constData(), tr(command.Caption),
                      AShortcuts ? command.Shortcut : QKeySequence(), command.ImageIndex);
        // Each action runs its command's stored function.
        connect(action, &QAction::triggered, this, command.Run);
    }
}
// The result windows of a pattern: each opener brings the open window of the same pattern to the
// front or opens a new one.
void TfrmMain::OpenReferenceBook_FindElementTypesName(const QString& AFindStr) {
    TKVOpener<TOpenElementTypesOnName>::Open(AFindStr);
}
void TfrmMain::OpenReferenceBook_FindElementTypesMarking(const QString& AFindStr) {
    TKVOpener<TOpenElementTypesOnMarking>::Open(AFindStr);
}
void TfrmMain::OpenReferenceBook_FindElementAvailsName(const QString& AFindStr) {
    TKVOpener<TOpenElementAvailsOnName>::Open(AFindStr);
}
void TfrmMain::OpenReferenceBook_FindElementAvailsMarking(const QString& AFindStr) {
    TKVOpener<TOpenElementAvailsOnMarking>::Open(AFindStr);
}
// With the storage choice off, the plain stock list opens; with it on, a place is chosen first and
// a cancelled choice opens nothing.
void TfrmMain::OpenReferenceBook_ElementAvail() {
    if (!dmMain->DBConnected())
        return;
    if (!::SelectStorage) {
        OpenBookWindow(bwElementAvail);
        return;
    }
    // The stock of a place chosen first.
    const TKVSelectedLocalItemDBData selected = SetupSelectStorage(0, 0);
    if (selected.Select)
        TKVOpener<TOpenStockOfStorage>::Open(selected.Id);
}
void TfrmMain::NewElementAvail() {
    // Opens the new stock item only with a database connected.
    if (dmMain->DBConnected())
        TKVOpener<TOpenNewElementAvail>::Open();
}
void TfrmMain::NewElementTypeOnClass() {
    // Opens through the opener registered for new element types by class.
    TKVOpener<TOpenNewElementTypeOnClass>::Open();
}
void TfrmMain::OpenDebugConsole() {}

void TfrmMain::ShowHelpContext() {
    // F1 and the Help item both open the help contents.
    ShowHelpContents();
}

// Starts a companion program from the program folder without waiting for it.
void TfrmMain::RunCompanionProgram(const QString& AFileName) {
    const QString file = dmMain->AppFolder() + AFileName;
    // The program started gets none of this one's descriptors (the open database, the engine's
    // lock files): they are all marked to close when a program starts.
    ReleaseDescriptorsFromThree(true);
    // Started detached, with no arguments and the program folder as its working directory, so it
    // keeps running after this program ends.
    QProcess::startDetached(file, {}, dmMain->AppFolder());
}
