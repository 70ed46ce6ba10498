// The shared list model apart from any window: a sort of many rows not made yet, each lending
// the sorted column's text for the call, orders them as the comparator orders the whole rows,
// puts the rows in their new places without losing one, and moves the current row with its
// record.

#include "views/KVListModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <random>

namespace {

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

} // namespace
