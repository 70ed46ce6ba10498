// The storage-place card on a real database: new places through INSERT_STORAGE with the NULL
// rules, the cell list stored line by line, icon numbers outside the image list, the parent
// picked through the storage picker (the place and its subtree hidden), Del on the parent and
// the icon, the read-only rule, and "save and close" that keeps the card when the save fails.

#include "tests/refbooks/StorageTestSupport.h"

#include "shell/KVButtonEdit.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Place 1 as stored: parent, name, description, cell list (CR and LF shown as \r and \n),
// icon; NULL as "-".
const QString kRowOf = QStringLiteral(
    "SELECT COALESCE(PARENTID, '-') || '|' || S_NAME || '|' || COALESCE(S_DESCRIPTION, '-') || "
    "'|' || COALESCE(REPLACE(REPLACE(S_CELLLIST, ASCII_CHAR(13), '\\r'), ASCII_CHAR(10), "
    "'\\n'), '-') || '|' || COALESCE(ICONID, '-') || '|' || V_FLAG FROM T_STORAGE WHERE ID = %1");

} // namespace

// Fixture for the storage card tests: RowOf reads one place back as a single "|"-joined string
// through kRowOf, and Key sends a key click straight to the given widget rather than through the
// window system.
class StorageCardTest : public TStorageBookTest {
protected:
    // Formats kRowOf with the id and returns its one scalar, so an expected value reads like
    // "1|Ящик|-|a\\r\\n|3|0": parent, name, description, cells, icon, flag, with "-" for NULL.
    QString RowOf(quint32 AId) { return Scalar(kRowOf.arg(AId)).toString(); }
    static void Key(QWidget* AWidget, Qt::Key AKey) { QTest::keyClick(AWidget, AKey); }
};

// Runs without a database: only the two static conversions between the memo's text and the stored
// cell list are checked.
TEST(StorageCellList, MemoTextBecomesLinesEachEndedByCrLf) {
    const struct {
        QString Text;
        QString Stored;
    } cases[] = {
        {"", ""},
        {"A1", "A1\r\n"},
        {"A1\nA2\nA3", "A1\r\nA2\r\nA3\r\n"},
        {"A1\nA2\n", "A1\r\nA2\r\n"}, // a closing line break adds no empty line
        {"A1\n\nA3", "A1\r\n\r\nA3\r\n"},
    };
    // Each case is checked both ways. The stored form must round-trip through TextFromCellList. An
    // empty memo stays empty, a blank middle line survives as a bare CRLF, and a closing line
    // break adds no empty line.
    for (const auto& c : cases) {
        EXPECT_EQ(TfrmStorageEdit::CellListFromText(c.Text), c.Stored) << c.Text.toStdString();
        // What is stored reads back as the memo's lines.
        EXPECT_EQ(TfrmStorageEdit::CellListFromText(TfrmStorageEdit::TextFromCellList(c.Stored)),
                  c.Stored);
    }
    // CRLF, a lone LF and a lone CR each count as one line break, so the four pieces come back as
    // four memo lines joined by LF.
    EXPECT_EQ(TfrmStorageEdit::TextFromCellList(QStringLiteral("a\r\nb\nc\rd")),
              QStringLiteral("a\nb\nc\nd"));
}

