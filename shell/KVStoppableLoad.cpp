#include "shell/KVStoppableLoad.h"

#include "shell/ufrmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace {

TKVStoppableLoad* GCurrent = nullptr;
int GPaintInterval = 100;

// Whether AObject is the status bar's stop button or AOwnButton, or lies on one of them.
bool OnStopButton(const QObject* AObject, const QAbstractButton* AOwnButton) {
    const QAbstractButton* button = frmMain ? frmMain->ProgressStopButton() : nullptr;
    for (const QObject* o = AObject; o; o = o->parent())
        if ((button && o == button) || (AOwnButton && o == AOwnButton))
            return true;
    return false;
}

} // namespace

TKVStoppableLoad::TKVStoppableLoad(QAbstractButton* AStopButton) {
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
    if (FStopButton) {
        connect(FStopButton, &QAbstractButton::clicked, this, [this] { Stop(); });
        FStopButton->show();
    }
}

TKVStoppableLoad::~TKVStoppableLoad() {
    if (FOuter)
        return;
    GCurrent = nullptr;
    SetTransactionFailureListener(std::move(FOuterListener));
    if (frmMain)
        frmMain->SetProgressStoppable(false);
    if (FStopButton)
        FStopButton->hide();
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

bool TKVStoppableLoad::Stopped() const {
    return FOuter ? FOuter->Stopped() : FStopped.load();
}

void TKVStoppableLoad::Stop() {
    if (FOuter)
        FOuter->Stop();
    else
        FStopped = true;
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
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    FPainted.start();
}

bool TKVStoppableLoad::ForModalOfTheLoad() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != FModalAtStart;
}

bool TKVStoppableLoad::eventFilter(QObject* AObject, QEvent* AEvent) {
    // While a box of the load's own is up, Qt keeps every other window from input by itself; the
    // box must get its keys and clicks, or nobody could ever answer it.
    if (ForModalOfTheLoad())
        return false;
    switch (AEvent->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape)
            Stop();
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return !OnStopButton(AObject, FStopButton);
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
