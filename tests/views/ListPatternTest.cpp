// The list pattern as later windows use it, through a small unit list of our own: SQL and
// columns that change with the list's mode, rows that leave the list when they no longer meet
// its criterion, rows hidden by the list that stay hidden, and windows bound to a record that
// close when it is deleted. Every list model here runs under Qt's model tester. And the books
// of the program's lists and cards as the kinds of their records make them.

#include "tests/views/ViewsTestSupport.h"

#include "catalogue/frmElementTypeEdit.h"
#include "catalogue/frmPin.h"
#include "refbooks/_frmClass.h"
#include "refbooks/_frmUnit.h"
#include "refbooks/frmUnitEdit.h"
#include "shell/KVRecordNotice.h"
#include "shell/KVStoppableLoad.h"
#include "stock/_frmElementAvail.h"
#include "stock/frmElementAvailEdit.h"
#include "views/KVListHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <set>

namespace {

// The units of all groups (mode 0), of one group of units sharing a default designation
// (mode 1), or the one unit the list was opened on (mode 2). One column per group of the loaded
// units follows the prefix, holding each unit's factor in its group's column; a unit with a
// negative factor is kept loaded but never shown, as a search's non-match is.
class TTestUnitFrame : public TKVBookListFrame<TKVUnitList> {
public:
    explicit TTestUnitFrame(QWidget* AParent = nullptr)
        : TKVBookListFrame<TKVUnitList>(Book(), AParent) {
        TestModel(Model());
    }

    void Init(int AMode, const QString& AGroup, TKVDBKey AUnit = {}) {
        FMode = AMode;
        FGroup = AGroup;
        FUnit = AUnit;
        TKVListFrame::Init(true);
    }

    bool BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const override {
        return FMode == 2 && AItemType == itUnit && FUnit == TKVDBKey{ADBId, AId};
    }

    // Other kinds the rows are taken to show, one of each way to follow them (before Init): a
    // unit shows the maker of its own key, any case, cases in bulk, the class 1011:7 it was
    // opened on, and storage places through an action of its own.
    void FollowOtherKinds() {
        FollowReferences(itMaker, [](const TKVUnit& AUnit, const TKVKeySet& AChanged) {
            return AChanged.Contains(AUnit.DBId(), AUnit.Id());
        });
        FollowKind(itCase, fmAnyChange);
        FollowKind(itPin, fmBulkOnly);
        FollowContext(itClass, {1011, 7});
        FollowKind(itStorage, [this] { ++Actions; });
    }
    // The loads the list ran, and the runs of the storage action.
    int Loads = 0;
    int Actions = 0;
    // The rows made of records (shown, or read by a sort).
    mutable int RowsMade = 0;

protected:
    QString CountSQL() const override {
        return QStringLiteral("SELECT COUNT(ID) FROM T_UNIT TU1") + Criterion(false);
    }
    QString SelectSQL() const override { return kFields + Criterion(false); }
    QString SelectOneSQL() const override { return kFields + Criterion(true); }
    void BindContext(TIBQuery& AQuery) override {
        if (FMode == 1)
            AQuery.ParamByName("VAR_GROUP").SetAsString(FGroup);
        if (FMode == 2) {
            AQuery.ParamByName("VAR_UNITDBID").SetAsInt64(FUnit.DBId);
            AQuery.ParamByName("VAR_UNITID").SetAsInt64(FUnit.Id);
        }
    }
    void BuildDataColumns() override {
        std::set<QString> groups;
        List()->VisitRows([&](const TKVUnit& AUnit) { groups.insert(AUnit.NameDef()); });
        std::vector<TKVListColumn> columns = {{QStringLiteral("Приставка"), 80, lckText}};
        FGroups.assign(groups.begin(), groups.end());
        for (const QString& group : FGroups)
            columns.push_back({group, 60, lckDataValue});
        SetColumns(std::move(columns));
    }
    TKVListRow MakeRow(const TKVUnit& AUnit) const override {
        ++RowsMade;
        TKVListRow row{AUnit.PKey(), {AUnit.Prefix()}, std::nullopt};
        for (const QString& group : FGroups)
            row.Texts << (group == AUnit.NameDef() ? FloatToStrKV(AUnit.Factor()) : QString());
        return row;
    }
    bool RecordMatchesText(const TKVUnit& AUnit) const override {
        return MatchesFilter(AUnit.Prefix());
    }
    bool RecordHidden(const TKVUnit& AUnit) const override { return AUnit.Factor() < 0; }
    void LoadRecordDetails() override { ++Loads; }

private:
    inline static const QString kFields = QStringLiteral(
        "SELECT TU1.DBID, TU1.ID, TU1.S_PREFIX, TU1.S_NAMEDEF, TU1.V_FACTOR FROM T_UNIT TU1");

    QString Criterion(bool AOneRow) const {
        QStringList terms;
        if (FMode == 1)
            terms << QStringLiteral("TU1.S_NAMEDEF = :VAR_GROUP");
        if (FMode == 2)
            terms << QStringLiteral("TU1.DBID = :VAR_UNITDBID AND TU1.ID = :VAR_UNITID");
        if (AOneRow)
            terms << QStringLiteral("TU1.DBID = :VAR_DBID AND TU1.ID = :VAR_ID");
        return terms.isEmpty() ? QStringLiteral(";")
                               : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")) +
                                     QStringLiteral(";");
    }
    static TKVListBook Book() {
        TKVListBook book;
        book.Name = QStringLiteral("TestUnit");
        book.ItemType = itUnit;
        book.DeleteSQL =
            QStringLiteral("DELETE FROM T_UNIT WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
        book.ManageObjType = otUnitList;
        book.SelectObjType = otUnitSelect;
        return book;
    }

    int FMode = 0;
    QString FGroup;
    TKVDBKey FUnit;
    std::vector<QString> FGroups;
};

class TTestUnitHost : public TKVBookHost<TTestUnitFrame> {
public:
    TTestUnitHost() : TKVBookHost({QSize(392, 153), QSize(300, 180)}) {}

