/*
 * Keeps the timers of AnswerModal under one owner object that lives as long as the application. A
 * gtest listener, registered before any test runs, deletes them all at the end of each test and
 * fails the test for any timer still waiting. It also connects the main window to a database
 * through its connect dialog, with every message box answered in a fixed way.
 */
#include "tests/shell/ShellTestSupport.h"

#include "shell/KVButtonEdit.h"
#include "shell/frmConnect.h"

#include <QPointer>

namespace {

// Fails the test under way for each of AnswerModal's timers that still waits, and deletes them
// all.
void EndModalAnswers() {
    for (QTimer* timer : ModalAnswerTimers().findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        if (timer->isActive())
            ADD_FAILURE() << "AnswerModal<" << timer->objectName().toStdString()
                          << ">: the dialog never came";
        delete timer;
    }
}

class TModalAnswerListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { EndModalAnswers(); }
};

// Runs during static initialisation, before any test, so the listener sees the end of every test;
// gtest owns the appended listener.
const bool kModalAnswerListener = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TModalAnswerListener);
    return true;
}();

} // namespace

QObject& ModalAnswerTimers() {
    // Goes with the application, after the last test.
    static QPointer<QObject> owner;
    // The QPointer turns null if qApp has deleted the owner, so a later call makes a new owner
    // rather than using a dead one.
    if (!owner)
        owner = new QObject(qApp);
    return *owner;
}

QStringList TMainWindowTest::ConnectThroughDialog(const QString& AFileName, int AAnswer) {
    QStringList texts;
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        texts << ARequest.Text;
        return AAnswer;
    });
    // Queued before ConnectDB, so the timer fills in and accepts the dialog from inside the
    // dialog's own modal loop.
    AnswerModal<TfrmConnect>([AFileName](TfrmConnect* ADialog) {
        Find<TKVButtonEdit>(ADialog, "Database_ButtonEdit")->setText(AFileName);
        ADialog->accept();
    });
    Main().ConnectDB();
    return texts;
}
