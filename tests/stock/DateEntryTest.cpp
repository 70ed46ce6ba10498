// Dates typed with the keyboard into the project card and the revision-date search, as a user
// types them: a date in the user's form is taken when the focus leaves the field and when the
// window takes its values, a text that is no date is named and nothing is saved or searched,
// Del empties a field, and the calendar of an empty field opens at today.

#include "tests/catalogue/CatalogueTestSupport.h"
#include "tests/shell/DateEntrySupport.h"

#include "core/KVTypedValue.h"
#include "platform/sys/SysUtils.h"
#include "shell/frmOkCancel.h"
#include "stock/KVStock.h"
#include "stock/frmElementAvail.h"
#include "stock/frmProjectEdit.h"
#include "stock/frmRevDateSearch.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTableView>

namespace {

class DateEntryTest : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        RegisterStockWindows();
    }

    QVariant ProjectColumn(const QString& AName, const char* AColumn) {
        return Scalar(QStringLiteral("SELECT %1 FROM T_PROJECT WHERE S_NAME = '%2'")
                          .arg(QLatin1String(AColumn), AName));
    }
};

} // namespace

TEST_F(DateEntryTest, TheProjectCardKeepsTypedDatesAndSavesNothingForATextThatIsNoDate) {
    DB();
    int number = 0;
    for (const TTypedDate& c : TypedDates()) {
        SCOPED_TRACE(c.Text);
        const QString typed = QString::fromUtf8(c.Text);
        const QString name = QStringLiteral("Проект %1").arg(++number);
        TfrmProjectEdit* card = OpenCardProject(0, false);
        ASSERT_NE(card, nullptr);
        Find<QLineEdit>(card, "ProjectName_TextEdit")->setText(name);
        // The begin date is typed and left; the end date is typed and saved with the focus
        // still in it.
        TypeDateAndLeave(Find<TKVDateEdit>(card, "ProjectBegin_DateEdit"), typed,
                         Find<TKVDateEdit>(card, "ProjectEnd_DateEdit")->LineEdit());
        EXPECT_EQ(Find<TKVDateEdit>(card, "ProjectBegin_DateEdit")->text(),
                  QString::fromUtf8(c.Shown));
        EXPECT_EQ(Find<TKVDateEdit>(card, "ProjectBegin_DateEdit")->date(), c.Date);
        TypeDate(Find<TKVDateEdit>(card, "ProjectEnd_DateEdit"), QStringLiteral("1.1.40"));
        EXPECT_TRUE(card->ModifedData());
        Messages.clear();
        Button(card, "Save_ToolButton")->click();

        if (c.Date.isValid()) {
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
            EXPECT_FALSE(card->ModifedData());
            EXPECT_EQ(Find<TKVDateEdit>(card, "ProjectEnd_DateEdit")->text(),
                      QStringLiteral("01.01.2040"));
            EXPECT_EQ(ProjectColumn(name, "D_BEGIN").toDateTime(), c.Date.startOfDay());
            EXPECT_EQ(ProjectColumn(name, "D_END").toDateTime(), QDate(2040, 1, 1).startOfDay());
            // Read back into a card of its own.
            const quint32 id = card->Id();
            card->ForciblyCloseItem();
            Settle();
            TfrmProjectEdit* again = OpenCardProject(id, false);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(Find<TKVDateEdit>(again, "ProjectBegin_DateEdit")->text(),
                      QString::fromUtf8(c.Shown));
            EXPECT_EQ(Find<TKVDateEdit>(again, "ProjectEnd_DateEdit")->text(),
                      QStringLiteral("01.01.2040"));
            again->ForciblyCloseItem();
        } else {
            EXPECT_EQ(Messages, QStringList{NotADateMessage(typed)});
            EXPECT_EQ(ProjectColumn(name, "COUNT(*)").toInt(), 0);
            EXPECT_TRUE(card->ModifedData());
            // What was typed stays for the user to mend, with the focus on it.
            EXPECT_EQ(Find<TKVDateEdit>(card, "ProjectBegin_DateEdit")->text(), typed);
            EXPECT_EQ(card->focusWidget(),
                      Find<TKVDateEdit>(card, "ProjectBegin_DateEdit")->LineEdit());
            card->ForciblyCloseItem();
        }
        Settle();
    }
}

