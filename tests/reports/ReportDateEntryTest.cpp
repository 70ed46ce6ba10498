// The dates of the report-value dialog typed with the keyboard, through a report that asks for
// them against a real database: a date in the user's form reaches the report, a text that is
// no date is named and keeps the dialog open. And the report's date cells under every locale.

#include "tests/shell/DateEntrySupport.h"
#include "tests/views/ViewsTestSupport.h"

#include "reports/KVReportBuild.h"
#include "reports/KVReportPlugin.h"
#include "reports/KVReports.h"
#include "reports/frmInputRepVar.h"
#include "reports/ufrmReport.h"
#include "shell/frmOkCancel.h"

#include <QDir>
#include <QPushButton>

namespace {

class ReportDateEntryTest : public TViewsTest {
protected:
    void SetUp() override {
        TViewsTest::SetUp();
        DB();
        RegisterReportWindows();
        ReportValues() = TKVReportValues();
        FFolder = ReportFolder(dmMain->AppFolder());
        QDir().mkpath(FFolder);
        QFile::copy(QStringLiteral(KV_TEST_PLUGINS "TestReport.so"),
                    FFolder + QStringLiteral("TestReport.so"));
    }
    void TearDown() override {
        qunsetenv("KVR_TEST_COLUMNS");
        qunsetenv("KVR_TEST_SQL");
        TViewsTest::TearDown();
    }

    // The report window of ASQL, the program's own dialogs asking its values.
    TfrmReport* OpenReport(const QByteArray& AColumns, const QByteArray& ASQL) {
        qputenv("KVR_TEST_COLUMNS", AColumns);
        qputenv("KVR_TEST_SQL", ASQL);
        TKVDialogReportAsker asker;
        return OpenReportWindow(FFolder, QStringLiteral("TestReport.so"), asker);
    }

    QString FFolder;
};

} // namespace

TEST_F(ReportDateEntryTest, ATypedDateReachesTheReportAndATextThatIsNoDateIsNamed) {
    for (const TTypedDate& c : TypedDates()) {
        SCOPED_TRACE(c.Text);
        const QString typed = QString::fromUtf8(c.Text);
        Main().CloseAllWindow();
        Settle();
        Messages.clear();
        bool answered = false;
        AnswerModal<TfrmInputRepVar>([&](TfrmInputRepVar* ADialog) {
            answered = true;
            // The date page opens at today.
            EXPECT_EQ(ADialog->DateVal_DateEdit()->date(), QDate::currentDate());
            TypeDate(ADialog->DateVal_DateEdit(), typed);
            ADialog->OkCancelFrame()->OkBtn()->click();
            if (c.Date.isValid())
                return;
            EXPECT_TRUE(ADialog->isVisible());
            EXPECT_EQ(Messages, QStringList{NotADateMessage(typed)});
            EXPECT_EQ(ADialog->DateVal_DateEdit()->text(), typed);
            ADialog->OkCancelFrame()->CancelBtn()->click();
        });
        TfrmReport* report = OpenReport("Date:0:100", "SELECT CAST(:RV_DATE AS DATE) FROM "
                                                      "RDB$DATABASE");
        EXPECT_TRUE(answered);
        ASSERT_NE(report, nullptr);
        if (!c.Date.isValid()) {
            // The question was cancelled: the report shows nothing.
            EXPECT_EQ(report->ReportModel()->rowCount(), 0);
            continue;
        }
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
        EXPECT_EQ(report->ReportModel()->CellText(0, 0), QString::fromUtf8(c.Shown));
    }
}

TEST_F(ReportDateEntryTest, ARangeOfTypedDatesKeepsItsOrderRule) {
    // The ends typed in the user's form, the second left with the focus in it; a range that
    // ends before it begins keeps the dialog open without a word.
    int rounds = 0;
    std::function<void(TfrmInputRepVar*)> answer = [&](TfrmInputRepVar* ADialog) {
        ++rounds;
        TypeDateAndLeave(ADialog->BeginDateVal_DateEdit(), QStringLiteral("1.3.24"),
                         ADialog->EndDateVal_DateEdit()->LineEdit());
        EXPECT_EQ(ADialog->BeginDateVal_DateEdit()->text(), QStringLiteral("01.03.2024"));
        TypeDate(ADialog->EndDateVal_DateEdit(), QStringLiteral("29.2.24"));
        ADialog->OkCancelFrame()->OkBtn()->click();
        EXPECT_TRUE(ADialog->isVisible());
        TypeDate(ADialog->EndDateVal_DateEdit(), QStringLiteral("31.3.24"));
        ADialog->OkCancelFrame()->OkBtn()->click();
    };
    AnswerModal<TfrmInputRepVar>(answer);
    TfrmReport* report = OpenReport("From:0:100;To:0:100",
                                    "SELECT CAST(:RV_BEGIN_DATE AS DATE), CAST(:RV_END_DATE AS "
                                    "DATE) FROM RDB$DATABASE");
    EXPECT_EQ(rounds, 1);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
    EXPECT_EQ(report->ReportModel()->CellText(0, 0), QStringLiteral("01.03.2024"));
    EXPECT_EQ(report->ReportModel()->CellText(0, 1), QStringLiteral("31.03.2024"));
}

TEST_F(ReportDateEntryTest, DateCellsShowAlikeUnderEveryLocale) {
    const TDefaultLocaleScope restore;
    for (const TLocaleSetting& setting : LocaleSettings()) {
        SCOPED_TRACE(setting.Name);
        setting.Apply();
        TfrmReport* report = OpenReport("Date:0:100;Time:0:100",
                                        "SELECT CAST('2023-10-15' AS DATE), CAST('2023-10-15 "
                                        "14:05:00' AS TIMESTAMP) FROM RDB$DATABASE");
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->ReportModel()->CellText(0, 0), QStringLiteral("15.10.2023"));
        EXPECT_EQ(report->ReportModel()->CellText(0, 1), QStringLiteral("15.10.2023 14:05:00"));
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}
