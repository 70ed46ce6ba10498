/*
 * Builds the frame the exchange dialogs share: a log view, a status label, a progress bar with a
 * stop button that starts hidden, and a right-hand column of buttons. It also takes a running
 * job's reports. Reports made off the windows thread come back as queued calls. Log lines gather
 * in a mutex-guarded list and are added in one batch, and for progress only the latest position is
 * kept, in atomics. On the windows thread, AddLogMsg first adds any lines still posted, so lines
 * appear in the order they were made. Subclasses place the log with SetMainWidget or MakeModePages
 * and fill the button column with AddButton.
 */
#include "exchange/KVExchangeDialog.h"

#include "core/udmMain.h"
#include "exchange/KVLogView.h"
#include "shell/KVFileDialog.h"
#include "shell/KVLongJob.h"
#include "shell/KVWidgets.h"
#include "shell/frmUserListEdit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// How often a long run repaints the progress bar, in milliseconds.
constexpr int kProgressPaintInterval = 100;
} // namespace

TKVExchangeDialog::TKVExchangeDialog(const QString& AHelpTopic, const QString& APopupMenuName,
                                     const QString& ALogName, const QString& ALabelName,
                                     const QString& AProgressName, QWidget* AParent)
    : TKVDialog(AHelpTopic, APopupMenuName, AParent) {
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    FLogMemo = new TKVLogView(this);
    FLogMemo->setObjectName(ALogName);
    FLogMemo->setMinimumSize(594, 176);

    FStatusLabel = new QLabel(this);
    FStatusLabel->setObjectName(ALabelName);
    FStatusLabel->setMinimumWidth(200);
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(AProgressName);
    // Setting the range to 0..0 and then the maximum to 1 leaves the bar empty, at 0 of 1, until
    // InitProgress gives it the run's range.
    FProgressBar->setRange(0, 0);
    FProgressBar->setValue(0);
    FProgressBar->setTextVisible(false);
    // An empty range makes Qt's bar a busy indicator: show an empty bar instead.
    FProgressBar->setMaximum(1);

    FStop_Button = new QPushButton(tr("Прервать"), this);
    FStop_Button->setObjectName(QStringLiteral("Stop_Button"));
    FStop_Button->setToolTip(tr("Прервать (Esc)"));
    FStop_Button->setAutoDefault(false);
    // TJob hands this button and the status label to its TKVStoppableLoad.
    FStop_Button->hide();

    // The status label has the width of the log to itself, so that the longest step label
    // ("Анализ объектов " Поставщик по типу элемента " пакета обновления...") shows whole at the
    // dialog's size; the progress bar and "Прервать" lie under it.
    FMainColumn = new QVBoxLayout;
    FMainColumn->addWidget(FStatusLabel);
    auto* progress = new QHBoxLayout;
    progress->addWidget(FProgressBar, 1);
    progress->addWidget(FStop_Button);
    FMainColumn->addLayout(progress);

    FButtonColumn = new QVBoxLayout;
    FButtonColumn->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(FMainColumn, 1);
    layout->addLayout(FButtonColumn);
}

// Members are built in declaration order, so FWait exists before FLoad and is destroyed after it.
TKVExchangeDialog::TJob::TJob(TKVExchangeDialog& ADialog)
    : FLoad(ADialog.FStop_Button, ADialog.FStatusLabel) {}

void TKVExchangeDialog::SetMainWidget(QWidget* AMain) {
    // Index 0 puts the main widget above the status label, and stretch 1 gives it all the spare
    // height.
    FMainColumn->insertWidget(0, AMain, 1);
}

QPushButton* TKVExchangeDialog::AddButton(const char* AName, const QString& ACaption,
                                          const QString& AHint, int AImage) {
    auto* button = new QPushButton(ACaption, this);
    button->setObjectName(QLatin1String(AName));
    button->setToolTip(AHint);
    button->setStatusTip(AHint);
    button->setAutoDefault(false);
    if (AImage >= 0)
        button->setIcon(MainToolIcon(AImage));
    // The size hint only grows to the minimum. A hint of 80 x 23 becomes 97 x 25, and a hint of
    // 120 x 30 stays as it is.
    button->setMinimumSize(button->sizeHint().expandedTo(QSize(97, 25)));
    // Inserting before the last item keeps the constructor's stretch at the bottom. Buttons stack
    // from the top in the order they are added.
    FButtonColumn->insertWidget(FButtonColumn->count() - 1, button);
    return button;
}

QStackedWidget* TKVExchangeDialog::MakeModePages(QWidget* ADataPage, const char* ANotebookName,
                                                 QPushButton* AModeButton, const char* AMenuName,
                                                 const QString& ADataCaption,
                                                 const QString& ALogCaption) {
    FModeNotebook = new QStackedWidget(this);
    FModeNotebook->setObjectName(QLatin1String(ANotebookName));
    // The data page must be index 0 and the log index 1: Mode and ShowModePage rely on this order.
    FModeNotebook->addWidget(ADataPage);
    FModeNotebook->addWidget(FLogMemo);

    auto* modeMenu = new QMenu(this);
    modeMenu->setObjectName(QLatin1String(AMenuName));
    FpmiSelectDataMode = AddMenuItem(modeMenu, "pmiSelectDataMode", ADataCaption);
    FpmiLogMode = AddMenuItem(modeMenu, "pmiLogMode", ALogCaption);
    // The items are not in an action group, so SetMode sets both check marks itself.
    for (QAction* item : {FpmiSelectDataMode, FpmiLogMode})
        item->setCheckable(true);
    AModeButton->setMenu(modeMenu);
    connect(FpmiSelectDataMode, &QAction::triggered, this, [this] { SetMode(true); });
    connect(FpmiLogMode, &QAction::triggered, this, [this] { SetMode(false); });
    // The dialog opens on the data page, with its item checked.
    SetMode(true);
    return FModeNotebook;
}