// A new place goes through the Add button of the storage book, not through OpenCardStorage.
TEST_F(StorageCardTest, NewPlaceIsInsertedWithItsCellsAndShownInTheTree) {
    AddStorage(1, 0, QStringLiteral("Шкаф"));
    T_frmStorage* frame = OpenStorageHost()->BookFrame();
    Button(frame, "Add_ToolButton")->click();
    ASSERT_EQ(StorageCards().size(), 1u);
    TfrmStorageEdit* card = StorageCards()[0];
    // A new card starts with its default name selected, so typing replaces it rather than
    // appending.
    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Storage"));
    EXPECT_EQ(Find<QLineEdit>(card, "StorageName_TextEdit")->selectedText(),
              QStringLiteral("New Storage"));
    // The icon list has 128 entries, numbered 0 to 127, and a new card selects none of them (-1).
    EXPECT_EQ(Find<QComboBox>(card, "StorageIcon_ImageComboBox")->count(), 128);
    EXPECT_EQ(Find<QComboBox>(card, "StorageIcon_ImageComboBox")->itemText(127),
              QStringLiteral("Иконка 127"));
    EXPECT_EQ(Find<QComboBox>(card, "StorageIcon_ImageComboBox")->currentIndex(), -1);

    Type(Find<QLineEdit>(card, "StorageName_TextEdit"), QStringLiteral("Ящик"));
    Find<QLineEdit>(card, "StorageDesc_TextEdit")->setText(QStringLiteral("Нижний"));
    Find<QPlainTextEdit>(card, "StorageCellList_Memo")->setPlainText(QStringLiteral("A1\nA2\nA3"));
    Find<QComboBox>(card, "StorageIcon_ImageComboBox")->setCurrentIndex(5);
    // Any edit marks the card modified, which the title shows with a trailing " *".
    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Storage *"));
    ASSERT_TRUE(card->SaveItem());

    ASSERT_NE(card->Id(), 0u);
    // No parent was picked, so PARENTID is NULL. Each cell line is stored ended by CRLF, and the
    // title changes to the saved name.
    EXPECT_EQ(RowOf(card->Id()), QStringLiteral("-|Ящик|Нижний|A1\\r\\nA2\\r\\nA3\\r\\n|5|0"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Ящик"));
    // Both places have no parent and show as siblings at the top level.
    EXPECT_EQ(TreeText(frame), QStringLiteral("Шкаф, Ящик"));

    // Saved untouched, a new card stores its text as the name and NULL for the rest.
    TfrmStorageEdit* other = OpenCardStorage(0, false);
    // This card is opened with id 0 and saved without a single edit.
    ASSERT_TRUE(other && other->SaveItem());
    EXPECT_EQ(RowOf(other->Id()), QStringLiteral("-|New Storage|-|-|-|0"));
    // The two IIF flags read "10": an insert sets C_TIMESTAMP and leaves U_TIMESTAMP NULL.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT IIF(C_TIMESTAMP IS NULL, 0, 1) || IIF(U_TIMESTAMP IS "
                                    "NULL, 0, 1) FROM T_STORAGE WHERE ID = %1")
                         .arg(other->Id()))
                  .toString(),
              QStringLiteral("10"));
}

TEST_F(StorageCardTest, StoredPlaceLoadsAndAnEditKeepsWhatWasNotTouched) {
    AddStorage(1, 0, QStringLiteral("Шкаф"));
    // Place 2 lies under place 1, with icon 3 and a two-line cell list already stored with CRLF
    // endings.
    AddStorage(2, 1, QStringLiteral("Ящик"), 3, QStringLiteral("a\r\nb\r\n"));
    TfrmStorageEdit* card = OpenCardStorage(2, false);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Ящик"));
    EXPECT_EQ(Find<TKVButtonEdit>(card, "StorageParentStorage_ButtonEdit")->text(),
              QStringLiteral("Шкаф"));
    // The stored list loads without a trailing empty line, and loading it does not mark the card
    // modified.
    EXPECT_EQ(Find<QPlainTextEdit>(card, "StorageCellList_Memo")->toPlainText(),
              QStringLiteral("a\nb"));
    EXPECT_EQ(Find<QComboBox>(card, "StorageIcon_ImageComboBox")->currentIndex(), 3);
    EXPECT_FALSE(card->ModifedData());

    Find<QLineEdit>(card, "StorageDesc_TextEdit")->setText(QStringLiteral("Верхний"));
    // Only the description changed. The parent, cells and icon must come back exactly as they were
    // loaded, and the update sets U_TIMESTAMP.
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(RowOf(2), QStringLiteral("1|Ящик|Верхний|a\\r\\nb\\r\\n|3|0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT IIF(U_TIMESTAMP IS NULL, 0, 1) FROM T_STORAGE WHERE "
                                    "ID = 2"))
                  .toInt(),
              1);

    // An emptied memo stores NULL; the memo refuses text beyond its limit.
    Find<QPlainTextEdit>(card, "StorageCellList_Memo")->setPlainText(QString());
    // An empty memo is stored as NULL, not as an empty string.
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(RowOf(2), QStringLiteral("1|Ящик|Верхний|-|3|0"));
    // 3000 characters set in code are cut to CellListMaxLength.
    Find<QPlainTextEdit>(card, "StorageCellList_Memo")->setPlainText(QString(3000, u'я'));
    EXPECT_EQ(Find<QPlainTextEdit>(card, "StorageCellList_Memo")->toPlainText().size(),
              TfrmStorageEdit::CellListMaxLength);
}

