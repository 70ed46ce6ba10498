#include "shell/KVStoppableLoad.h"

#include "shell/KVLongJob.h"
#include "shell/ufrmMain.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

namespace {

TKVStoppableLoad* GCurrent = nullptr;
int GPaintInterval = 100;
int GServing = 0;

QAbstractButton* StatusBarStopButton() {
    return frmMain ? frmMain->ProgressStopButton() : nullptr;
}

// The widget that a mouse event for AObject reaches: AObject itself, or for a top-level window
// (where the window system hands a click in first) the widget under the pointer in it.
const QWidget* MouseTarget(QObject* AObject, const QMouseEvent* AEvent) {
    if (AObject->isWidgetType())
        return static_cast<const QWidget*>(AObject);
    auto* window = qobject_cast<QWindow*>(AObject);
    if (!window)
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* top : windows)
        if (top->windowHandle() == window) {
            const QWidget* child = top->childAt(AEvent->position().toPoint());
            return child ? child : top;
        }
    return nullptr;
}

} // namespace

TKVStoppableLoad::TKVStoppableLoad(QAbstractButton* AStopButton, QLabel* AStateLabel) {
    // Every commit, rollback, attach and detach of the engine in a load runs beside the windows.
    InstallEngineCallRunner();
    if (GCurrent) {
        FOuter = GCurrent;
        return;
    }
    GCurrent = this;
    FModalAtStart = QApplication::activeModalWidget();
    FOuterListener = SetTransactionFailureListener([this] { Stop(); });
    if (qApp)
        qApp->installEventFilter(this);
    if (frmMain)
        frmMain->SetProgressStoppable(true);
    FStopButton = AStopButton;
    FStateLabel = AStateLabel;
    // What an earlier load's stop left in the label is not said of this one.
    if (StateText() == StoppedText())
        ShowState(QString());
    if (FStopButton) {
        connect(FStopButton, &QAbstractButton::clicked, this, [this] { StopByUser(); });
        FStopButton->show();
    }
    EnableStopButtons(true);
    HoldButtons();
}

TKVStoppableLoad::~TKVStoppableLoad() {
    if (FOuter)
        return;
    GCurrent = nullptr;
    SetTransactionFailureListener(std::move(FOuterListener));
    EnableStopButtons(true);
    if (frmMain)
        frmMain->SetProgressStoppable(false);
    if (FStopButton)
        FStopButton->hide();
    ReleaseButtons();
    if (FStoppedByUser)
        ShowState(StoppedText());
    FlushDataBaseWork();
}

TKVStoppableLoad* TKVStoppableLoad::Current() {
    return GCurrent;
}

void TKVStoppableLoad::SetPaintInterval(int AMilliseconds) {
    GPaintInterval = AMilliseconds;
}

int TKVStoppableLoad::PaintInterval() {
    return GPaintInterval;
}

QString TKVStoppableLoad::StoppingText() {
    return tr("Прерывание...");
}

QString TKVStoppableLoad::StoppedText() {
    return tr("Прервано пользователем");
}

bool TKVStoppableLoad::Stopped() const {
    return FOuter ? FOuter->Stopped() : FStopped.load();
}

bool TKVStoppableLoad::StoppedByUser() const {
    return FOuter ? FOuter->StoppedByUser() : FStoppedByUser;
}

void TKVStoppableLoad::Stop() {
    if (FOuter) {
        FOuter->Stop();
        return;
    }
    FStopped = true;
    // A stop from another thread wakes the windows' thread where it waits for a step, which
    // then cancels the step.
    if (!OnWindowsThread())
        if (QAbstractEventDispatcher* dispatcher =
                QAbstractEventDispatcher::instance(qApp->thread()))
            dispatcher->wakeUp();
}

void TKVStoppableLoad::StopByUser() {
    if (FOuter) {
        FOuter->StopByUser();
        return;
    }
    if (FUnstoppable > 0 || FStoppedByUser)
        return;
    FStoppedByUser = true;
    FStopped = true;
    // The user sees at once that the stop was taken; the load winds down meanwhile.
    EnableStopButtons(false);
    ShowState(StoppingText());
}

bool TKVStoppableLoad::Continue() {
    if (FOuter)
        return FOuter->Continue();
    if (!FStopped && (!FPainted.isValid() || FPainted.elapsed() >= GPaintInterval))
        Serve();
    return !FStopped;
}

void TKVStoppableLoad::Serve() {
    if (FOuter) {
        FOuter->Serve();
        return;
    }
    {
        const TServing serving;
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    }
    FPainted.start();
}

