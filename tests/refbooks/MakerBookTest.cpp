// The maker book on a real database: the list with its name filter and name copy, Enter and
// the double click through the view chooser, the delete rules, the card's saves and its web
// address button, and the picker's width rule.

#include "tests/refbooks/MakerSupplierTestSupport.h"

#include <QHeaderView>

namespace {

// Message shown after the delete question when another row still refers to the maker; the delete
// test expects it right after "Удалить запись?".
const QString kRefused = QStringLiteral(
    "Запись не может быть удалена, пока на нее ссылаются другие записи в базе данных");

// Maker (1011, AId) as stored, NULL as "-".
QString MakerRow(quint32 AId) {
    // Builds the query for one stored maker as "name|site|description", with NULL shown as "-" so
    // a text saved as NULL can be told from one saved as typed.
    return QStringLiteral("SELECT S_NAME || '|' || COALESCE(S_URL, '-') || '|' || "
                          "COALESCE(S_DESCRIPTION, '-') FROM T_MAKER WHERE DBID = 1011 AND ID = %1")
        .arg(AId);
}

} // namespace

// Maker book tests on the support fixture, which records shown messages, modal answers, chooser
// views and opened addresses.
class MakerBookTest : public TMakerSupplierTest {
protected:
    // Two makers of database 1011 with sites and one of database 0 without a site; the delete test
    // shows the database 0 maker is treated as a system record.
    void AddSamples() {
        AddMaker(1011, 1, QStringLiteral("Texas Instruments"), QStringLiteral("www.ti.com"));
        AddMaker(1011, 2, QStringLiteral("Philips"), QStringLiteral("www.nxp.com"));
        AddMaker(0, 3, QStringLiteral("Ангстрем"));
    }
    // Selects the record and then gives the list focus, so the key presses sent to the list act on
    // that row.
    static void Select(TKVListFrame* AFrame, quint32 ADBId, quint32 AId) {
        AFrame->SelectRecord(ADBId, AId);
        FocusList(AFrame);
    }
};

