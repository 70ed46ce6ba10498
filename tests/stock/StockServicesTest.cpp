// The stock services on a data module without any window: the write-off decision of a project
// save and the move of an emptied record ask and report through the data model's user
// interface, so a recording interface answers them and no message box is involved.

#include "tests/core/dmMainFixture.h"

#include "stock/KVProjectWriteOff.h"
#include "stock/KVStockOperations.h"

#include <optional>
#include <tuple>

namespace {

class StockServicesTest : public dmMainTest {
protected:
    void SetUp() override {
        dmMainTest::SetUp();
        FSavedOptions = {::LocalConfig, ::MoveEmptyAvailToSpecStorage};
        // A place and a place for empty records, a record in the first; project 1 in work
        // draws on the record, project 2 has an item that draws on no record.
        for (const char* sql :
             {"INSERT INTO T_UNIT (DBID, ID, S_PREFIX, V_FLAG) VALUES (1011, 1, 'шт', 0)",
              "INSERT INTO T_STORAGE (ID, S_NAME, V_FLAG) VALUES (1, 'Шкаф', 0)",
              "INSERT INTO T_STORAGE (ID, S_NAME, V_FLAG) VALUES (9, 'Пустые', 0)",
              "INSERT INTO T_ELEMENT_AVAIL (ID, S_TYPENAME, STORAGEID, V_COUNT_FLOAT, "
              "UNITCOUNTDBID, UNITCOUNTID, V_FLAG) VALUES (1, 'Самодельный', 1, 10, 1011, 1, 0)",
              "INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, V_COUNTDEV_COMPLETE, "
              "F_PROGRESS, V_FLAG) VALUES (1, 'Усилитель', 10, 2, 1, 0)",
              "INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, V_COUNTDEV_COMPLETE, "
              "F_PROGRESS, V_FLAG) VALUES (2, 'Без склада', 10, 2, 1, 0)",
              "INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTAVAILID, V_COUNT_FLOAT, V_FLAG) "
              "VALUES (1, 1, 1, 2, 0)",
              "INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, S_TEXT, V_COUNT_FLOAT, V_FLAG) VALUES "
              "(2, 2, 'Плата', 1, 0)"})
            FDB.Exec(QString::fromUtf8(sql));
        ASSERT_EQ(Connect(FDB), crOk);
    }
    void TearDown() override {
        std::tie(::LocalConfig, ::MoveEmptyAvailToSpecStorage) = FSavedOptions;
        dmMainTest::TearDown();
    }

    TTestDataBase FDB;
    std::tuple<bool, int> FSavedOptions;
};

} // namespace

TEST_F(StockServicesTest, WriteOffDecisionAsksThroughTheUserInterface) {
    const QString question =
        QStringLiteral("Добавлено новых устройств: 3. Произвести списание элементов из наличия?");
    const struct {
        quint32 Project;
        bool InProgress;
        qint64 NewCount; // from 2
        int Option;
        std::optional<bool> Answer; // the question's answer, when asked
        qint64 Devices;
    } cases[] = {{1, true, 5, 0, std::nullopt, 0},  {1, true, 5, 1, false, 0},
                 {1, true, 5, 1, true, 3},          {1, true, 5, 2, std::nullopt, 3},
                 {1, true, 2, 1, std::nullopt, 0},  {1, false, 5, 1, std::nullopt, 0},
                 {2, true, 5, 1, std::nullopt, 0},  {2, true, 5, 2, std::nullopt, 0}};
    for (const auto& c : cases) {
        FUI.Clear();
        if (c.Answer)
            FUI.AnswerQuestion(*c.Answer);
        EXPECT_EQ(TKVProjectWriteOff::DevicesToWriteOff(c.Project, c.InProgress, 2, c.NewCount,
                                                        c.Option),
                  c.Devices)
            << c.Project << " " << c.Option;
        EXPECT_EQ(FUI.Questions, c.Answer ? QStringList({question}) : QStringList())
            << c.Project << " " << c.Option;
    }
}

TEST_F(StockServicesTest, MoveOfAnEmptiedRecordAsksThroughTheUserInterface) {
    ::LocalConfig = true;
    Module().SetStorageForEmpty(9, QStringLiteral("Пустые"));
    const struct {
        int Option;
        double Count;
        quint32 Storage;
        std::optional<bool> Answer;
        bool Move;
    } cases[] = {{0, 0, 1, std::nullopt, false}, {1, 0, 1, false, false},
                 {1, -1, 1, true, true},         {2, 0, 1, std::nullopt, true},
                 {2, 0.5, 1, std::nullopt, false}, {2, 0, 9, std::nullopt, false}};
    for (const auto& c : cases) {
        FUI.Clear();
        ::MoveEmptyAvailToSpecStorage = c.Option;
        if (c.Answer)
            FUI.AnswerQuestion(*c.Answer);
        EXPECT_EQ(TKVStockOperations::MoveOnSave(c.Count, c.Storage), c.Move) << c.Option;
        EXPECT_EQ(FUI.Questions.size(), c.Answer ? 1 : 0) << c.Option;
        EXPECT_TRUE(FUI.ErrorMessages.isEmpty());
    }
    // The place for empty records gone: the error message, no question, no move.
    FDB.Exec(QStringLiteral("DELETE FROM T_STORAGE WHERE ID = 9"));
    FUI.Clear();
    ::MoveEmptyAvailToSpecStorage = 1;
    EXPECT_FALSE(TKVStockOperations::MoveOnSave(0, 1));
    EXPECT_EQ(FUI.ErrorMessages, QStringList({"Не удалось переместить записи"}));
    EXPECT_TRUE(FUI.Questions.isEmpty());
}
