// The shared list model apart from any window: a sort of many rows not made yet, each lending
// the sorted column's text for the call, orders them as the comparator orders the whole rows,
// puts the rows in their new places without losing one, and moves the current row with its
// record. The rows made so far keep to their records through removals, sorts and replacements,
// and a reset to a million rows not made yet writes no table of a million places, nor does the
// record list view that lays them out.

#include "platform/sys/SysUtils.h"
#include "views/KVListModel.h"
#include "views/KVListView.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <random>

#include <sys/resource.h>

namespace {

// The page faults of the calling thread so far: each first write to a fresh page is one.
long ThreadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The keys 1 to ACount of records keyed by ID alone.
std::vector<TKVDBKey> NumberedKeys(int ACount) {
    std::vector<TKVDBKey> keys(static_cast<size_t>(ACount));
    for (int i = 0; i < ACount; ++i)
        keys[static_cast<size_t>(i)] = {0, static_cast<quint32>(i + 1)};
    return keys;
}

TEST(ListModelTest, LentCellsSortManyPendingRowsAsWholeRowsAndMoveTheCurrentRow) {
    // Texts drawn from a small pool, so that many rows are equal and the equal ones must keep
    // their load order; each text lives in a buffer of the reader's and is lent for the call.
    const QStringList pool = {"u12",       "U12",        "u2",         "",        "Единица №7",
                              "Единица №", "abcdefghij", "abcdefghiJ", "abcdefgh"};
    std::mt19937 random(3);
    std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
    const int count = 3000;
    std::vector<QString> texts;
    std::vector<TKVDBKey> keys;
    for (int i = 0; i < count; ++i) {
        texts.push_back(pool[pick(random)] + (i % 5 == 0 ? QString::number(i % 11) : QString()));
        keys.push_back({1011, static_cast<quint32>(i + 1)});
    }
    TKVListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetColumns({{QStringLiteral("Обозн."), 100, lckText}});
    const auto textOf = [&](const TKVDBKey& AKey) { return texts[AKey.Id - 1]; };
    model.SetRowFiller([&](TKVListRow& ARow) { ARow.Texts = {textOf(ARow.Key)}; });
    model.SetCellReader([&](const TKVDBKey& AKey, int, const TKVCellUse& AUse) {
        char16_t buffer[64] = {};
        const QString text = textOf(AKey);
        std::copy(text.utf16(), text.utf16() + text.size(), buffer);
        TKVListCell cell;
        cell.Text = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), text.size());
        AUse(cell);
        return true;
    });
    model.ResetPendingRows(keys);
    QItemSelectionModel selection(&model);
    const TKVDBKey current = keys[1234];
    selection.setCurrentIndex(model.index(1234, 0), QItemSelectionModel::ClearAndSelect);

    for (const int sortedType : {1, -1}) {
        std::vector<TKVListRow> rows;
        for (int i = 0; i < model.Count(); ++i)
            rows.push_back({model.RowKey(i), {textOf(model.RowKey(i))}, std::nullopt});
        SortListRowVector(rows, model.Columns(), sortedType);
        model.SortRows(sortedType);
        ASSERT_EQ(model.Count(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(model.RowKey(i), rows[static_cast<size_t>(i)].Key)
                << "sort key " << sortedType << ", row " << i;
        EXPECT_EQ(model.RowKey(selection.currentIndex().row()), current);
        EXPECT_EQ(model.Find(current), selection.currentIndex().row());
        EXPECT_EQ(model.Row(selection.currentIndex().row()).Texts, QStringList{textOf(current)});
    }
}

// Rows made (shown) on either side of the boundaries of the blocks the made rows are kept in keep
// to their keys as rows before them go, the rows are sorted, replaced and appended.
TEST(ListModelTest, MadeRowsKeepToTheirKeysThroughRemovalsSortsAndReplacements) {
    const int count = 5000;
    std::vector<TKVDBKey> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back({0, static_cast<quint32>(i + 1)});
    TKVListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetColumns({{QStringLiteral("Номер"), 100, lckInteger}});
    // A row's text is its key and the number of times rows were made, so that a row made again
    // instead of kept shows it.
    int made = 0;
    model.SetRowFiller([&](TKVListRow& ARow) {
        ARow.Texts = {QString::number(ARow.Key.Id), QString::number(++made)};
    });
    model.ResetPendingRows(keys);
    std::map<quint32, QString> shown;
    for (const int row : {0, 1022, 1023, 1024, 1025, 2047, 2048, 3000, 4095, 4096, 4999})
        shown[model.RowKey(row).Id] = model.Row(row).Texts.value(1);
    const auto expectKept = [&](const char* AStep) {
        for (int row = 0; row < model.Count(); ++row) {
            const auto found = shown.find(model.RowKey(row).Id);
            if (found != shown.end()) {
                ASSERT_EQ(model.Row(row).Texts,
                          QStringList({QString::number(found->first), found->second}))
                    << AStep << ", row " << row;
            }
        }
    };

    for (const int row : {1023, 0, 2046, 4990}) {
        shown.erase(model.RowKey(row).Id);
        model.RemoveRow(row);
    }
    ASSERT_EQ(model.Count(), count - 4);
    expectKept("removed");
    model.SortRows(-1);
    EXPECT_EQ(model.RowKey(0).Id, quint32(count));
    expectKept("sorted");
    const int replaced = model.Find({0, 2048});
    model.ReplaceRow(replaced,
                     {{0, 2048}, {QStringLiteral("2048"), QStringLiteral("новый")}, std::nullopt});
    shown[2048] = QStringLiteral("новый");
    model.AppendRow({{0, 9999}, {QStringLiteral("9999"), QStringLiteral("в конце")}, std::nullopt});
    shown[9999] = QStringLiteral("в конце");
    expectKept("replaced and appended");
    EXPECT_EQ(model.Find({0, 9999}), model.Count() - 1);
    model.SortRows(1);
    expectKept("sorted back");
    for (int row = 0; row < model.Count(); ++row)
        ASSERT_EQ(model.Row(row).Texts.value(0), QString::number(model.RowKey(row).Id));
}

// A list of a million records shows them as rows not made yet: the reset that takes their keys
// writes nothing a row, as writing eight megabytes of fresh memory in one piece keeps a loaded
// machine's windows waiting.
TEST(ListModelTest, AResetToAMillionPendingRowsWritesNoTableOfThem) {
    const int count = 1000000;
    std::vector<TKVDBKey> keys = NumberedKeys(count);
    TKVListModel model;
    model.SetColumns({{QStringLiteral("Номер"), 100, lckInteger}});
    // Memory freed before counts as fresh, as it does once the program has handed it back.
    ReleaseFreedMemory();
    const long before = ThreadFaults();
    model.ResetPendingRows(std::move(keys));
    const long written = ThreadFaults() - before;
    ASSERT_EQ(model.Count(), count);
    // A pointer a row would fault in 8 MB, 2,048 pages.
    EXPECT_LT(written, 256);
    EXPECT_EQ(model.RowKey(count - 1).Id, quint32(count));
}

// The record list view lays out a million rows without a table of them, a row's place being its
// number times the row height: an item a row, as a tree view keeps (about 40 bytes), would fault
// in some 10,000 pages on the windows' thread. The last row is where the view shows it.
TEST(ListModelTest, TheListViewLaysOutAMillionRowsWithoutATableOfThem) {
    TKVListModel model;
    model.SetColumns({{QStringLiteral("Номер"), 100, lckInteger}});
    model.SetRowFiller([](TKVListRow& ARow) { ARow.Texts = {QString::number(ARow.Key.Id)}; });
    // A shown view lays out ACount rows anew and scrolls to the last; gives the page faults of
    // that.
    const auto layOut = [&](int ACount) {
        model.Clear();
        TKVRecordListView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        model.ResetPendingRows(NumberedKeys(ACount));
        ReleaseFreedMemory();
        const long before = ThreadFaults();
        view.doItemsLayout();
        view.scrollToBottom();
        const long faults = ThreadFaults() - before;
        const QModelIndex last = model.index(ACount - 1, 0);
        EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(last)));
        EXPECT_EQ(view.indexAt(view.visualRect(last).center()), last);
        EXPECT_EQ(last.data().toString(), QString::number(ACount));
        return faults;
    };
    // The same steps on a short list first: the count is of the layout's memory, not of code run
    // for the first time (which a checker such as valgrind translates into memory of its own).
    layOut(1000);
    EXPECT_LT(layOut(1000000), 256);
}

// Every row of the record list view is as high as a row with an icon, whichever row comes first:
// a sort that brings a row without an icon to the top leaves the rows' height, and the icons
// whole, as they were.
TEST(ListModelTest, TheListViewsRowsKeepTheirHeightWhicheverRowComesFirst) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);
    int heights[2] = {};
    for (const bool iconFirst : {true, false}) {
        QStandardItemModel model;
        for (int row = 0; row < 4; ++row) {
            auto* item = new QStandardItem(QStringLiteral("Строка %1").arg(row));
            if ((row == 0) == iconFirst)
                item->setIcon(icon);
            model.appendRow(item);
        }
        TKVRecordListView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        QStyleOptionViewItem option;
        option.initFrom(&view);
        const int small = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
        option.decorationSize = QSize(small, small);
        const QModelIndex withIcon = model.index(iconFirst ? 0 : 1, 0);
        EXPECT_GE(view.RowHeight(), view.itemDelegate()->sizeHint(option, withIcon).height())
            << iconFirst;
        heights[iconFirst] = view.RowHeight();
    }
    EXPECT_EQ(heights[0], heights[1]);
}

} // namespace