    static TTestUnitHost* Open(int AMode, const QString& AGroup = QString(), TKVDBKey AUnit = {}) {
        return OpenListHost<TTestUnitHost>(
            2014, [&](TTestUnitFrame& AFrame) { AFrame.Init(AMode, AGroup, AUnit); },
            [](TTestUnitFrame&) { return QStringLiteral("Единицы"); });
    }
};

class ListPatternTest : public TViewsTest {
protected:
    void SetUp() override {
        TViewsTest::SetUp();
        ::LocalConfig = false; // the layout rows are another test's matter
        AddUnit(1011, 1, QStringLiteral("мВ"), QString(), QStringLiteral("В"), QString(), 0.001);
        AddUnit(1011, 2, QStringLiteral("кВ"), QString(), QStringLiteral("В"), QString(), 1000);
        AddUnit(1011, 3, QStringLiteral("мА"), QString(), QStringLiteral("А"), QString(), 0.001);
    }
    void SetFactor(quint32 AId, double AFactor) {
        DB().Exec(QStringLiteral("UPDATE T_UNIT SET V_FACTOR = %1 WHERE DBID = 1011 AND ID = %2")
                      .arg(AFactor)
                      .arg(AId));
    }
    static QStringList Captions(const TKVListFrame* AFrame) {
        QStringList captions;
        for (const TKVListColumn& column : AFrame->Model()->Columns())
            captions << column.Caption;
        return captions;
    }
};

} // namespace

TEST_F(ListPatternTest, ModesSelectTheirRowsAndColumnsFollowTheLoadedData) {
    TTestUnitFrame* all = TTestUnitHost::Open(0)->BookFrame();
    EXPECT_EQ(Column(all), QStringList({"мВ", "кВ", "мА"}));
    EXPECT_EQ(Captions(all), QStringList({"Приставка", "А", "В"}));
    EXPECT_EQ(Column(all, 2), QStringList({"0,001", "1000", ""}));

    TTestUnitFrame* volts = TTestUnitHost::Open(1, QStringLiteral("В"))->BookFrame();
    EXPECT_EQ(Column(volts), QStringList({"мВ", "кВ"}));
    EXPECT_EQ(Captions(volts), QStringList({"Приставка", "В"}));

    // A new group after a refresh brings its column; the width the user gave a column stays.
    volts->ListHeader()->resizeSection(1, 123);
    AddUnit(1011, 4, QStringLiteral("МВ"), QString(), QStringLiteral("В"), QString(), 1e6);
    AddUnit(1011, 5, QStringLiteral("Ом"), QString(), QStringLiteral("Ом"), QString(), 1);
    all->RefreshData();
    EXPECT_EQ(Captions(all), QStringList({"Приставка", "А", "В", "Ом"}));
    EXPECT_EQ(Column(all, 3), QStringList({"", "", "", "", "1"}));
    volts->RefreshData();
    EXPECT_EQ(Column(volts), QStringList({"мВ", "кВ", "МВ"}));
    EXPECT_EQ(volts->ListHeader()->sectionSize(1), 123);
}

TEST_F(ListPatternTest, ChangedRowLeavesTheListsWhoseCriterionItNoLongerMeets) {
    TTestUnitFrame* all = TTestUnitHost::Open(0)->BookFrame();
    TTestUnitFrame* volts = TTestUnitHost::Open(1, QStringLiteral("В"))->BookFrame();
    TTestUnitFrame* amperes = TTestUnitHost::Open(1, QStringLiteral("А"))->BookFrame();
    volts->SelectRecord(1011, 2);
    ASSERT_TRUE(volts->SelectedItemDBData().Select);

    // кВ moves from the volts to the amperes, as a card's save reports it.
    DB().Exec(QStringLiteral("UPDATE T_UNIT SET S_NAMEDEF = 'А' WHERE ID = 2"));
    NotifyRecordChanged(itUnit, 1011, 2, iatChange);
    EXPECT_EQ(Column(volts), QStringList({"мВ"}));
    EXPECT_FALSE(volts->SelectedItemDBData().Select);
    EXPECT_EQ(volts->CountPanel()->text(), QStringLiteral("Записей 1 "));
    EXPECT_EQ(Column(amperes), QStringList({"мА", "кВ"}));
    EXPECT_EQ(Column(all), QStringList({"мВ", "кВ", "мА"}));

    // A change of another item type, or of a unit no list holds or wants, leaves them alone.
    NotifyRecordChanged(itMaker, 1011, 1, iatChange);
    NotifyRecordChanged(itUnit, 1011, 99, iatChange);
    EXPECT_EQ(Column(volts), QStringList({"мВ"}));
    EXPECT_EQ(Column(all), QStringList({"мВ", "кВ", "мА"}));

    // A deleted unit leaves every list.
    NotifyRecordChanged(itUnit, 1011, 1, iatDelete);
    EXPECT_EQ(Column(volts), QStringList());
    EXPECT_EQ(volts->CountPanel()->text(), QStringLiteral("Нет записей "));
    EXPECT_EQ(Column(all), QStringList({"кВ", "мА"}));
}

TEST_F(ListPatternTest, HiddenRowsStayHiddenThroughUpdatesAndRefresh) {
    SetFactor(2, -1);
    TTestUnitFrame* all = TTestUnitHost::Open(0)->BookFrame();
    EXPECT_EQ(Column(all), QStringList({"мВ", "мА"}));
    EXPECT_EQ(all->CountPanel()->text(), QStringLiteral("Записей 2 "));

    // Hidden with any filter, reread or refreshed.
    all->FilterEdit()->setText(QStringLiteral("В"));
    all->ApplyFilter();
    EXPECT_EQ(Column(all), QStringList({"мВ"}));
    all->FilterButton(2)->trigger();
    NotifyRecordChanged(itUnit, 1011, 2, iatChange);
    all->RefreshData();
    EXPECT_EQ(Column(all), QStringList({"мВ", "мА"}));

    // A shown row that becomes hidden goes; a hidden one that no longer is comes back.
    SetFactor(3, -5);
    SetFactor(2, 1000);
    NotifyRecordChanged(itUnit, 1011, 3, iatChange);
    NotifyRecordChanged(itUnit, 1011, 2, iatChange);
    EXPECT_EQ(Column(all), QStringList({"мВ", "кВ"}));
    all->RefreshData();
    EXPECT_EQ(Column(all), QStringList({"мВ", "кВ"}));
}

TEST_F(ListPatternTest, DeletingARecordClosesTheWindowsBoundToIt) {
    TTestUnitHost* all = TTestUnitHost::Open(0);
    QPointer<TTestUnitHost> bound = TTestUnitHost::Open(2, QString(), {1011, 3});
    QPointer<TTestUnitHost> other = TTestUnitHost::Open(2, QString(), {1011, 1});
    ASSERT_EQ(Column(bound->BookFrame()), QStringList({"мА"}));

    all->BookFrame()->SelectRecord(1011, 3);
    FocusList(all->BookFrame());
    Answers = {mrYes};
    all->BookFrame()->Delete_ToolButtonClick();
    Settle();
    EXPECT_EQ(Messages, QStringList({"Удалить запись?"}));
    EXPECT_EQ(UnitCount(), 2);
    EXPECT_TRUE(bound.isNull());
    ASSERT_FALSE(other.isNull());
    EXPECT_EQ(Column(all->BookFrame()), QStringList({"мВ", "кВ"}));

    // A window is never closed by the delete it runs itself.
    other->BookFrame()->SelectRecord(1011, 1);
    FocusList(other->BookFrame());
    Answers = {mrYes};
    other->BookFrame()->Delete_ToolButtonClick();
    Settle();
    ASSERT_FALSE(other.isNull());
    EXPECT_EQ(Column(other->BookFrame()), QStringList());
    EXPECT_EQ(Column(all->BookFrame()), QStringList({"кВ"}));
}

// The record notice reaches a frame from its Init to its UnInit wherever it lives (a picker's
// frame has no window of the workspace): a change reads the record again, a change in bulk
// loads the list again; after UnInit the frame hears nothing.
TEST_F(ListPatternTest, FramesHearTheRecordNoticeFromInitToUnInit) {
    DB();
    TTestUnitFrame picker;
    picker.Init(0, QString());
    ASSERT_EQ(Column(&picker), QStringList({"мВ", "кВ", "мА"}));

    DB().Exec(QStringLiteral("UPDATE T_UNIT SET S_PREFIX = 'MB' WHERE ID = 2"));
    NotifyRecordChanged(itUnit, 1011, 2, iatChange);
    EXPECT_EQ(Column(&picker), QStringList({"мВ", "MB", "мА"}));

    // Records changed in bulk: the list loads again; a bulk change of another kind leaves it.
    AddUnit(1011, 4, QStringLiteral("Ом"), QString(), QStringLiteral("Ом"), QString(), 1);
    NotifyRecordChanged(itMaker, 0, 0, iatChangeAll);
    EXPECT_EQ(Column(&picker), QStringList({"мВ", "MB", "мА"}));
    NotifyRecordChanged(itUnit, 0, 0, iatChangeAll);
    EXPECT_EQ(Column(&picker), QStringList({"мВ", "MB", "мА", "Ом"}));
    EXPECT_EQ(picker.CountPanel()->text(), QStringLiteral("Записей 4 "));

    // Its records gone, the frame takes no more notices.
    picker.UnInit();
    NotifyRecordChanged(itUnit, 1011, 1, iatDelete);
    NotifyRecordChanged(itUnit, 0, 0, iatChangeAll);
    EXPECT_EQ(Column(&picker), QStringList({"мВ", "MB", "мА", "Ом"}));
}

// A frame follows the other kinds its rows show as it declares them, and takes the changes of
// one notice together: it loads again at most once, and rather than read many records one by
// one.
TEST_F(ListPatternTest, FramesFollowOtherKindsOnceForEachNotice) {
    DB();
    TTestUnitFrame frame;
    frame.FollowOtherKinds();
    frame.Init(0, QString());
    ASSERT_EQ(frame.Loads, 1);
    const auto change = [](TKVItemType AItemType, quint32 AId,
                           TKVItemActionType AActionType = iatChange) {
        return TKVRecordChange{AItemType, AId ? 1011u : 0u, AId, AActionType};
    };
    const auto bulk = [](TKVItemType AItemType) { return AllRecordsChanged(AItemType); };
    TKVRecordChanges many;
    for (quint32 id = 1; id <= 101; ++id)
        many.push_back(change(itUnit, id));
    const struct {
        const char* Notice;
        QString SQL; // run before the notice
        TKVRecordChanges Changes;
        int Loads;
        int Actions;
        QStringList Shown;
    } cases[] = {
        {"a maker a unit shows: that unit is read again",
         QStringLiteral("UPDATE T_UNIT SET S_PREFIX = 'MB' WHERE ID = 2"),
         {change(itMaker, 2)},
         0,
         0,
         {"мВ", "MB", "мА"}},
        {"a pin", QString(), {change(itPin, 5)}, 0, 0, {"мВ", "MB", "мА"}},
        {"pins in bulk",
         QStringLiteral("UPDATE T_UNIT SET S_PREFIX = 'mV' WHERE ID = 1"),
         {bulk(itPin)},
         1,
         0,
         {"mV", "MB", "мА"}},
        {"a case", QString(), {change(itCase, 1)}, 1, 0, {"mV", "MB", "мА"}},
        {"another class", QString(), {change(itClass, 8)}, 0, 0, {"mV", "MB", "мА"}},
        {"its class deleted", QString(), {change(itClass, 7, iatDelete)}, 0, 0, {"mV", "MB", "мА"}},
        {"its class", QString(), {change(itClass, 7)}, 1, 0, {"mV", "MB", "мА"}},
        {"places, twice in one notice",
         QString(),
         {change(itStorage, 1), change(itStorage, 2)},
         0,
         1,
         {"mV", "MB", "мА"}},
        {"four kinds in bulk and a maker in one notice",
         QStringLiteral("UPDATE T_UNIT SET S_PREFIX = 'mA' WHERE ID = 3"),
         {change(itCase, 1), bulk(itPin), bulk(itUnit), change(itMaker, 1), bulk(itStorage)},
         1,
         1,
         {"mV", "MB", "mA"}},
        {"three units: each read again",
         QStringLiteral("UPDATE T_UNIT SET S_PREFIX = S_PREFIX || '!'"),
         {change(itUnit, 1), change(itUnit, 2), change(itUnit, 3), change(itUnit, 2)},
         0,
         0,
         {"mV!", "MB!", "mA!"}},
        {"more units than are worth reading one by one",
         QStringLiteral("UPDATE T_UNIT SET S_PREFIX = S_PREFIX || '?'"),
         many,
         1,
         0,
         {"mV!?", "MB!?", "mA!?"}},
    };
    for (const auto& c : cases) {
        if (!c.SQL.isEmpty())
            DB().Exec(c.SQL);
        const int loads = frame.Loads;
        const int actions = frame.Actions;
        NotifyRecordsChanged(c.Changes);
        EXPECT_EQ(frame.Loads - loads, c.Loads) << c.Notice;
        EXPECT_EQ(frame.Actions - actions, c.Actions) << c.Notice;
        EXPECT_EQ(Column(&frame), c.Shown) << c.Notice;
    }
    frame.UnInit();
}

// The notice tells each change of a write once; the single changes of a kind that changed in
// bulk are left out, but its deletes stay for the windows bound to them, and a change of no
// record tells nothing.
TEST(RecordNoticeTest, TellsTheChangesOfAWriteOnce) {
    TNoticeRecorder recorder;
    const TKVRecordChange unit{itUnit, 1011, 2, iatChange};
    const TKVRecordChange goneUnit{itUnit, 1011, 3, iatDelete};
    const TKVRecordChange pin{itPin, 1011, 4, iatChange};
    NotifyRecordsChanged({unit,
                          pin,
                          unit,
                          goneUnit,
                          AllRecordsChanged(itUnit),
                          {itMaker, 1011, 0, iatChange},
                          {itUnknown, 0, 1, iatChange}});
    NotifyRecordsChanged({{itCase, 0, 0, iatDelete}});
    NotifyRecordChanged(itCase, 1011, 1, iatChange);
    ASSERT_EQ(recorder.Notices.size(), 2u);
    EXPECT_EQ(recorder.Notices[0], TKVRecordChanges({pin, goneUnit, AllRecordsChanged(itUnit)}));
    EXPECT_EQ(recorder.Notices[1], TKVRecordChanges({{itCase, 1011, 1, iatChange}}));
}

// A filter applied to a sorted list, and cleared, keeps the list's order; a record that changed
// meanwhile takes its sorted place the next time the filter is applied.
TEST_F(ListPatternTest, FilterOnASortedListKeepsItsOrder) {
    AddUnit(1011, 4, QStringLiteral("ГВ"), QString(), QStringLiteral("В"), QString(), 1e9);
    AddUnit(1011, 5, QStringLiteral("мкВ"), QString(), QStringLiteral("В"), QString(), 1e-6);
    TTestUnitFrame* all = TTestUnitHost::Open(0)->BookFrame();
    ASSERT_EQ(Column(all), QStringList({"мВ", "кВ", "мА", "ГВ", "мкВ"}));

    all->ListViewColumnClick(0);
    all->ListViewColumnClick(0); // descending
    const QStringList descending = {"мкВ", "мВ", "мА", "кВ", "ГВ"};
    EXPECT_EQ(Column(all), descending);
    all->FilterEdit()->setText(QStringLiteral("В"));
    all->ApplyFilter();
    EXPECT_EQ(Column(all), QStringList({"мкВ", "мВ", "кВ", "ГВ"}));
    all->FilterButton(2)->trigger();
    EXPECT_EQ(Column(all), descending);

    // A column of equal values keeps the order; then a unit changes its prefix.
    all->ListViewColumnClick(1);
    EXPECT_EQ(Column(all), descending);
    DB().Exec(QStringLiteral("UPDATE T_UNIT SET S_PREFIX = 'аВ' WHERE DBID = 1011 AND ID = 4"));
    NotifyRecordChanged(itUnit, 1011, 4, iatChange);
    all->ListViewColumnClick(0);
    EXPECT_EQ(Column(all), QStringList({"аВ", "кВ", "мА", "мВ", "мкВ"}));
    DB().Exec(QStringLiteral("UPDATE T_UNIT SET S_PREFIX = 'нВ' WHERE DBID = 1011 AND ID = 4"));
    NotifyRecordChanged(itUnit, 1011, 4, iatChange);
    EXPECT_EQ(Column(all), QStringList({"нВ", "кВ", "мА", "мВ", "мкВ"})); // changed in place
    all->FilterEdit()->setText(QStringLiteral("В"));
    all->ApplyFilter();
    EXPECT_EQ(Column(all), QStringList({"кВ", "мВ", "мкВ", "нВ"}));
    all->FilterButton(2)->trigger();
    EXPECT_EQ(Column(all), QStringList({"кВ", "мА", "мВ", "мкВ", "нВ"}));
}

// The books made from the kinds of their records carry the component names, help topics, texts
// of a new record and plain statements the windows have always used; a book with statements or
// a text of its own keeps them.
TEST_F(ListPatternTest, BooksFromTheKindsOfTheirRecords) {
    // What the kind gives every book, and the window's tool bar named after it.
    struct TKindPart {
        TKVItemType ItemType;
        const char* Name;
        bool KeyHasDBId;
        const char* HelpTopic;
    };
    const auto expectKindPart = [](const TKVBook& ABook, const QToolBar* AToolBar,
                                   const TKindPart& AExpected) {
        EXPECT_EQ(ABook.ItemType, AExpected.ItemType);
        EXPECT_EQ(ABook.Name, QLatin1String(AExpected.Name));
        EXPECT_EQ(ABook.KeyHasDBId, AExpected.KeyHasDBId);
        EXPECT_EQ(ABook.HelpTopic, QLatin1String(AExpected.HelpTopic));
        EXPECT_EQ(AToolBar->objectName(), ABook.Name + QStringLiteral("_ToolBar"));
    };

    const struct {
        std::function<TKVListFrame*()> Make;
        TKindPart Kind;
        const char* CountSQL; // nullptr: the list's count follows its mode
        const char* DeleteSQL;
    } lists[] = {
        {[] { return new T_frmUnit; },
         {itUnit, "Unit", true, "RBUnit"},
         "SELECT COUNT(ID) FROM T_UNIT;",
         "DELETE FROM T_UNIT WHERE DBID = :VAR_DBID AND ID = :VAR_ID;"},
        {[] { return new T_frmClass; },
         {itClass, "Class", true, "RBClass"},
         "SELECT COUNT(ID) FROM T_CLASS;",
         "DELETE FROM T_CLASS WHERE DBID = :VAR_DBID AND ID = :VAR_ID;"},
        {[] { return new T_frmElementAvail; },
         {itElementAvail, "ElementAvail", false, "RBElementAvail"},
         nullptr,
         "DELETE FROM T_ELEMENT_AVAIL WHERE ID = :VAR_ID;"},
        {[] { return new T_frmPin; },
         {itPin, "Pin", true, "RBPin"},
         "SELECT COUNT(ID) FROM T_PIN WHERE ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID AND "
         "ELEMENTTYPEID = :VAR_ELEMENTTYPEID;",
         "DELETE FROM T_PIN WHERE DBID = :VAR_DBID AND ID = :VAR_ID;"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.Kind.Name);
        const std::unique_ptr<TKVListFrame> frame(list.Make());
        expectKindPart(frame->Book(), frame->ToolBar(), list.Kind);
        EXPECT_EQ(frame->objectName(), QStringLiteral("_frm%1").arg(list.Kind.Name) + u'1');
        if (list.CountSQL) {
            EXPECT_EQ(frame->Book().CountSQL, QLatin1String(list.CountSQL));
        }
        EXPECT_EQ(frame->Book().DeleteSQL, QLatin1String(list.DeleteSQL));
    }

    const struct {
        std::function<TKVRecordCard*()> Make;
        TKindPart Kind;
        const char* NewRecordText;
    } cards[] = {
        {[] { return new TfrmUnitEdit; }, {itUnit, "Unit", true, "CardUnit"}, "unit"},
        {[] { return new TfrmElementTypeEdit; },
         {itElementType, "ElementType", true, "CardElementType"},
         "New Element Type"},
        {[] { return new TfrmElementAvailEdit; },
         {itElementAvail, "ElementAvail", false, "CardElementAvail"},
         "New Element Avail"},
    };
    for (const auto& card : cards) {
        SCOPED_TRACE(card.Kind.Name);
        const std::unique_ptr<TKVRecordCard> window(card.Make());
        expectKindPart(window->Book(), window->ToolBar(), card.Kind);
        EXPECT_EQ(window->Book().NewRecordText, QLatin1String(card.NewRecordText));
    }
}

// A statement that fails during a long load (the connection is shut down under it) shows its
// error in a real box that takes the user's keys, once; the load is stopped by the time the box
// shows, so that no further statement of it runs (the records' details are not loaded), and the
// list keeps the records read so far and takes input again. A box that would not take the key
// is closed by the test's guard, so that the fault fails the test instead of hanging it.
TEST_F(ListPatternTest, AFailedStatementDuringALoadShowsABoxThatTakesKeysAndEndsTheLoad) {
    for (int i = 10; i < 260; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    ASSERT_EQ(frame->Model()->Count(), 253);

    // The program's own error box, not the test's recorder.
    TKVUserInterface* recorder = &KVUserInterface();
    TKVShellUserInterface shellUI;
    SetKVUserInterface(&shellUI);
    const auto restore = qScopeGuard([recorder] { SetKVUserInterface(recorder); });
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });

    // Each box that comes up is answered with Enter, as a user does; one that is still up a
    // second later did not take the key.
    int boxes = 0;
    int boxesOfAStoppedLoad = 0;
    QStringList refused;
    QPointer<QWidget> answered;
    QElapsedTimer answeredAt;
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal != answered) {
            ++boxes;
            if (TKVStoppableLoad* load = TKVStoppableLoad::Current(); load && load->Stopped())
                ++boxesOfAStoppedLoad;
            answered = modal;
            answeredAt.start();
            QTest::keyClick(modal, Qt::Key_Return);
        } else if (answeredAt.elapsed() > 1000) {
            // Hidden, not closed: a close would be held back as the key was.
            refused << modal->windowTitle();
            modal->hide();
        }
    });
    answerer.start();

    // The connection goes while the load reads its first hundred records.
    bool shutDown = false;
    QMetaObject::invokeMethod(
        frame,
        [&] {
            DB().Exec(QStringLiteral(
                "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
            shutDown = true;
        },
        Qt::QueuedConnection);
    const int detailLoads = frame->Loads;
    frame->RefreshData();
    answerer.stop();

    EXPECT_TRUE(shutDown);
    EXPECT_EQ(refused.join(QStringLiteral(", ")), QString());
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(boxesOfAStoppedLoad, 1);
    EXPECT_EQ(frame->Loads, detailLoads);
    EXPECT_EQ(TKVStoppableLoad::Current(), nullptr);
    // The records read before the failure stay, and the window takes input again.
    EXPECT_GE(frame->Model()->Count(), 100);
    EXPECT_LT(frame->Model()->Count(), 253);
    QLineEdit* filter = frame->FilterEdit();
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_A);
    EXPECT_EQ(filter->text(), QStringLiteral("a"));
}