TEST_F(StorageCardTest, IconNumbersOutsideTheImageListShowNoIcon) {
    const struct {
        int Stored;
        int Shown;
    } cases[] = {{-1, -1}, {0, 0}, {127, 127}, {128, -1}, {1000, -1}};
    // Each case gets a place of its own, and its card is closed before the next one opens.
    quint32 id = 1;
    for (const auto& c : cases) {
        AddStorage(id, 0, QStringLiteral("Место %1").arg(id), c.Stored);
        TfrmStorageEdit* card = OpenCardStorage(id, false);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Find<QComboBox>(card, "StorageIcon_ImageComboBox")->currentIndex(), c.Shown)
            << c.Stored;
        // Showing no icon for an out-of-range number does not count as an edit.
        EXPECT_FALSE(card->ModifedData());
        card->ForciblyCloseItem();
        ++id;
    }
}

TEST_F(StorageCardTest, ParentIsPickedWithThePlaceAndItsSubtreeHidden) {
    AddStorage(1, 0, QStringLiteral("Шкаф"));
    AddStorage(2, 1, QStringLiteral("Ящик 1"));
    AddStorage(3, 1, QStringLiteral("Ящик 2"));
    AddStorage(4, 2, QStringLiteral("Коробка"));
    AddStorage(5, 0, QStringLiteral("Полка"));
    ::ViewCountItems = false;
    // Place 2 has child 4 and sibling 3 under place 1. Place 5 is a second top-level place.
    T_frmStorage* frame = OpenStorageHost()->BookFrame();
    TfrmStorageEdit* card = OpenCardStorage(2, false);
    ASSERT_NE(card, nullptr);

    // The picker hides place 2 with its box, filtered or not; the current parent is selected.
    QString shown, shownFiltered;
    quint32 preselected = 0;
    // The handler answers the picker that the properties-button click below opens. What it sees is
    // kept in shown, shownFiltered and preselected and checked only after that click.
    AnswerModal<TfrmSelectStorage>([&](TfrmSelectStorage* ADialog) {
        T_frmStorage* picker = ADialog->BookFrame();
        shown = TreeText(picker);
        preselected = picker->SelectedItemDBData().Id;
        // With the filter "к" applied, the picker lists its matches flat and still leaves out
        // place 2 and its box.
        picker->FilterEdit()->setText(QStringLiteral("к"));
        picker->ApplyFilter();
        shownFiltered = TreeText(picker);
        picker->FilterEdit()->setText(QString());
        picker->ApplyFilter();
        // Place 5 is selected in code just before OK, so it becomes the new parent.
        picker->SelectRecord(0, 5);
        ADialog->ButtonPanel()->OkBtn()->click();
    });
    card->StorageParentStorage_ButtonEditPropertiesButtonClick();
    // In TreeText a place's children follow it in brackets and siblings are comma-separated. Place
    // 2 and its child 4 are both missing.
    EXPECT_EQ(shown, QStringLiteral("Шкаф[Ящик 2], Полка"));
    EXPECT_EQ(shownFiltered, QStringLiteral("Шкаф, Ящик 2, Полка"));
    // The picker opens on the card's current parent, place 1.
    EXPECT_EQ(preselected, 1u);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "StorageParentStorage_ButtonEdit")->text(),
              QStringLiteral("Полка"));
    EXPECT_EQ(card->Storage()->ParentId(), 5u);
    // The title keeps the name "Ящик 1" and gains the modified mark.
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Ящик 1 *"));

    // Saved: the node moves with its subtree under the new parent.
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(RowOf(2), QStringLiteral("5|Ящик 1|-|-|-|0"));
    // Only place 2's parent changed, yet its box 4 now shows under it beneath place 5.
    EXPECT_EQ(TreeText(frame), QStringLiteral("Шкаф[Ящик 2], Полка[Ящик 1[Коробка]]"));

    // Del clears the parent and the icon; saved, the place is at the top level.
    Find<QComboBox>(card, "StorageIcon_ImageComboBox")->setCurrentIndex(7);
    // An icon is saved first so that Del below has a stored icon to clear.
    ASSERT_TRUE(card->SaveItem());
    // Del in the parent's line edit empties it and marks the card modified.
    Key(Find<TKVButtonEdit>(card, "StorageParentStorage_ButtonEdit")->LineEdit(), Qt::Key_Delete);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "StorageParentStorage_ButtonEdit")->text(), QString());
    EXPECT_TRUE(card->ModifedData());
    Key(Find<QComboBox>(card, "StorageIcon_ImageComboBox"), Qt::Key_Delete);
    EXPECT_EQ(Find<QComboBox>(card, "StorageIcon_ImageComboBox")->currentIndex(), -1);
    ASSERT_TRUE(card->SaveItem());
    // Both the parent and the icon are stored as NULL, and the place with its box moves to the top
    // level.
    EXPECT_EQ(RowOf(2), QStringLiteral("-|Ящик 1|-|-|-|0"));
    EXPECT_EQ(TreeText(frame), QStringLiteral("Шкаф[Ящик 2], Полка, Ящик 1[Коробка]"));

    // A cancelled picker changes nothing.
    AnswerModal<TfrmSelectStorage>(
        [](TfrmSelectStorage* ADialog) { ADialog->ButtonPanel()->CancelBtn()->click(); });
    // The card was just saved, so a cancelled picker must leave it unmodified.
    card->StorageParentStorage_ButtonEditPropertiesButtonClick();
    EXPECT_FALSE(card->ModifedData());
    // No message was shown at any point in the test.
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

