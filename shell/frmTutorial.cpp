/*
 * Builds and runs the first-start guide, a fixed-size workspace child with a title strip, a stack
 * of pages and a bottom bar holding a "don't show again" check box and one navigation button. The
 * constructor creates the pages through NewPage in TPage order, so each page's stack index equals
 * its enum value, and it hangs links on them through NewLink. ShowPage keeps the title, the
 * visible page and the button caption in step, and CommBtnClick walks Welcome, then Setup, then
 * AddInfo, where the button closes the window. Option DisableMaster is read into the check box on
 * construction and written back by FormClose.
 */
#include "shell/frmTutorial.h"

#include "core/KVCommon.h"
#include "core/udmMain.h"
#include "resources/KVResources.h"
#include "shell/frmAbout.h"
#include "shell/frmOptions.h"
#include "shell/uHelpContext.h"
#include "shell/ufrmMain.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

const QString TfrmTutopial::ForumUrl = QStringLiteral("https://korvant.example/forum");

namespace {

// Sizes of the window.
constexpr int kClientWidth = 594;
constexpr int kClientHeight = 225;
constexpr int kTitleHeight = 49;
constexpr int kNavigateHeight = 41;
constexpr int kTextWidth = 577;
constexpr int kTitlePointSize = 14;
constexpr int kTextPointSize = 10;
// The gap between a link and the control above it.
constexpr int kLinkGap = 8;

// Copies the widget's current font and changes only its size, so family and weight stay as the
// style set them.
void SetPointSize(QWidget* AWidget, int APointSize) {
    QFont font = AWidget->font();
    font.setPointSize(APointSize);
    AWidget->setFont(font);
}

} // namespace

TfrmTutopial::TfrmTutopial(QWidget* AParent) : TKVMDIChild(AParent) {
    setObjectName(QStringLiteral("frmTutopial"));
    setWindowTitle(tr("Как использовать программу?"));
    setWindowIcon(ResourceIcon(2223));
    setFixedSize(kClientWidth, kClientHeight);

    // The title strip fills its background with the palette's base colour so that it stands apart
    // from the page area below it.
    FTutopialTitle_Panel = new QLabel(this);
    FTutopialTitle_Panel->setObjectName(QStringLiteral("TutopialTitle_Panel"));
    FTutopialTitle_Panel->setFixedHeight(kTitleHeight);
    FTutopialTitle_Panel->setContentsMargins(10, 10, 10, 10);
    FTutopialTitle_Panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FTutopialTitle_Panel->setAutoFillBackground(true);
    FTutopialTitle_Panel->setBackgroundRole(QPalette::Base);
    SetPointSize(FTutopialTitle_Panel, kTitlePointSize);

    FTutopialPages_Notebook = new QStackedWidget(this);
    FTutopialPages_Notebook->setObjectName(QStringLiteral("TutopialPages_Notebook"));

    // NewPage appends, so the order of these calls fixes the indices: WELCOME 0, SETUP 1,
    // IMPORT_LOCAL_DATA 2, ADD_INFO 3, matching pgWelcome to pgAddInfo.
    QWidget* welcome = NewPage("WELCOME", tr("Этот мастер позволит Вам быстро настроить "
                                             "программу и начать работу с ней."));
    Q_UNUSED(welcome);

    QWidget* setup =
        NewPage("SETUP", tr("Настройте программу наиболее комфортным для себя образом."));
    connect(NewLink(setup, "SetupHelp_Label", tr("Подробнее о настройках")), &TKVLinkLabel::Clicked,
            this, [] { ShowHelpTopic(QStringLiteral("Setup")); });
    connect(NewLink(setup, "Setup_Label", tr("Изменить настройки программы")),
            &TKVLinkLabel::Clicked, this, [] { ShowSetupDlg(); });

    // An empty text adds no label, so this page holds only its stretch; the button goes from Setup
    // straight to AddInfo and does not show it.
    NewPage("IMPORT_LOCAL_DATA", QString());

    QWidget* addInfo = NewPage(
        "ADD_INFO",
        tr("Для получения справки по всем функциям нажмите F1, справка по конкретным "
           "справочникам доступна так же из контекстного меню. Проверить наличие обновлений "
           "Программы и данных, а так же получить множество дополнительной информации Вы можете "
           "на сайте программы."));
    connect(NewLink(addInfo, "AddInfoHelp_Label", tr("Справка по программе")),
            &TKVLinkLabel::Clicked, this, [] {
                // With a main window its own help context is shown; without one the help contents
                // open instead.
                if (frmMain)
                    frmMain->ShowHelpContext();
                else
                    ShowHelpContents();
            });
    connect(NewLink(addInfo, "AddInfoForum_Label", tr("Обсуждение программы на форуме")),
            &TKVLinkLabel::Clicked, this, [] { ShellOpen(ForumUrl); });

    auto* navigatePanel = new QWidget(this);
    navigatePanel->setObjectName(QStringLiteral("Navigate_Panel"));
    navigatePanel->setFixedHeight(kNavigateHeight);
    FDisableTutopial_CheckBox = new QCheckBox(tr("Больше не показывать это окно"), navigatePanel);
    FDisableTutopial_CheckBox->setObjectName(QStringLiteral("DisableTutopial_CheckBox"));
    FCommBtn = new QPushButton(navigatePanel);
    FCommBtn->setObjectName(QStringLiteral("CommBtn"));
    // Disabled until the first ShowPage call sets its caption and enables it.
    FCommBtn->setEnabled(false);
    connect(FCommBtn, &QPushButton::clicked, this, &TfrmTutopial::CommBtnClick);
    auto* navigate = new QHBoxLayout(navigatePanel);
    navigate->setContentsMargins(8, 0, 8, 0);
    navigate->addWidget(FDisableTutopial_CheckBox);
    navigate->addStretch(1);
    navigate->addWidget(FCommBtn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FTutopialTitle_Panel);
    layout->addWidget(FTutopialPages_Notebook, 1);
    layout->addWidget(navigatePanel);

    // Reading DisableMaster here and writing it in FormClose means the check box starts from the
    // saved option and whatever the user leaves it at is kept.
    FDisableTutopial_CheckBox->setChecked(DisableMaster);
    // ShowPage must run after the check box and button exist, since it sets the button's text.
    ShowPage(pgWelcome);
}

