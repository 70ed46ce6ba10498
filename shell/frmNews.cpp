/*
 * Builds the news child window for the workspace and fills it from the data module. The
 * constructor sets up the title, date and text labels in a grid, a disabled "next" link and a
 * context menu with a help action. On the first show, LoadLastNews asks dmMain for the last news
 * token, fetches that item and writes its fields into the labels. It then records the token as
 * shown, both in the data module and in LastNewsId. OpenNewsWindow creates the window, hands it to
 * the workspace and copies its icon to the sub-window frame.
 */
#include "shell/frmNews.h"

#include "core/KVTypedValue.h"
#include "core/udmMain.h"
#include "resources/KVResources.h"
#include "shell/frmAbout.h"
#include "shell/uHelpContext.h"
#include "shell/ufrmMain.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// The help picture of the main tool images.
constexpr int kHelpImage = 46;

} // namespace

TfrmNews::TfrmNews(QWidget* AParent) : TKVMDIChild(AParent) {
    setObjectName(QStringLiteral("frmNews"));
    setWindowTitle(tr("Новости"));
    setWindowIcon(ResourceIcon(2234));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    resize(392, 123);
    setMinimumSize(392, 123);

    // These placeholder texts stay in place whenever LoadLastNews finds nothing to show.
    FNewsTitle_Label = new QLabel(tr("Новостей нет"), this);
    FNewsTitle_Label->setObjectName(QStringLiteral("NewsTitle_Label"));
    QFont title = font();
    title.setPointSize(title.pointSize() + 2);
    title.setBold(true);
    FNewsTitle_Label->setFont(title);

    FNewsDate_Label = new QLabel(this);
    FNewsDate_Label->setObjectName(QStringLiteral("NewsDate_Label"));
    FNewsDate_Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont date = font();
    date.setPointSize(date.pointSize() - 1);
    FNewsDate_Label->setFont(date);
    QPalette caption = FNewsDate_Label->palette();
    // The date is drawn in the window palette's active highlight colour, so it follows the system
    // theme.
    caption.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::Highlight));
    FNewsDate_Label->setPalette(caption);

    FNewsText_Label = new QLabel(tr("Новости с сайта программы не загружены."), this);
    FNewsText_Label->setObjectName(QStringLiteral("NewsText_Label"));
    FNewsText_Label->setWordWrap(true);
    FNewsText_Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FNewsText_Label->setMinimumSize(376, 56);

    // Looks like a link but leads nowhere yet.
    auto* next = new TKVLinkLabel(tr("Следующая новость"), this);
    next->setObjectName(QStringLiteral("NewsNext_Label"));
    next->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(FNewsTitle_Label, 0, 0);
    layout->addWidget(FNewsDate_Label, 0, 1);
    // The text label spans both columns of row 1 under the title and date.
    layout->addWidget(FNewsText_Label, 1, 0, 1, 2);
    layout->addWidget(next, 2, 1, Qt::AlignRight);
    // Row 1 and column 0 take all extra space: the text grows with the window, and the title
    // pushes the date to the right edge.
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);

    FNews_PopupMenu = new QMenu(this);
    FNews_PopupMenu->setObjectName(QStringLiteral("News_PopupMenu"));
    auto* help = new QAction(tr("Помощь"), this);
    help->setObjectName(QStringLiteral("pmiHelpContext"));
    // Without the data module the help action has no icon, but it still works.
    if (dmMain)
        help->setIcon(dmMain->MainToolImgList.Icon(kHelpImage));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("News")); });
    FNews_PopupMenu->addAction(help);
}

bool TfrmNews::LoadLastNews() {
    if (!dmMain)
        return false;
    TKVNewsItem item;
    const quint16 token = dmMain->GetLastNewsToken();
    // A token of 0 means no news is loaded. A failed lookup is handled the same way. Both return
    // false before any label is touched.
    if (token == 0 || !dmMain->GetNewsByToken(token, item))
        return false;
    FNewsTitle_Label->setText(item.niTitle);
    FNewsText_Label->setText(item.niText);
    const QDate date = QDateTimeFromDateTime(item.niDate).date();
    // A stored date of 0 leaves the date label empty instead of showing the converted zero date.
    FNewsDate_Label->setText(item.niDate == 0 ? QString() : DateToStrKV(date));
    // The item just shown is the last news the user has seen.
    dmMain->SetLastShowNewsToken(token);
    LastNewsId = token;
    return true;
}

void TfrmNews::showEvent(QShowEvent* AEvent) {
    TKVMDIChild::showEvent(AEvent);
    // FShown limits loading to the first show. Later shows, such as restoring the window, keep
    // what is already displayed.
    if (FShown)
        return;
    FShown = true;
    LoadLastNews();
}

void TfrmNews::contextMenuEvent(QContextMenuEvent* AEvent) {
    // The menu opens at the click's screen position and does not block.
    FNews_PopupMenu->popup(AEvent->globalPos());
}

TfrmNews* OpenNewsWindow() {
    // Without the main window nothing is created, and callers get nullptr.
    if (!frmMain)
        return nullptr;
    auto* window = new TfrmNews;
    window->ShowMDIChild();
    // The sub-window frame gets the same icon as the news window. The check covers SubWindow
    // returning nothing.
    if (QMdiSubWindow* sub = window->SubWindow())
        sub->setWindowIcon(window->windowIcon());
    return window;
}
