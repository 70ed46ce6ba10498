// A long load and the user's input, with clicks as the window system delivers them (to the
// top-level window first): a click on "Прервать" (a dialog's, or the status bar's) stops the
// load at once and says so, any other click is held back, and a step that cannot be stopped
// takes no stop while it runs.

#include "tests/shell/ShellTestSupport.h"

#include "shell/KVLongJob.h"
#include "shell/KVStoppableLoad.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// A dialog with the button that stops its load, another button, and the load's state label.
class TLoadDialog : public QDialog {
public:
    TLoadDialog() {
        Stop = new QPushButton(QStringLiteral("Прервать"), this);
        Other = new QPushButton(QStringLiteral("Другая"), this);
        State = new QLabel(this);
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(State);
        layout->addWidget(Other);
        layout->addWidget(Stop);
        connect(Other, &QPushButton::clicked, this, [this] { ++OtherClicks; });
        Stop->hide();
        resize(400, 80);
        show();
        QCoreApplication::processEvents();
    }
    QPushButton* Stop;
    QPushButton* Other;
    QLabel* State;
    int OtherClicks = 0;
};

// Sends a click through the window of AWidget once the event loop runs, as the user's click
// arrives while the load serves the windows.
void ClickSoon(QWidget* AWidget) {
    QMetaObject::invokeMethod(
        AWidget, [AWidget] { ClickThroughWindow(AWidget); }, Qt::QueuedConnection);
}

} // namespace

class StoppableLoadTest : public TMainWindowTest {
protected:
    void SetUp() override {
        TMainWindowTest::SetUp();
        TKVStoppableLoad::SetPaintInterval(0);
    }
    void TearDown() override {
        TKVStoppableLoad::SetPaintInterval(100);
        TMainWindowTest::TearDown();
    }
};

TEST_F(StoppableLoadTest, AClickOnTheDialogsStopButtonStopsTheLoadAndOtherClicksWait) {
    TLoadDialog dlg;
    dlg.State->setText(QStringLiteral("Импорт объектов..."));
    // A button the dialog disabled before the load.
    auto* off = new QPushButton(QStringLiteral("Выключена"), &dlg);
    off->setEnabled(false);
    off->show();
    {
        TKVStoppableLoad load(dlg.Stop, dlg.State);
        EXPECT_TRUE(dlg.Stop->isVisible());
        EXPECT_TRUE(dlg.Stop->isEnabled());
        // The button whose clicks the load holds back looks so.
        EXPECT_FALSE(dlg.Other->isEnabled());
        ClickSoon(dlg.Other);
        EXPECT_TRUE(load.Continue());
        EXPECT_EQ(dlg.OtherClicks, 0);
        EXPECT_FALSE(load.Stopped());

        ClickSoon(dlg.Stop);
        EXPECT_FALSE(load.Continue());
        EXPECT_TRUE(load.Stopped());
        EXPECT_TRUE(load.StoppedByUser());
        // The stop is seen at once: the button takes no second click and the label says it.
        EXPECT_FALSE(dlg.Stop->isEnabled());
        EXPECT_EQ(dlg.State->text(), TKVStoppableLoad::StoppingText());
        EXPECT_FALSE(dlg.Stop->isDown());
    }
    EXPECT_EQ(dlg.State->text(), TKVStoppableLoad::StoppedText());
    EXPECT_FALSE(dlg.Stop->isVisible());
    EXPECT_EQ(dlg.OtherClicks, 0);
    // After the load the other button takes clicks again; the one disabled before stays so.
    EXPECT_TRUE(dlg.Other->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    ClickThroughWindow(dlg.Other);
    EXPECT_EQ(dlg.OtherClicks, 1);
    // The next load does not start under the word of the last one's stop.
    TKVStoppableLoad next(dlg.Stop, dlg.State);
    EXPECT_EQ(dlg.State->text(), QString());
}

TEST_F(StoppableLoadTest, AClickOnTheStatusBarsStopButtonStopsALoadOfTheMainWindow) {
    // The main window is never narrower than 870 pixels; the test screen is 800 wide.
    Main().resize(1000, 700);
    Main().show();
    QCoreApplication::processEvents();
    QAbstractButton* stop = Main().ProgressStopButton();
    Main().ShowProgress();
    const auto hide = qScopeGuard([this] { Main().HideProgress(); });
    TKVStoppableLoad load;
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    ASSERT_TRUE(stop->isVisible());
    ClickSoon(stop);
    EXPECT_FALSE(load.Continue());
    EXPECT_TRUE(load.StoppedByUser());
    EXPECT_FALSE(stop->isEnabled());
}

TEST_F(StoppableLoadTest, AStepThatCannotBeStoppedTakesNoStopAndSaysWhatItDoes) {
    TLoadDialog dlg;
    dlg.State->setText(QStringLiteral("Импорт объектов..."));
    TKVStoppableLoad load(dlg.Stop, dlg.State);
    {
        const TKVStoppableLoad::TUnstoppableStep step(QStringLiteral("Сохранение изменений..."));
        EXPECT_FALSE(dlg.Stop->isEnabled());
        EXPECT_EQ(dlg.State->text(), QStringLiteral("Сохранение изменений..."));
        ClickSoon(dlg.Stop);
        QCoreApplication::postEvent(
            &dlg, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        load.Serve();
        load.Serve();
        EXPECT_FALSE(load.Stopped());
    }
    // What the job said before comes back, and the stop works again.
    EXPECT_TRUE(dlg.Stop->isEnabled());
    EXPECT_EQ(dlg.State->text(), QStringLiteral("Импорт объектов..."));
    QCoreApplication::postEvent(&dlg,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(load.Continue());
    EXPECT_TRUE(load.StoppedByUser());
}

// A commit or rollback of the engine in a load runs beside the windows as a step that cannot be
// stopped: the windows answer meanwhile and the stop button is disabled while it lasts.
TEST_F(StoppableLoadTest, TheEnginesCommitRunsBesideTheWindowsAsAStepThatCannotBeStopped) {
    TTestDataBase db(1011);
    TIBDatabase connection;
    connection.SetDatabaseName(db.FileName());
    connection.Open();
    TIBTransaction transaction(&connection);
    TLoadDialog dlg;
    TKVStoppableLoad load(dlg.Stop, dlg.State);
    // A rollback does not wait here: it runs on a thread of its own, and the connection's next
    // call waits for it (the database tests pin that).
    transaction.StartTransaction();
    bool answered = false;
    bool stopEnabled = true;
    QString state;
    QMetaObject::invokeMethod(
        &dlg,
        [&] {
            answered = true;
            stopEnabled = dlg.Stop->isEnabled();
            state = dlg.State->text();
        },
        Qt::QueuedConnection);
    transaction.Commit();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(stopEnabled);
    EXPECT_EQ(state, QStringLiteral("Сохранение изменений..."));
    EXPECT_TRUE(dlg.Stop->isEnabled());
}