// A list that was not read whole says so until it is read again, instead of counting the rows
// it kept as the whole list: stopped with the status bar's "Прервать" it says that its load was
// stopped, also under a filter; broken off by a failed read (the connection shut down under it)
// it says that the read failed, and with no row read it does not say "Нет записей". Read again,
// it counts its records as before.
TEST_F(ListPatternTest, AListNotReadWholeSaysSoUntilItIsReadAgain) {
    for (int i = 10; i < 260; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    ASSERT_EQ(frame->CountPanel()->text(), QStringLiteral("Записей 253 "));
    const QColor plainColour = frame->CountPanel()->palette().color(QPalette::WindowText);
    // The status bar shows its stop button whole; the windows are painted at every step.
    Main().resize(1000, Main().height());
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });
    const auto expectPanel = [&](const QString& AText, bool AWhole) {
        const QLabel* panel = frame->CountPanel();
        EXPECT_EQ(panel->text(), AText);
        EXPECT_EQ(panel->font().bold(), !AWhole || frame->IsFiltered());
        EXPECT_EQ(panel->palette().color(QPalette::WindowText) == plainColour, AWhole);
        EXPECT_EQ(panel->toolTip().isEmpty(), AWhole);
    };

    // The user's click on "Прервать" as soon as the load takes one.
    std::function<void()> clickStop = [&] {
        QAbstractButton* stop = Main().ProgressStopButton();
        if (stop->isVisible() && stop->isEnabled())
            ClickThroughWindow(stop);
        else
            QMetaObject::invokeMethod(&Main(), clickStop, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&Main(), clickStop, Qt::QueuedConnection);
    frame->RefreshData();
    const int kept = frame->Model()->Count();
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, 253);
    EXPECT_EQ(frame->LoadState(), TKVListFrame::lsStopped);
    expectPanel(QStringLiteral("Загрузка прервана, список неполный: записей %1 ").arg(kept), false);
    frame->FilterEdit()->setText(QStringLiteral("u1"));
    frame->ApplyFilter();
    expectPanel(QStringLiteral("[\"U1\"] Загрузка прервана, список неполный: записей %1 ")
                    .arg(frame->Model()->Count()),
                false);
    frame->FilterButton(2)->trigger();
    frame->RefreshData();
    EXPECT_EQ(frame->LoadState(), TKVListFrame::lsWhole);
    expectPanel(QStringLiteral("Записей 253 "), true);

    // The connection is shut down before the first record is read.
    DB().Exec(QStringLiteral(
        "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    frame->RefreshData();
    EXPECT_EQ(frame->Model()->Count(), 0);
    EXPECT_EQ(frame->LoadState(), TKVListFrame::lsFailed);
    expectPanel(QStringLiteral("Ошибка чтения, список неполный: записей 0 "), false);
}

// A list that loads again serves the windows until its rows are laid out, not only while its
// records are read: an event that comes once the reading is done is answered before the new rows
// are built and again once the view has laid them out, while the load still holds input.
TEST_F(ListPatternTest, ALoadServesTheWindowsUntilItsRowsAreLaidOut) {
    for (int i = 10; i < 260; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    ASSERT_EQ(frame->Model()->Count(), 253);
    const int shortScroll = frame->ListView()->verticalScrollBar()->maximum();
    for (int i = 260; i < 360; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(i));

    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });
    // Each time the windows are served, an event of the test's notes what the list shows and
    // posts itself again.
    struct TSeen {
        int Rows;
        int ScrollMaximum;
        bool InputHeld;
    };
    std::vector<TSeen> seen;
    bool loading = true;
    std::function<void()> note = [&] {
        if (!loading)
            return;
        seen.push_back({frame->Model()->Count(), frame->ListView()->verticalScrollBar()->maximum(),
                        TKVStoppableLoad::Current() != nullptr});
        QMetaObject::invokeMethod(frame, note, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(frame, note, Qt::QueuedConnection);
    frame->RefreshData();
    loading = false;
    QCoreApplication::processEvents();

    ASSERT_EQ(frame->Model()->Count(), 353);
    const int longScroll = frame->ListView()->verticalScrollBar()->maximum();
    ASSERT_GT(longScroll, shortScroll);
    ASSERT_FALSE(seen.empty());
    // Served while the records were read ...
    EXPECT_EQ(seen.front().Rows, 253);
    // ... and once the new rows were laid out, input still held.
    const TSeen& last = seen.back();
    EXPECT_EQ(last.Rows, 353);
    EXPECT_EQ(last.ScrollMaximum, longScroll);
    EXPECT_TRUE(last.InputHeld);
}

// A sorted list that loads again reads the sorted column of every record before it shows the
// rows: the windows are served while it reads, as while it reads the records.
TEST_F(ListPatternTest, ASortedListServesTheWindowsWhileItReadsTheSortedColumn) {
    for (int i = 10; i < 660; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    frame->ListViewColumnClick(0);
    ASSERT_EQ(frame->SortedType(), 1);
    ASSERT_EQ(frame->Model()->Count(), 653);

    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });
    // Each time the windows are served, an event of the test's notes how many rows the sort
    // has read, and posts itself again.
    std::vector<int> made;
    bool loading = true;
    std::function<void()> note = [&] {
        if (!loading)
            return;
        made.push_back(frame->RowsMade);
        QMetaObject::invokeMethod(frame, note, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(frame, note, Qt::QueuedConnection);
    const int before = frame->RowsMade;
    frame->RefreshData();
    loading = false;
    const int read = frame->RowsMade - before;

    ASSERT_GE(read, 653);
    const auto during = std::count_if(made.begin(), made.end(), [&](int AMade) {
        return AMade - before >= 100 && AMade - before < 653;
    });
    EXPECT_GE(during, 5) << read << " rows read";
    EXPECT_EQ(frame->Model()->Count(), 653);
}

// A list of more rows than its view has laid out before takes memory made resident for the
// view's table first: every row is shown, the last one too, after a first load and after one
// with more rows.
TEST_F(ListPatternTest, AListLargerThanItsViewHasLaidOutShowsEveryRow) {
    const auto addUnits = [](int AFrom, int ATo) {
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        ASSERT_TRUE(dmMain->ExecuteInTransaction([&] {
            query.SetSQL(QStringLiteral(
                "INSERT INTO T_UNIT (DBID, ID, S_PREFIX, V_FLAG, C_TIMESTAMP) VALUES (1011, "
                ":VAR_ID, :VAR_PREFIX, 0, '2024-03-01 10:00:00')"));
            for (int i = AFrom; i < ATo; ++i) {
                query.ParamByName("VAR_ID").SetAsInteger(i);
                query.ParamByName("VAR_PREFIX").SetAsString(QStringLiteral("n%1").arg(i));
                query.ExecSQL();
            }
        }));
    };
    addUnits(100, 12100);
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    QAbstractItemView* view = frame->ListView();
    const auto expectShown = [&](int AUnits) {
        const int rows = frame->Model()->Count();
        ASSERT_EQ(rows, AUnits + 3);
        view->scrollToBottom();
        const QModelIndex last = frame->Model()->index(rows - 1, 0);
        EXPECT_EQ(view->indexAt(view->visualRect(last).center()), last);
        EXPECT_EQ(last.data().toString(),
                  QStringLiteral("n%1").arg(frame->Model()->RowKey(rows - 1).Id));
    };
    expectShown(12000);
    addUnits(12100, 25100);
    frame->RefreshData();
    expectShown(25000);
}

namespace {

// Clicks the header of AColumn of the frame's list through its window, as the user does.
void ClickHeader(TKVListFrame* AFrame, int AColumn) {
    ClickHeaderSection(AFrame->ListHeader(), AColumn);
}

// Runs AAction once the windows are served inside a load (the load holds input back), posting
// itself again until then.
void WhenServedInALoad(QObject* AContext, std::function<void()> AAction) {
    auto step = std::make_shared<std::function<void()>>();
    *step = [AContext, AAction, step] {
        if (TKVStoppableLoad::Current())
            AAction();
        else
            QMetaObject::invokeMethod(AContext, *step, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(AContext, *step, Qt::QueuedConnection);
}

} // namespace

// A click on a header of a loaded list sorts it as a load does: the windows are served while it
// reads the sorted column, the status bar shows its progress and "Прервать", and another click
// on the header meanwhile is held back. Stopped with "Прервать", the rows keep the order they had
// and the header its sort indicator; the next click sorts.
TEST_F(ListPatternTest, AHeaderClickSortsAsALoadThatTheUserCanStop) {
    for (int i = 10; i < 660; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(1000 - i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    Main().resize(1000, Main().height());
    const QStringList loaded = Column(frame);
    ASSERT_EQ(loaded.size(), 653);
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });

    // Stopped as soon as it serves the windows, after a second click on the header.
    bool progressShown = false;
    WhenServedInALoad(frame, [&] {
        progressShown = Main().ProgressStopButton()->isVisible();
        ClickHeader(frame, 1);
        ClickThroughWindow(Main().ProgressStopButton());
    });
    ClickHeader(frame, 0);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(frame->SortedType(), 0);
    EXPECT_EQ(Column(frame), loaded);
    EXPECT_FALSE(frame->ListHeader()->isSortIndicatorShown());
    EXPECT_EQ(frame->CountPanel()->text(), QStringLiteral("Записей 653 "));

    // Sorted whole, the other click held back meanwhile.
    int served = 0;
    bool sorting = true;
    std::function<void()> note = [&] {
        if (!sorting)
            return;
        if (TKVStoppableLoad::Current() && ++served == 1)
            ClickHeader(frame, 1);
        QMetaObject::invokeMethod(frame, note, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(frame, note, Qt::QueuedConnection);
    ClickHeader(frame, 0);
    sorting = false;
    QCoreApplication::processEvents();
    EXPECT_GE(served, 5);
    EXPECT_EQ(frame->SortedType(), 1);
    QStringList sorted = loaded;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Column(frame), sorted);
    EXPECT_TRUE(frame->ListHeader()->isSortIndicatorShown());
    EXPECT_EQ(frame->ListHeader()->sortIndicatorSection(), 0);

    // Stopped in the descending sort: the ascending order and its indicator stay.
    WhenServedInALoad(frame, [&] { ClickThroughWindow(Main().ProgressStopButton()); });
    ClickHeader(frame, 0);
    EXPECT_EQ(frame->SortedType(), 1);
    EXPECT_EQ(Column(frame), sorted);
    EXPECT_EQ(frame->ListHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
}

// The header's sort indicator changes together with the rows, never before: a click on another
// column stopped while the column's cells are read, and one stopped once they are read (the
// progress bar full, the rows being sorted beside the windows), leave the rows, their order and
// the indicator as they were, all through the sort and after it.
TEST_F(ListPatternTest, AStopInAnyPhaseOfASortLeavesTheRowsAndTheIndicator) {
    // As many rows as the progress counts whole (with the fixture's three units): the bar fills
    // with the last cell read.
    for (int i = 100; i < 797; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(i % 7));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    Main().resize(1000, Main().height());
    ClickHeader(frame, 0);
    ASSERT_EQ(frame->SortedType(), 1);
    const QStringList sorted = Column(frame);
    ASSERT_EQ(sorted.size(), 700);
    QHeaderView* header = frame->ListHeader();
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });

    struct TIndicator {
        int Section = -1;
        Qt::SortOrder Order = Qt::AscendingOrder;
        bool operator==(const TIndicator&) const = default;
    };
    const auto indicator = [header] {
        return TIndicator{header->sortIndicatorSection(), header->sortIndicatorOrder()};
    };
    const TIndicator before = indicator();
    std::vector<TIndicator> seen;
    const auto stop = [&] {
        seen.push_back(indicator());
        ClickThroughWindow(Main().ProgressStopButton());
    };
    // While the cells are read.
    WhenServedInALoad(frame, stop);
    ClickHeader(frame, 1);
    ASSERT_EQ(seen.size(), 1u);
    // Once they are read: the click comes with the windows served after the bar filled.
    QProgressBar* bar = Main().ProgressBar();
    bool filled = false;
    const QMetaObject::Connection watch =
        QObject::connect(bar, &QProgressBar::valueChanged, frame, [&](int AValue) {
            if (filled || AValue != bar->maximum() || !TKVStoppableLoad::Current())
                return;
            filled = true;
            // Posted from the next round of the windows, which the last read already serves.
            QMetaObject::invokeMethod(
                frame, [&] { QMetaObject::invokeMethod(frame, stop, Qt::QueuedConnection); },
                Qt::QueuedConnection);
        });
    ClickHeader(frame, 1);
    QObject::disconnect(watch);
    ASSERT_TRUE(filled);
    ASSERT_EQ(seen.size(), 2u);
    for (const TIndicator& shown : seen)
        EXPECT_EQ(shown, before);
    EXPECT_EQ(indicator(), before);
    EXPECT_EQ(frame->SortedType(), 1);
    EXPECT_EQ(Column(frame), sorted);

    // Not stopped, the sort shows its order and indicator together.
    ClickHeader(frame, 1);
    EXPECT_EQ(frame->SortedType(), 2);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
}

// A filter applied to a loaded list runs as a load does; stopped with "Прервать", the list stays
// as it was: its rows, the filter they pass (the text and a client filter turned on meanwhile)
// and the count panel's tags. The edit keeps what was typed, and the next apply filters.
TEST_F(ListPatternTest, AFilterStoppedByTheUserLeavesTheListAsItWas) {
    for (int i = 10; i < 660; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    Main().resize(1000, Main().height());
    const int factorFilter = frame->AddClientFilter(
        {QStringLiteral("pmiWithFactor"), QStringLiteral("С множителем"), {},
         [] { return QStringLiteral("[×]"); }},
        [](const TKVUnit& AUnit) { return AUnit.Factor() > 0; });
    frame->FilterEdit()->setText(QStringLiteral("u1"));
    frame->ApplyFilter();
    const QStringList filtered = Column(frame);
    ASSERT_EQ(filtered.size(), 110);
    const QString panel = frame->CountPanel()->text();
    ASSERT_EQ(panel, QStringLiteral("[\"U1\"] Записей 110 "));
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });

    frame->FilterEdit()->setText(QStringLiteral("u2"));
    frame->SetClientFilterOn(factorFilter, true);
    WhenServedInALoad(frame, [&] { ClickThroughWindow(Main().ProgressStopButton()); });
    QTest::keyClick(frame->FilterEdit(), Qt::Key_Return);
    EXPECT_EQ(Column(frame), filtered);
    EXPECT_EQ(frame->FilterStr(), QStringLiteral("U1"));
    EXPECT_FALSE(frame->ClientFilterOn(factorFilter));
    EXPECT_EQ(frame->CountPanel()->text(), panel);
    EXPECT_EQ(frame->FilterEdit()->text(), QStringLiteral("u2"));

    frame->ApplyFilter();
    EXPECT_EQ(frame->Model()->Count(), 110);
    EXPECT_EQ(frame->CountPanel()->text(), QStringLiteral("[\"U2\"] Записей 110 "));
}

// While a filter applies, the filter field takes the keys typed into it at once, so that the
// user can type the next filter meanwhile; an Enter typed meanwhile starts nothing, and the next
// one applies what was typed.
TEST_F(ListPatternTest, TheFilterFieldTakesTheKeysTypedWhileTheFilterApplies) {
    for (int i = 10; i < 660; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });
    ClickThroughWindow(frame->FilterEdit());
    ASSERT_TRUE(frame->FilterEdit()->hasFocus());
    QWindow* window = frame->window()->windowHandle();
    QTest::keyClick(window, Qt::Key_U);
    QTest::keyClick(window, Qt::Key_1);
    QString typed;
    WhenServedInALoad(frame, [&] {
        QTest::keyClick(window, Qt::Key_2);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Backspace);
        QTest::keyClick(window, Qt::Key_3);
        typed = frame->FilterEdit()->text();
    });
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(typed, QStringLiteral("u13"));
    EXPECT_EQ(frame->FilterStr(), QStringLiteral("U1"));
    EXPECT_EQ(frame->Model()->Count(), 110);

    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(frame->FilterStr(), QStringLiteral("U13"));
    EXPECT_EQ(frame->Model()->Count(), 11);
}

// After a sort the row that was selected is selected and current still, and the view shows it,
// wherever the sort took it.
TEST_F(ListPatternTest, AfterASortTheSelectedRowStaysSelectedAndInView) {
    for (int i = 10; i < 660; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(1000 + i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    QAbstractItemView* view = frame->ListView();
    const auto expectShown = [&](const QString& APrefix) {
        const QModelIndex current = view->currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(frame->Model()->Row(current.row()).Texts.value(0), APrefix);
        EXPECT_TRUE(view->selectionModel()->isRowSelected(current.row(), QModelIndex()));
        EXPECT_EQ(frame->SelectedItemDBData().Name, APrefix);
        const QRect rect = view->visualRect(current);
        EXPECT_TRUE(view->viewport()->rect().contains(rect)) << current.row();
    };
    // A row in the middle of the list, selected by a click and in view.
    const int middle = frame->Model()->Find({1011, 330});
    ASSERT_GE(middle, 0);
    view->scrollTo(frame->Model()->index(middle, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    ClickThroughWindow(view->viewport());
    const QString selected = frame->SelectedItemDBData().Name;
    ASSERT_FALSE(selected.isEmpty());
    expectShown(selected);

    for (const int column : {0, 0, 0}) {
        ClickHeader(frame, column);
        QCoreApplication::processEvents();
        expectShown(selected);
    }
}

// The progress of a filter on a sorted list, whether it sorts the passing rows anew or takes
// them in the order it knows, never counts more records than the list holds.
TEST_F(ListPatternTest, TheProgressOfAFilterOnASortedListStaysWithinItsRecords) {
    for (int i = 10; i < 660; ++i)
        AddUnit(1011, static_cast<quint32>(i), QStringLiteral("u%1").arg(1000 - i));
    TTestUnitFrame* frame = TTestUnitHost::Open(0)->BookFrame();
    Main().resize(1000, Main().height());
    ClickHeader(frame, 0);
    ASSERT_EQ(frame->SortedType(), 1);
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });

    int largest = 0;
    int served = 0;
    QProgressBar* bar = Main().ProgressBar();
    const QRegularExpression counted(QStringLiteral("(\\d+) из (\\d+)"));
    std::function<void()> note = [&] {
        if (!TKVStoppableLoad::Current())
            return;
        ++served;
        if (const QRegularExpressionMatch match = counted.match(bar->format()); match.hasMatch()) {
            EXPECT_LE(match.captured(1).toInt(), match.captured(2).toInt()) << bar->format().toStdString();
            largest = std::max(largest, match.captured(1).toInt());
        }
        QMetaObject::invokeMethod(frame, note, Qt::QueuedConnection);
    };
    // Filtered and reset in the order known from the sort, then read again and sorted anew.
    for (const QString& text : {QStringLiteral("u3"), QString()}) {
        frame->FilterEdit()->setText(text);
        WhenServedInALoad(frame, note);
        QTest::keyClick(frame->FilterEdit(), Qt::Key_Return);
    }
    EXPECT_EQ(frame->Model()->Count(), 653);
    WhenServedInALoad(frame, note);
    frame->RefreshData();
    EXPECT_EQ(frame->Model()->Count(), 653);
    EXPECT_GT(served, 0);
    EXPECT_LE(largest, 653);
}