bool TKVExchangeDialog::Mode() const {
    // Without a page book this is false, so dialogs that have only the log count as showing the
    // log.
    return FModeNotebook && FModeNotebook->currentIndex() == 0;
}

void TKVExchangeDialog::SetMode(bool AMode) {
    ShowModePage(AMode);
    // Both items are created together in MakeModePages, so checking one pointer covers both.
    if (FpmiSelectDataMode) {
        FpmiSelectDataMode->setChecked(AMode);
        FpmiLogMode->setChecked(!AMode);
    }
}

void TKVExchangeDialog::ShowModePage(bool AMode) {
    if (FModeNotebook)
        FModeNotebook->setCurrentIndex(AMode ? 0 : 1);
}

QAction* TKVExchangeDialog::AddMenuItem(QMenu* AMenu, const char* AName, const QString& ACaption) {
    QAction* action = AMenu->addAction(ACaption);
    action->setObjectName(QLatin1String(AName));
    return action;
}

void TKVExchangeDialog::AddLogMsg(const QString& AMsg) {
    if (!OnWindowsThread()) {
        // The lines gather until the windows take them, all at once.
        bool post = false;
        {
            const QMutexLocker lock(&FPostedLinesLock);
            // Only the first line into an empty list posts a call. If a worker adds three lines
            // before the event loop runs, one queued call adds all three.
            post = FPostedLines.isEmpty();
            FPostedLines << AMsg;
        }
        if (post)
            QMetaObject::invokeMethod(
                this, [this] { AddPostedLines(); }, Qt::QueuedConnection);
        return;
    }
    // Posted lines go first, so they come before this newer line.
    AddPostedLines();
    FLogMemo->AddLine(AMsg);
}

void TKVExchangeDialog::AddPostedLines() {
    QStringList lines;
    {
        const QMutexLocker lock(&FPostedLinesLock);
        // The list is swapped out under the lock, and the lines are added after it is released, so
        // the worker does not wait while the view takes them.
        lines.swap(FPostedLines);
    }
    for (const QString& line : std::as_const(lines))
        FLogMemo->AddLine(line);
}

QStringList TKVExchangeDialog::LogLines() const {
    return FLogMemo->Lines().Lines();
}

qsizetype TKVExchangeDialog::LogLineCount() const {
    return FLogMemo->Lines().Count();
}

void TKVExchangeDialog::ClearLog() {
    FLogMemo->Clear();
}

void TKVExchangeDialog::SetStepLabel(const QString& AText) {
    if (!OnWindowsThread()) {
        QMetaObject::invokeMethod(
            this, [this, AText] { SetStepLabel(AText); }, Qt::QueuedConnection);
        return;
    }
    // Once the user has stopped the run, the label says so until the run has ended.
    if (const TKVStoppableLoad* load = TKVStoppableLoad::Current(); load && load->StoppedByUser())
        return;
    FStatusLabel->setText(AText);
    // repaint draws at once instead of waiting for the event loop, as update would.
    FStatusLabel->repaint();
}

void TKVExchangeDialog::InitProgress(int AMin, int AMax) {
    if (!OnWindowsThread()) {
        QMetaObject::invokeMethod(
            this, [this, AMin, AMax] { InitProgress(AMin, AMax); }, Qt::QueuedConnection);
        return;
    }
    // The maximum is kept above the minimum so the bar never becomes a busy indicator.
    // InitProgress(0, 0) gives 0..1, and InitProgress(5, 3) gives 5..6.
    FProgressBar->setRange(AMin, std::max(AMax, AMin + 1));
    FProgressBar->setValue(AMin);
    FProgressBar->repaint();
    FProgressPainted.start();
}

void TKVExchangeDialog::SetProgressPosition(int APosition) {
    if (!OnWindowsThread()) {
        // Only the latest position matters: one call waits for the windows at a time.
        FPostedPosition.store(APosition);
        // exchange returns the old flag, so only the call that turns it from false to true posts.
        // The queued call clears the flag before reading the position, so a position stored after
        // that read posts a new call.
        if (!FPositionPosted.exchange(true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    FPositionPosted.store(false);
                    SetProgressPosition(FPostedPosition.load());
                },
                Qt::QueuedConnection);
        return;
    }
    FProgressBar->setValue(APosition);
    // An invalid timer (InitProgress not yet called) paints at once. Otherwise values set 30 ms
    // and 60 ms after a paint are only stored, and the one at 100 ms repaints.
    if (!FProgressPainted.isValid() || FProgressPainted.elapsed() >= kProgressPaintInterval) {
        FProgressBar->repaint();
        FProgressPainted.start();
    }
}

bool TKVExchangeDialog::SaveLog(const QString& AProposedName) {
    // An empty proposal offers no name; "Export" is offered as "Export.log".
    QString fileName = AProposedName.isEmpty() ? QString() : AProposedName + QStringLiteral(".log");
    if (!KVSaveFileDialog(this, tr("Сохранить журнал"), QStringLiteral("Log files (*.log)"),
                          dmMain ? dmMain->AppFolder() : QString(), fileName))
        return false;
    // A name without an extension gets ".log": "report" becomes "report.log", while "report.txt"
    // stays as it is.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".log");
    // Declining to replace an existing file returns false without writing.
    if (!KVConfirmSaveTarget(
            fileName,
            tr("Файл %1 уже существует. Заменить его?").arg(QFileInfo(fileName).fileName()),
            mdkConfirmation))
        return false;
    return SaveUserListFile(fileName, LogLines());
}