// Each page is a vertical layout with optional word-wrapped text and a final stretch that pushes
// everything to the top; NewLink relies on that stretch being the last item.
QWidget* TfrmTutopial::NewPage(const char* AName, const QString& AText) {
    auto* page = new QWidget(FTutopialPages_Notebook);
    page->setObjectName(QLatin1String(AName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(kLinkGap);
    if (!AText.isEmpty()) {
        auto* text = new QLabel(AText, page);
        text->setObjectName(QStringLiteral("%1_Text").arg(QLatin1String(AName)));
        text->setWordWrap(true);
        text->setFixedWidth(kTextWidth);
        SetPointSize(text, kTextPointSize);
        layout->addWidget(text);
    }
    layout->addStretch(1);
    FTutopialPages_Notebook->addWidget(page);
    return page;
}

// APage must come from NewPage, since its layout is cast to QVBoxLayout without a check.
TKVLinkLabel* TfrmTutopial::NewLink(QWidget* APage, const char* AName, const QString& AText) {
    auto* link = new TKVLinkLabel(AText, APage);
    link->setObjectName(QLatin1String(AName));
    SetPointSize(link, kTextPointSize);
    // Each link stands under the control above it, before the page's closing stretch.
    auto* layout = static_cast<QVBoxLayout*>(APage->layout());
    // Inserting at count() - 1 puts the link just before the stretch: a page holding [text,
    // stretch] has count 2, so the link goes to index 1, giving [text, link, stretch], and a
    // second link lands after the first.
    layout->insertWidget(layout->count() - 1, link, 0, Qt::AlignLeft);
    return link;
}

void TfrmTutopial::ShowPage(int APageIndex) {
    static const char* const titles[] = {"Добро пожаловать в программу «Корвант»!",
                                         "Настройка программы", "Импорт данных",
                                         "Информация по программе"};
    // The titles array has four entries, one per page, and the notebook holds four pages, so this
    // check also keeps titles[] in range; an out-of-range index changes nothing.
    if (APageIndex < 0 || APageIndex >= FTutopialPages_Notebook->count())
        return;
    FTutopialTitle_Panel->setText(tr(titles[APageIndex]));
    FTutopialPages_Notebook->setCurrentIndex(APageIndex);
    // The last page turns the button into a close button, which CommBtnClick acts on.
    FCommBtn->setText(APageIndex == pgAddInfo ? tr("Закрыть") : tr("Далее"));
    FCommBtn->setEnabled(true);
}

int TfrmTutopial::CurrentPage() const {
    return FTutopialPages_Notebook->currentIndex();
}

void TfrmTutopial::CommBtnClick() {
    // Pages other than Welcome, Setup and AddInfo match no case, so the button does nothing on
    // them.
    switch (CurrentPage()) {
    case pgWelcome:
        ShowPage(pgSetup);
        break;
    case pgSetup:
        ShowPage(pgAddInfo);
        break;
    case pgAddInfo:
        CloseWindow();
        break;
    default:
        break;
    }
}

void TfrmTutopial::FormClose() {
    DisableMaster = FDisableTutopial_CheckBox->isChecked();
}

// The subwindow is sized to its contents and then fixed, so the guide cannot be resized inside the
// workspace.
void TfrmTutopial::FitSubWindow(QMdiSubWindow& ASub) {
    // A fixed window with the system menu only.
    ASub.setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ASub.setWindowIcon(windowIcon());
    ASub.adjustSize();
    ASub.setFixedSize(ASub.size());
    // In the middle of the workspace, which leaves out the tool bar and the status bar.
    if (const QWidget* workspace = ASub.parentWidget()) {
        const QSize area = workspace->size();
        // Centring in the parent widget: an 800×600 workspace and a 600×260 window give (100,
        // 170); a window larger than the workspace is clamped to 0 so its top-left corner stays
        // visible.
        ASub.move(std::max(0, area.width() / 2 - ASub.width() / 2),
                  std::max(0, area.height() / 2 - ASub.height() / 2));
    }
    ASub.show();
}

TfrmTutopial* OpenTutopialWindow() {
    // Without a main window there is no workspace to hold the guide, so nothing is created.
    if (!frmMain)
        return nullptr;
    auto* window = new TfrmTutopial;
    window->ShowMDIChild();
    return window;
}