TEST_F(StorageCardTest, CopyKeepsTheSourceNameAndInsertsASecondPlace) {
    AddStorage(1, 0, QStringLiteral("Шкаф"));
    AddStorage(2, 1, QStringLiteral("Ящик"), 4, QStringLiteral("a\r\n"));
    // The second argument opens a copy of place 2. Its id is 0, so the save must insert a row.
    TfrmStorageEdit* card = OpenCardStorage(2, true);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Id(), 0u);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Storage"));
    EXPECT_EQ(Find<QLineEdit>(card, "StorageName_TextEdit")->text(), QStringLiteral("Ящик"));
    ASSERT_TRUE(card->SaveItem());
    EXPECT_NE(card->Id(), 2u);
    // The copy takes the source's parent, cells and icon; its description stays NULL like the
    // source's.
    EXPECT_EQ(RowOf(card->Id()), QStringLiteral("1|Ящик|-|a\\r\\n|4|0"));
}

TEST_F(StorageCardTest, SaveAndCloseKeepsTheCardAndItsEditsWhenTheSaveFails) {
    // A place that refuses updates, to make the database fail the save.
    NewDB().Exec(QStringLiteral("CREATE EXCEPTION E_STORAGE_LOCKED 'place locked'"));
    NewDB().Exec(QStringLiteral(
        "CREATE TRIGGER T_STORAGE_LOCK FOR T_STORAGE ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN "
        "IF (OLD.ID = 3) THEN EXCEPTION E_STORAGE_LOCKED; END"));
    AddStorage(1, 0, QStringLiteral("Шкаф"));
    AddStorage(2, 0, QStringLiteral("Ящик"));
    AddStorage(3, 0, QStringLiteral("Сейф"));

    const QString cells = QStringLiteral("B1");
    // Messages is how many messages the case must show, and Errors how many errors FUI must
    // record.
    const struct {
        const char* Case;
        quint32 Id;
        QString NewName;
        QString Cells;
        std::function<void()> Before;
        int Messages;
        int Errors;
    } cases[] = {
        {"empty name", 1, QStringLiteral("  "), cells, [] {}, 0, 0},
        // A cell the database cannot keep is refused before the save.
        {"cell out of the character set", 1, QStringLiteral("Шкаф 3"), QStringLiteral("B1 漢"),
         [] {}, 1, 0},
        {"place deleted elsewhere", 2, QStringLiteral("Ящик 2"), cells,
         [this] { DB().Exec(QStringLiteral("DELETE FROM T_STORAGE WHERE ID = 2")); }, 1, 0},
        {"database error", 3, QStringLiteral("Сейф 2"), cells, [] {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // The counters are cleared for each case, so a count never includes an earlier case's
        // output.
        Messages.clear();
        FUI.Clear();
        TfrmStorageEdit* card = OpenCardStorage(c.Id, false);
        ASSERT_NE(card, nullptr);
        Find<QLineEdit>(card, "StorageName_TextEdit")->setText(c.NewName);
        Find<QPlainTextEdit>(card, "StorageCellList_Memo")->setPlainText(c.Cells);
        // Before runs after the edits and just before the click, so place 2 is deleted while its
        // card is open.
        c.Before();
        Button(card, "SaveAndClose_ToolButton")->click();
        Settle();
        // In every failing case the card stays open, keeps both edited fields and stays modified.
        ASSERT_EQ(StorageCards().size(), 1u);
        EXPECT_EQ(Find<QLineEdit>(card, "StorageName_TextEdit")->text(), c.NewName);
        EXPECT_EQ(Find<QPlainTextEdit>(card, "StorageCellList_Memo")->toPlainText(), c.Cells);
        EXPECT_TRUE(card->ModifedData());
        EXPECT_EQ(Messages.size(), c.Messages) << Messages.join(u'\n').toStdString();
        EXPECT_EQ(static_cast<int>(FUI.Errors.size()), c.Errors);
        card->ForciblyCloseItem();
        Settle();
    }
    // After the loop place 2 is gone, and places 1 and 3 keep their old names, so no failed save
    // wrote anything.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LIST(S_NAME, ',') FROM (SELECT S_NAME FROM T_STORAGE "
                                    "ORDER BY ID)"))
                  .toString(),
              QStringLiteral("Шкаф,Сейф"));

    // A save that succeeds closes the card.
    TfrmStorageEdit* card = OpenCardStorage(1, false);
    ASSERT_NE(card, nullptr);
    Find<QLineEdit>(card, "StorageName_TextEdit")->setText(QStringLiteral("Шкаф 2"));
    Button(card, "SaveAndClose_ToolButton")->click();
    Settle();
    // With a name the save accepts, the same button closes the card.
    EXPECT_TRUE(StorageCards().empty());
    EXPECT_EQ(RowOf(1), QStringLiteral("-|Шкаф 2|-|-|-|0"));
}

