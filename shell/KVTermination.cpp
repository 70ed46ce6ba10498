#include "shell/KVTermination.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

namespace {

// The signal handler only writes a byte into this pipe; the event loop reads it.
int gPipe[2] = {-1, -1};
std::function<void()> gTerminate;
bool gTerminating = false;
bool gEnding = false;

void Wake() {
    const char byte = 1;
    // The pipe is non-blocking: a full pipe already holds a wake-up.
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
    errno = saved;
}

void OnSignal(int) {
    Wake();
}

// The engine asks, on its own thread, whether it may shut its connections down because of a
// signal: it may not (any answer but 0 refuses); the program ends by itself.
int OnEngineShutdown(const int AReason, const int AMask, void*) {
    if ((AMask & fb_shut_confirmation) != 0 && AReason == fb_shutrsn_signal) {
        Wake();
        return 1;
    }
    return 0;
}

// Cancels a box or dialog as the close button of its caption does. Posted, so that a dialog
// that is being shown has entered its own event loop when the cancel ends it.
void CancelModalWindow(QWidget* AWindow) {
    QMetaObject::invokeMethod(
        qApp,
        [window = QPointer<QWidget>(AWindow)] {
            // One already closed (cancelled twice before its loop ran) is left alone.
            if (!window || !window->isVisible())
                return;
            if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                dialog->reject();
            else
                window->close();
        },
        Qt::QueuedConnection);
}

bool IsModalWindow(const QWidget* AWidget) {
    return AWidget->isWindow() && AWidget->isModal();
}

// Cancels every box and dialog that is shown while the program ends. The show event comes
// before the window system is asked to show the window: it is kept off the screen, and
// cancelled as soon as its event loop runs.
class TModalCanceller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
        if (AEvent->type() != QEvent::Show || !AObject->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(AObject);
        if (IsModalWindow(window)) {
            window->setAttribute(Qt::WA_DontShowOnScreen);
            CancelModalWindow(window);
        }
        return false;
    }
};

} // namespace

void InstallTerminationHandler(std::function<void()> ATerminate) {
    gTerminate = std::move(ATerminate);
    if (gPipe[0] >= 0)
        return;
    if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[64];
        while (read(gPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (gTerminating || !gTerminate)
            return;
        gTerminating = true;
        gTerminate();
    });

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    // The engine installs its own handlers of both signals when it is first used; it asks the
    // callback before it acts on one.
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, OnEngineShutdown, fb_shut_confirmation, nullptr);
}

void BeginProgramEnd() {
    if (gEnding || !qApp)
        return;
    gEnding = true;
    qApp->installEventFilter(new TModalCanceller(qApp));
    CancelModalWindows();
}

void CancelModalWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && IsModalWindow(window))
            CancelModalWindow(window);
}

bool ProgramEnding() {
    return gEnding;
}

void TellWhileEnding(const QString& ACaption, const QString& AText) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(ACaption), qPrintable(AText));
    std::fflush(stderr);
}