TEST_F(MakerBookTest, ListShowsNameAndSiteFiltersByNameAndCopiesTheNameAlone) {
    AddSamples();
    TfrmMaker* host = OpenMakers();
    T_frmMaker* frame = host->BookFrame();
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Производители"));
    EXPECT_EQ(frame->Model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Производитель"));
    EXPECT_EQ(frame->Model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Сайт производителя"));
    // Rows come in the order they were added; the maker without a site shows an empty second
    // column.
    EXPECT_EQ(Column(frame, 0), QStringList({"Texas Instruments", "Philips", "Ангстрем"}));
    EXPECT_EQ(Column(frame, 1), QStringList({"www.ti.com", "www.nxp.com", ""}));
    EXPECT_EQ(frame->CountPanel()->text(), QStringLiteral("Записей 3 "));
    EXPECT_GE(Button(frame, "Refresh_ToolButton")->minimumWidth(), 63);

    // The web address is not filtered on.
    frame->FilterEdit()->setText(QStringLiteral("nxp"));
    // "nxp" occurs only in a site, so nothing matches.
    frame->ApplyFilter();
    EXPECT_TRUE(Column(frame).isEmpty());
    // "ФИЛ" is Cyrillic and "Philips" is Latin, so there is no match either.
    frame->FilterEdit()->setText(QStringLiteral("ФИЛ"));
    frame->ApplyFilter();
    EXPECT_TRUE(Column(frame).isEmpty());
    // Lower-case "ангст" still finds "Ангстрем", so matching ignores case.
    frame->FilterEdit()->setText(QStringLiteral("ангст"));
    frame->ApplyFilter();
    EXPECT_EQ(Column(frame), QStringList({"Ангстрем"}));
    // The third filter button drops the filter, so the full list is back and maker 2 can be
    // selected below.
    frame->Filter_ButtonEditPropertiesButtonClick(2);

    // Only the name goes to the clipboard, not the site of the row.
    Select(frame, 1011, 2);
    ASSERT_TRUE(frame->CopyName());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Philips"));
}

TEST_F(MakerBookTest, EnterAndDoubleClickOpenTheCardThroughTheChooser) {
    AddSamples();
    T_frmMaker* frame = OpenMakers()->BookFrame();

    // Nothing selected: no chooser.
    QTest::keyClick(frame->ListView(), Qt::Key_Return);
    EXPECT_TRUE(ChooserViews.isEmpty());

    Select(frame, 1011, 1);
    // The chooser is answered with a cancel: it records the offered views, but no card opens.
    AnswerChooser(false);
    QTest::keyClick(frame->ListView(), Qt::Key_Return);
    EXPECT_EQ(ChooserViews, QList<int>({odmtMaker}));
    EXPECT_TRUE(OpenCards<TfrmMakerEdit>().empty());

    // Answered with an accept, the chooser opens the card, titled with the maker's name.
    AnswerChooser(true);
    QTest::keyClick(frame->ListView(), Qt::Key_Return);
    ASSERT_EQ(OpenCards<TfrmMakerEdit>().size(), 1u);
    EXPECT_EQ(OpenCards<TfrmMakerEdit>()[0]->windowTitle(), QStringLiteral("Texas Instruments"));

    // The double click on the row of another maker opens its card; the first card stays.
    ChooserViews.clear();
    AnswerChooser(true);
    // The double click is emitted on the row of maker 2 after making it current, so no chooser
    // answer is needed from the mouse.
    const QModelIndex row = frame->Model()->index(frame->Model()->Find({1011, 2}), 0);
    frame->ListView()->setCurrentIndex(row);
    emit frame->ListView()->doubleClicked(row);
    EXPECT_EQ(ChooserViews, QList<int>({odmtMaker}));
    ASSERT_EQ(OpenCards<TfrmMakerEdit>().size(), 2u);
}

TEST_F(MakerBookTest, DeleteIsRefusedForUsedAndSystemMakersAndClosesTheMakersCard) {
    AddSamples();
    // An element type refers to maker 1, which makes its delete fail after the question is
    // answered yes.
    AddElementType(1, 1011, 1);
    T_frmMaker* frame = OpenMakers()->BookFrame();

    Select(frame, 1011, 1);
    Answers = {mrYes};
    QTest::keyClick(frame->ListView(), Qt::Key_Delete);
    EXPECT_EQ(Messages, QStringList({"Удалить запись?", kRefused}));
    // The refused maker stays in the list, which still has all three rows.
    EXPECT_EQ(frame->Model()->Count(), 3);

    Messages.clear();
    // The database 0 maker gets only the system message and is never asked about.
    Select(frame, 0, 3);
    QTest::keyClick(frame->ListView(), Qt::Key_Delete);
    EXPECT_EQ(Messages, QStringList({"Системная запись не может быть удалена"}));

    // A maker no element type uses: its modified card closes without a question.
    TfrmMakerEdit* card = OpenCardMaker(1011, 2, false);
    ASSERT_NE(card, nullptr);
    Find<QLineEdit>(card, "MakerName_TextEdit")->setText(QStringLiteral("Philips Semiconductors"));
    EXPECT_TRUE(card->ModifedData());
    Messages.clear();
    Answers = {mrYes};
    Select(frame, 1011, 2);
    QTest::keyClick(frame->ListView(), Qt::Key_Delete);
    // Lets the card close that the delete triggers finish before the open cards are counted.
    Settle();
    EXPECT_EQ(Messages, QStringList({"Удалить запись?"}));
    EXPECT_TRUE(OpenCards<TfrmMakerEdit>().empty());
    EXPECT_EQ(Column(frame), QStringList({"Texas Instruments", "Ангстрем"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_MAKER")).toInt(), 2);
}

TEST_F(MakerBookTest, NewCardInsertsEmptyTextsAsNullAndRefusesABlankName) {
    T_frmMaker* frame = OpenMakers()->BookFrame();
    Button(frame, "Add_ToolButton")->click();
    ASSERT_EQ(OpenCards<TfrmMakerEdit>().size(), 1u);
    TfrmMakerEdit* card = OpenCards<TfrmMakerEdit>()[0];
    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Maker"));
    EXPECT_EQ(Find<QLineEdit>(card, "MakerName_TextEdit")->selectedText(),
              QStringLiteral("New Maker"));

    // A name of spaces only is refused, focus returns to the name field and no row is inserted.
    Find<QLineEdit>(card, "MakerName_TextEdit")->setText(QStringLiteral("   "));
    EXPECT_FALSE(card->SaveItem());
    EXPECT_TRUE(Find<QLineEdit>(card, "MakerName_TextEdit")->hasFocus());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_MAKER")).toInt(), 0);

    // The spaces around the name are kept in the row, the title and the list; the empty site and
    // description are stored as NULL.
    Find<QLineEdit>(card, "MakerName_TextEdit")->setText(QStringLiteral(" Интеграл "));
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(card->DBId(), 1011u);
    EXPECT_NE(card->Id(), 0u);
    EXPECT_EQ(Text(MakerRow(card->Id())), QStringLiteral(" Интеграл |-|-"));
    // The insert fills the creation timestamp.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT C_TIMESTAMP FROM T_MAKER")).isValid());
    EXPECT_EQ(card->windowTitle(), QStringLiteral(" Интеграл "));
    EXPECT_EQ(Column(frame), QStringList({" Интеграл "}));
}

TEST_F(MakerBookTest, EditAndCopyKeepEveryFieldAndTheDescriptionIsLimited) {
    AddMaker(1011, 1, QStringLiteral("Texas Instruments"), QStringLiteral("www.ti.com"),
             QStringLiteral("USA"));
    T_frmMaker* frame = OpenMakers()->BookFrame();
    TfrmMakerEdit* card = OpenCardMaker(1011, 1, false);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "MakerUrl_ButtonEdit")->text(),
              QStringLiteral("www.ti.com"));
    EXPECT_EQ(Find<QPlainTextEdit>(card, "MakerDesc_Memo")->toPlainText(), QStringLiteral("USA"));
    EXPECT_FALSE(card->ModifedData());

    // 2048 characters is one more than the 2047 allowed, so the save stops with a message and the
    // stored row keeps "USA".
    Find<QPlainTextEdit>(card, "MakerDesc_Memo")->setPlainText(QString(2048, u'x'));
    EXPECT_TRUE(card->ModifedData());
    EXPECT_FALSE(card->SaveItem());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QStringLiteral("Значение поля «Описание» длиннее 2047 символов"));
    EXPECT_EQ(Text(MakerRow(1)), QStringLiteral("Texas Instruments|www.ti.com|USA"));

    Find<QPlainTextEdit>(card, "MakerDesc_Memo")->setPlainText(QStringLiteral("Даллас\nТехас"));
    // Clearing the site stores NULL, so the list shows an empty site cell after the save.
    Find<TKVButtonEdit>(card, "MakerUrl_ButtonEdit")->setText(QString());
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(Text(MakerRow(1)), QStringLiteral("Texas Instruments|-|Даллас\nТехас"));
    // The update fills the modification timestamp.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT U_TIMESTAMP FROM T_MAKER")).isValid());
    EXPECT_EQ(Column(frame, 1), QStringList({""}));

    // A copy shows the source's values under the new-record name and inserts a new row.
    Button(card, "Copy_ToolButton")->click();
    ASSERT_EQ(OpenCards<TfrmMakerEdit>().size(), 2u);
    TfrmMakerEdit* copy = OpenCards<TfrmMakerEdit>()[1];
    EXPECT_EQ(copy->windowTitle(), QStringLiteral("New Maker"));
    EXPECT_EQ(Find<QLineEdit>(copy, "MakerName_TextEdit")->text(),
              QStringLiteral("Texas Instruments"));
    EXPECT_EQ(Find<QPlainTextEdit>(copy, "MakerDesc_Memo")->toPlainText(),
              QStringLiteral("Даллас\nТехас"));
    ASSERT_TRUE(copy->SaveItem());
    // The copy gets a new ID, leaving maker 1 as it was and giving the list two rows.
    EXPECT_NE(copy->Id(), 1u);
    EXPECT_EQ(Text(MakerRow(copy->Id())), QStringLiteral("Texas Instruments|-|Даллас\nТехас"));
    EXPECT_EQ(frame->Model()->Count(), 2);
}

TEST_F(MakerBookTest, SiteButtonOpensTheTypedAddressWhenItIsAWebAddress) {
    AddMaker(1011, 1, QStringLiteral("Texas Instruments"), QStringLiteral("www.ti.com"));
    TfrmMakerEdit* card = OpenCardMaker(1011, 1, false);
    ASSERT_NE(card, nullptr);
    QToolButton* button = Find<TKVButtonEdit>(card, "MakerUrl_ButtonEdit")->Button();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Открыть сайт"));

    // Typed, not saved: opened as it stands.
    Find<TKVButtonEdit>(card, "MakerUrl_ButtonEdit")
        ->setText(QStringLiteral("https://www.ti.com/power"));
    button->click();
    EXPECT_EQ(OpenedUrls, QStringList({"https://www.ti.com/power"}));

    OpenedUrls.clear();
    // An empty address makes the click do nothing, with no message and nothing opened.
    Find<TKVButtonEdit>(card, "MakerUrl_ButtonEdit")->setText(QString());
    button->click();
    // A file address is refused with a message instead of being opened.
    Find<TKVButtonEdit>(card, "MakerUrl_ButtonEdit")
        ->setText(QStringLiteral("file:///usr/bin/xterm"));
    button->click();
    EXPECT_TRUE(OpenedUrls.isEmpty());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(
        Messages[0].startsWith(QStringLiteral("Адрес сайта «file:///usr/bin/xterm» не открыт")))
        << Messages[0].toStdString();
    // Closes the card without asking about any unsaved edit; Settle lets the close finish before a
    // new card opens.
    card->ForciblyCloseItem();
    Settle();

    // A read-only card opens its address too.
    ::ReadOnly = true;
    card = OpenCardMaker(1011, 1, false);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Find<TKVButtonEdit>(card, "MakerUrl_ButtonEdit")->LineEdit()->isReadOnly());
    EXPECT_TRUE(Find<QPlainTextEdit>(card, "MakerDesc_Memo")->isReadOnly());
    EXPECT_TRUE(card->windowTitle().endsWith(QStringLiteral(" (только просмотр)")));
    Find<TKVButtonEdit>(card, "MakerUrl_ButtonEdit")->Button()->click();
    EXPECT_EQ(OpenedUrls, QStringList({"http://www.ti.com"}));
}

TEST_F(MakerBookTest, PickerTakesAStoredWidthOnlyFrom500) {
    ::LocalConfig = true;
    AddSamples();
    // One pick: records the picker's width as it opens, selects maker 2, resizes the dialog to
    // AWidth and accepts, then checks the result and returns the width it opened with.
    const auto pick = [this](int AWidth) {
        int opened = 0;
        AnswerModal<TfrmSelectMaker>([&](TfrmSelectMaker* ADialog) {
            opened = ADialog->width();
            ADialog->BookFrame()->SelectRecord(1011, 2);
            ADialog->resize(AWidth, ADialog->height());
            ADialog->accept();
        });
        TKVSelectedItemDBData result;
        // With a DBID and ID of 0, as passed here, the picker is still answered by the handler
        // above, which selects maker 2.
        SelectMaker(0, 0, result);
        EXPECT_TRUE(result.Select);
        EXPECT_EQ(result.Id, 2u);
        EXPECT_EQ(result.Name, QStringLiteral("Philips"));
        return opened;
    };
    // Trace: the first pick opens at 400 and is resized to 450, which is below 500 and is not
    // kept; the second opens at 400 again and is resized to 520, which is kept; the third opens at
    // 520.
    EXPECT_EQ(pick(450), 400);
    EXPECT_EQ(pick(520), 400);
    EXPECT_EQ(pick(400), 520);
}
