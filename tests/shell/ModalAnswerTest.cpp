// AnswerModal's timer goes with its test: a test whose dialog never came fails for it, and the
// timer does not answer the dialog of the test after it. Two tests run one after the other in a
// child process, as a run of the whole test program has them.

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestProcessEntry.h"

#include <QProcess>

#include <cstring>

namespace {

constexpr char kRunArgument[] = "--kv-test-modal-answers";

// Waits for a dialog that never comes; the answer would end the dialog with 42.
class TDialogThatNeverComes : public ::testing::Test {
    void TestBody() override {
        AnswerModal<QDialog>([](QDialog* ADialog) { ADialog->done(42); });
    }
};

// Shows a dialog of the same class and lets it end by itself.
class TTheNextTestsDialog : public ::testing::Test {
    void TestBody() override {
        QDialog dialog;
        QTimer::singleShot(300, &dialog, &QDialog::reject);
        EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    }
};

bool RunTwoTests(int argc, char** argv, int& AExitCode) {
    if (argc != 2 || std::strcmp(argv[1], kRunArgument) != 0)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::RegisterTest("ModalAnswerRun", "ADialogThatNeverComes", nullptr, nullptr, __FILE__,
                            __LINE__, []() -> ::testing::Test* { return new TDialogThatNeverComes; });
    ::testing::RegisterTest("ModalAnswerRun", "TheNextTestsDialog", nullptr, nullptr, __FILE__,
                            __LINE__, []() -> ::testing::Test* { return new TTheNextTestsDialog; });
    char filter[] = "--gtest_filter=ModalAnswerRun.*";
    int testArgc = 2;
    char* testArgv[] = {argv[0], filter, nullptr};
    ::testing::InitGoogleTest(&testArgc, testArgv);
    AExitCode = RUN_ALL_TESTS();
    return true;
}

const bool kRunRegistered = RegisterTestProcessEntry(&RunTwoTests);

} // namespace

TEST(ModalAnswerTest, ATimerWhoseDialogNeverCameEndsWithItsTest) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QLatin1String(kRunArgument)});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(run.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("AnswerModal<QDialog>: the dialog never came")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  FAILED  ] ModalAnswerRun.ADialogThatNeverComes")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[       OK ] ModalAnswerRun.TheNextTestsDialog")))
        << output.toStdString();
}