TEST_F(StorageCardTest, ReadOnlyCardCannotBeChanged) {
    AddStorage(1, 0, QStringLiteral("Шкаф"));
    AddStorage(2, 1, QStringLiteral("Ящик"), 2);
    ::ReadOnly = true;
    TfrmStorageEdit* card = OpenCardStorage(2, false);
    ASSERT_NE(card, nullptr);
    // The read-only rule turns off every editor and both save buttons, and the title gains
    // "(только просмотр)".
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Ящик (только просмотр)"));
    EXPECT_TRUE(Find<QLineEdit>(card, "StorageName_TextEdit")->isReadOnly());
    EXPECT_TRUE(Find<QLineEdit>(card, "StorageDesc_TextEdit")->isReadOnly());
    EXPECT_TRUE(Find<QPlainTextEdit>(card, "StorageCellList_Memo")->isReadOnly());
    EXPECT_FALSE(Find<QComboBox>(card, "StorageIcon_ImageComboBox")->isEnabled());
    EXPECT_FALSE(
        Find<TKVButtonEdit>(card, "StorageParentStorage_ButtonEdit")->Button()->isEnabled());
    EXPECT_FALSE(Button(card, "Save_ToolButton")->isEnabled());
    EXPECT_FALSE(Button(card, "SaveAndClose_ToolButton")->isEnabled());

    // Del on the parent and on the icon is ignored here, unlike on an editable card.
    Key(Find<TKVButtonEdit>(card, "StorageParentStorage_ButtonEdit")->LineEdit(), Qt::Key_Delete);
    Key(Find<QComboBox>(card, "StorageIcon_ImageComboBox"), Qt::Key_Delete);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "StorageParentStorage_ButtonEdit")->text(),
              QStringLiteral("Шкаф"));
    EXPECT_EQ(Find<QComboBox>(card, "StorageIcon_ImageComboBox")->currentIndex(), 2);
    EXPECT_FALSE(card->ModifedData());
    // SaveItem refuses, and no row of T_STORAGE gets a U_TIMESTAMP.
    EXPECT_FALSE(card->SaveItem());
    EXPECT_EQ(RowOf(2), QStringLiteral("1|Ящик|-|-|2|0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_STORAGE WHERE U_TIMESTAMP IS NOT "
                                    "NULL"))
                  .toInt(),
              0);
}