bool TKVStoppableLoad::ServingWindows() {
    return GServing > 0;
}

int TKVStoppableLoad::ServingLevel() {
    return GServing;
}

TKVStoppableLoad::TServing::TServing() {
    ++GServing;
}

TKVStoppableLoad::TServing::~TServing() {
    // A wait of the program's outside a load has ended: the database work it held back may run.
    if (--GServing == 0 && !GCurrent)
        FlushDataBaseWork();
}

void TKVStoppableLoad::EnableStopButtons(bool AEnabled) {
    for (QAbstractButton* button : {StatusBarStopButton(), FStopButton.data()})
        if (button)
            button->setEnabled(AEnabled);
}

void TKVStoppableLoad::HoldButtons() {
    if (!FStopButton)
        return;
    QWidget* window = FStopButton->window();
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
        if (button != FStopButton && button->isEnabled() && button->isVisibleTo(window)) {
            button->setEnabled(false);
            FHeldButtons << button;
        }
}

void TKVStoppableLoad::ReleaseButtons() {
    for (const QPointer<QAbstractButton>& button : std::as_const(FHeldButtons))
        if (button)
            button->setEnabled(true);
    FHeldButtons.clear();
}

void TKVStoppableLoad::ShowState(const QString& AText) {
    if (!FStateLabel)
        return;
    FStateLabel->setText(AText);
    FStateLabel->repaint();
}

QString TKVStoppableLoad::StateText() const {
    return FStateLabel ? FStateLabel->text() : QString();
}

TKVStoppableLoad::TUnstoppableStep::TUnstoppableStep(const QString& AText) : FLoad(GCurrent) {
    if (!FLoad)
        return;
    if (FLoad->FUnstoppable++ == 0)
        FLoad->EnableStopButtons(false);
    FPreviousText = FLoad->StateText();
    FLoad->ShowState(AText);
}

TKVStoppableLoad::TUnstoppableStep::~TUnstoppableStep() {
    if (!FLoad)
        return;
    // A stop taken before the step goes on being shown; otherwise what the job said before.
    FLoad->ShowState(FLoad->FStoppedByUser ? StoppingText() : FPreviousText);
    if (--FLoad->FUnstoppable == 0 && !FLoad->FStoppedByUser)
        FLoad->EnableStopButtons(true);
}

bool TKVStoppableLoad::ForModalOfTheLoad() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != FModalAtStart;
}

bool TKVStoppableLoad::OnStopButton(QObject* AObject, const QMouseEvent* AEvent) const {
    const QWidget* target = MouseTarget(AObject, AEvent);
    const QAbstractButton* statusBarButton = StatusBarStopButton();
    for (const QWidget* w = target; w; w = w->parentWidget())
        if ((statusBarButton && w == statusBarButton) || (FStopButton && w == FStopButton))
            return true;
    return false;
}

void TKVStoppableLoad::TakeTypingIn(QWidget* AField) {
    if (!FOuter)
        FTypingField = AField;
}

bool TKVStoppableLoad::TypingInField(QObject* AObject, const QEvent* AEvent) const {
    if (!FTypingField || !FTypingField->hasFocus())
        return false;
    // A key reaches the focused window first, then its focus widget.
    if (AObject != FTypingField && !(AObject->isWindowType() &&
                                     FTypingField->window()->windowHandle() == AObject))
        return false;
    const int key = static_cast<const QKeyEvent*>(AEvent)->key();
    return key != Qt::Key_Return && key != Qt::Key_Enter;
}

bool TKVStoppableLoad::eventFilter(QObject* AObject, QEvent* AEvent) {
    // While a box of the load's own is up, Qt keeps every other window from input by itself; the
    // box must get its keys and clicks, or nobody could ever answer it.
    if (ForModalOfTheLoad())
        return false;
    switch (AEvent->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
            StopByUser();
            return true;
        }
        return !TypingInField(AObject, AEvent);
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return !TypingInField(AObject, AEvent);
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A real click comes first to the top-level window, then to the widget under the
        // pointer: both stages must let a click on a stop button through.
        FPressPassed = OnStopButton(AObject, static_cast<QMouseEvent*>(AEvent));
        return !FPressPassed;
    case QEvent::MouseButtonRelease:
        if (FPressPassed || OnStopButton(AObject, static_cast<QMouseEvent*>(AEvent))) {
            // The widget stage of the release comes after the window's.
            if (AObject->isWidgetType())
                FPressPassed = false;
            return false;
        }
        return true;
    case QEvent::Close:
        // The user's closing of a window waits (the window stays); the program's own goes on.
        if (AEvent->spontaneous()) {
            AEvent->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