TEST_F(DateEntryTest, DelEmptiesAProjectDateAndTheCalendarOfAnEmptyFieldOpensAtToday) {
    DB().Exec(QStringLiteral(
        "INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, V_COUNTDEV_COMPLETE, D_BEGIN, "
        "D_END, F_PROGRESS, V_FLAG) VALUES (1, 'Усилитель', 1, 0, '2023-10-15', '2023-12-31', 1, "
        "0)"));
    TfrmProjectEdit* card = OpenCardProject(1, false);
    ASSERT_NE(card, nullptr);
    TKVDateEdit* begin = Find<TKVDateEdit>(card, "ProjectBegin_DateEdit");
    TKVDateEdit* end = Find<TKVDateEdit>(card, "ProjectEnd_DateEdit");
    EXPECT_EQ(begin->text(), QStringLiteral("15.10.2023"));
    EXPECT_FALSE(card->ModifedData());

    // A field with a date opens its calendar at that date.
    begin->Button()->click();
    QCalendarWidget* calendar = begin->Calendar();
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2023, 10, 15));
    calendar->hide();

    // Del empties both; the period is saved as none.
    QTest::keyClick(begin->LineEdit(), Qt::Key_Delete);
    QTest::keyClick(end->LineEdit(), Qt::Key_Delete);
    EXPECT_TRUE(begin->IsEmpty());
    EXPECT_TRUE(end->IsEmpty());
    EXPECT_TRUE(card->ModifedData());
    ASSERT_TRUE(card->SaveItem());
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT D_BEGIN FROM T_PROJECT WHERE ID = 1")).isNull());
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT D_END FROM T_PROJECT WHERE ID = 1")).isNull());

    // The empty field's calendar opens at today, in the program's locale; Enter picks the day.
    const QDate today = QDate::currentDate();
    QTest::keyClick(end->LineEdit(), Qt::Key_F4);
    calendar = end->Calendar();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), today);
    EXPECT_EQ(calendar->monthShown(), today.month());
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->locale(), QLocale());
    EXPECT_EQ(calendar->locale().language(), QLocale::Russian);
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(end->text(), DateToStrKV(today));
    TypeDate(begin, QStringLiteral("1.1.20"));
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT D_BEGIN FROM T_PROJECT WHERE ID = 1")).toDateTime(),
              QDate(2020, 1, 1).startOfDay());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT D_END FROM T_PROJECT WHERE ID = 1")).toDateTime(),
              today.startOfDay());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}

TEST_F(DateEntryTest, TheRevisionDateSearchTakesTypedDatesAndNamesATextThatIsNoDate) {
    DB();
    ForEachTypedDate<TfrmRevDateSearch>(
        [this] {
            Main().CloseAllWindow();
            Settle();
            Messages.clear();
        },
        [this](TfrmRevDateSearch* ADialog, const TTypedDate& c) {
            // The first date typed and left; the second typed and searched at once.
            TypeDateAndLeave(ADialog->RevDateBegin_DateEdit(), QString::fromUtf8(c.Text),
                             ADialog->RevDateEnd_DateEdit()->LineEdit());
            EXPECT_EQ(ADialog->RevDateBegin_DateEdit()->text(), QString::fromUtf8(c.Shown));
            TypeDate(ADialog->RevDateEnd_DateEdit(), QStringLiteral("31.12.40"));
            OkOnTypedDate(ADialog, ADialog->RevDateBegin_DateEdit(), c,
                          Find<QPushButton>(ADialog, "OkBtn"),
                          Find<QPushButton>(ADialog, "CancelBtn"), Messages);
        },
        [this] { MainAction("mmiSearchRevDate")->trigger(); },
        [this](const TTypedDate& c) {
            const std::vector<TfrmElementAvail*> lists = Main().FindMDIChildren<TfrmElementAvail>();
            if (!c.Date.isValid()) {
                EXPECT_TRUE(lists.empty());
                return;
            }
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
            ASSERT_EQ(lists.size(), 1u);
            EXPECT_EQ(lists[0]->BookFrame()->Criteria().RevDateBegin,
                      DateTimeFromQDateTime(c.Date.startOfDay()));
            EXPECT_EQ(lists[0]->BookFrame()->Criteria().RevDateEnd,
                      DateTimeFromQDateTime(QDate(2040, 12, 31).startOfDay()));
            EXPECT_TRUE(lists[0]->windowTitle().contains(QString::fromUtf8(c.Shown)))
                << lists[0]->windowTitle().toStdString();
        });
}
