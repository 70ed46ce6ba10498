// The element-type summary and the case-drawing window on a real database: the pages with and
// without rows, pins laid out by the case's pin count, the pictures and their toggles, a type
// deleted meanwhile, the column widths kept; the drawing of a case and of a type with its pins,
// the window's size cap and the save only after a successful drawing.

#include "tests/catalogue/CatalogueTestSupport.h"

#include "catalogue/frmCaseVis.h"
#include "catalogue/frmElementTypeSummary.h"
#include "refbooks/_frmCase.h"
#include "refbooks/frmCase.h"
#include "views/KVPictureBox.h"

#include "platform/sys/UserFile.h"

#include <QImageReader>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>

#include <cerrno>
#include <unistd.h>

namespace {

// The fixture's data: one class, case DIP8 with 8 pins and the description 'пластик', maker TI,
// type 1 NE555, which the tests show with that case and maker, and type 2 LM358, which they open
// as a type with no case and no rows.
class SummaryTest : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        AddClass(1, QStringLiteral("Микросхемы"));
        AddCase(1, QStringLiteral("DIP8"), 1, 0);
        // V_PINCOUNT 8 decides how many numbered pin rows the pin page lays out before any stored
        // pins outside 1..8.
        DB().Exec(QStringLiteral("UPDATE T_CASE SET V_PINCOUNT = 8, S_DESCRIPTION = 'пластик' "
                                 "WHERE ID = 1"));
        AddMaker(1, QStringLiteral("TI"));
        AddType(1, 1, QStringLiteral("NE555"), QStringLiteral("555"), 1, 1,
                QStringLiteral("Таймер"));
        AddType(2, 1, QStringLiteral("LM358"));
    }
    // Inserts one pin of type ATypeId under DBID 1011 with V_FLAG 0; AName goes in as a bound
    // value. AAssign 0 is the default, so a pin added without a type shows an empty type column.
    void AddPinRow(quint32 AId, quint32 ATypeId, int ANum, const QString& AName, int AAssign = 0) {
        Exec(QStringLiteral("INSERT INTO T_PIN (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, V_NUM, "
                            "S_NAME, V_ASSIGN, V_FLAG) VALUES (1011, %1, 1011, %2, %3, %4, %5, "
                            "0)"),
             {AId, ATypeId, ANum, AName, AAssign});
    }
    // Collects every column text of top-level row ARow; a row past the end gives an empty list,
    // because the loop stops on a null item, so a wrong row count fails the comparison instead of
    // crashing.
    static QStringList Row(const QTreeWidget* AList, int ARow) {
        QStringList texts;
        const QTreeWidgetItem* item = AList->topLevelItem(ARow);
        for (int c = 0; item && c < AList->columnCount(); ++c)
            texts << item->text(c);
        return texts;
    }
    // Opens the summary card of type AId under DBID 1011; the result is null when no such type
    // exists, as ADeletedTypeSaysSoAndCloses checks.
    TfrmElementTypeSummary* Open(quint32 AId) {
        DB();
        return OpenCardElementTypeSummary(1011, AId);
    }
};

// Every page gets at least one row here: pins with and without a type, numbers inside and outside
// the case's range, a parameter value, a price, stock with a unit and time, an analog and a
// project item.
TEST_F(SummaryTest, PagesOfATypeWithEveryKindOfRow) {
    AddPinRow(1, 1, 1, QStringLiteral("GND"), ptGND);
    AddPinRow(2, 1, 3, QStringLiteral("OUT"), ptOutput);
    AddPinRow(3, 1, 9, QStringLiteral("EXTRA"));
    AddPinRow(4, 1, 0, QStringLiteral("ZERO"));
    AddUnit(1011, 1, QStringLiteral("шт"));
    AddBaseParam(1, 1, QStringLiteral("Vcc"), 0, QStringLiteral("U1"));
    AddValue(1, 1, 1, 15.0, 0);
    AddSupplier(1, QStringLiteral("Чип и Дип"));
    AddPrice(1, 1, 1, 12.5);
    AddStock(1, 1, 3);
    DB().Exec(
        QStringLiteral("UPDATE T_ELEMENT_AVAIL SET S_MARKING = 'NE555P', UNITCOUNTDBID = "
                       "1011, UNITCOUNTID = 1, C_TIMESTAMP = '2024-05-06 07:08:00' WHERE ID = 1"));
    DB().Exec(QStringLiteral("INSERT INTO T_ELEMENT_ANALOG (DBID, ID, PELEMENTTYPEDBID, "
                             "PELEMENTTYPEID, AELEMENTTYPEDBID, AELEMENTTYPEID, V_FUNCTIONAL, "
                             "V_FEATURES, V_CASE, V_PINOUT, S_TEXT) VALUES (1011, 1, 1011, 1, "
                             "1011, 2, 1, 9, 0, 4, 'почти')"));
    DB().Exec(QStringLiteral("INSERT INTO T_PROJECT (ID, S_NAME, S_CATEGORY) VALUES (1, "
                             "'Генератор', 'Дом')"));
    DB().Exec(QStringLiteral("INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTTYPEDBID, "
                             "ELEMENTTYPEID, ELEMENTAVAILID, V_COUNT_FLOAT) VALUES (1, 1, 1011, 1, "
                             "1, 2)"));

    TfrmElementTypeSummary* summary = Open(1);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->windowTitle(), QStringLiteral("NE555 - Сводная информация"));
    // The pin count comes from the case's V_PINCOUNT, not from the four stored pins.
    EXPECT_EQ(summary->PinCount(), 8);
    EXPECT_EQ(summary->ValueLabel(0)->text(), QStringLiteral("Микросхемы"));
    EXPECT_EQ(summary->ValueLabel(3)->text(), QStringLiteral("555"));
    EXPECT_EQ(summary->ValueLabel(5)->text(), QStringLiteral("пластик"));
    // Label 6 combines the case's pin count with the name of mount type 1.
    EXPECT_EQ(summary->ValueLabel(6)->text(),
              QStringLiteral("Выводов 8; монтаж %1").arg(CaseMountTypeToStr(1)));
    EXPECT_EQ(summary->ValueLabel(7)->text(), QStringLiteral("TI"));
    // Buttons 0..6 are all enabled because each page has rows; BareType shows the opposite case.
    for (int page = 0; page <= 6; ++page)
        EXPECT_TRUE(summary->PageButton(page)->isEnabled()) << page;
    EXPECT_TRUE(summary->PageButton(0)->isChecked());
    EXPECT_EQ(summary->Notebook()->currentIndex(), 0);

    // Eight case pins, 1 and 3 described, then the rows outside 1..8 in number order.
    const QTreeWidget* pins = summary->PageList(spPin);
    // 10 rows: the case's 8 numbered pins plus pins 0 and 9, which lie outside 1..8 and are
    // appended.
    ASSERT_EQ(pins->topLevelItemCount(), 10);
    EXPECT_EQ(Row(pins, 0), (QStringList{"1", "GND", "", PinTypeToStr(ptGND)}));
    // Pin 2 has no stored row, so only its number is filled in.
    EXPECT_EQ(Row(pins, 1), (QStringList{"2", "", "", ""}));
    EXPECT_EQ(Row(pins, 2).value(1), QStringLiteral("OUT"));
    // The appended rows come in ascending number order: pin 0 before pin 9, whatever their
    // insertion order.
    EXPECT_EQ(Row(pins, 8).mid(0, 2), (QStringList{"0", "ZERO"}));
    EXPECT_EQ(Row(pins, 9).mid(0, 2), (QStringList{"9", "EXTRA"}));

    EXPECT_EQ(Row(summary->PageList(spParam), 0).value(0), QStringLiteral("p"));
    const QStringList avail = Row(summary->PageList(spAvail), 0);
    EXPECT_EQ(avail.value(0), QStringLiteral("NE555P"));
    // The stock count 3 is joined with the unit name that UNITCOUNTDBID/UNITCOUNTID point to.
    EXPECT_EQ(avail.value(1), QStringLiteral("3 шт"));
    EXPECT_EQ(avail.value(2), QString());
    // The timestamp 2024-05-06 07:08:00 is shown as day.month.year hours:minutes, without seconds.
    EXPECT_EQ(avail.value(5), QStringLiteral("06.05.2024 07:08"));
    // The price 12.5 is shown with two decimals and the current locale's decimal point, so the
    // expected text is built from QLocale() instead of being fixed.
    EXPECT_EQ(
        Row(summary->PageList(spSupplier), 0).mid(0, 2),
        (QStringList{"Чип и Дип", QStringLiteral("12%1").arg(QLocale().decimalPoint()) + "50"}));
    // Functional 1 and pinout 4 show their names; features 9 and case 0 show as empty columns.
    EXPECT_EQ(Row(summary->PageList(spAnalog), 0),
              (QStringList{"LM358", SimilalFunctionalTypeToStr(1), "", "",
                           SimilalPinoutTypeToStr(4), "почти"}));
    // V_COUNT_FLOAT 2 is shown as a whole number with the unit.
    EXPECT_EQ(Row(summary->PageList(spProject), 0), (QStringList{"Генератор", "Дом", "2 шт"}));

    // The page buttons are exclusive: checking page 2 switches the notebook and unchecks page 0.
    summary->PageButton(2)->click();
    EXPECT_EQ(summary->Notebook()->currentIndex(), 2);
    EXPECT_FALSE(summary->PageButton(0)->isChecked());
}

// Type 2 starts with no case, pins, values or pictures, so only the general page can be chosen.
TEST_F(SummaryTest, EmptyPagesCannotBeChosenAndPicturesFollowTheirToggles) {
    TfrmElementTypeSummary* bare = Open(2); // no case, no rows of any kind
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->PageButton(0)->isEnabled());
    for (int page = 1; page <= 6; ++page)
        EXPECT_FALSE(bare->PageButton(page)->isEnabled()) << page;
    // With no picture stored, neither toggle can be pressed and the view area holds no image
    // bytes.
    EXPECT_FALSE(bare->ViewElementButton()->isEnabled());
    EXPECT_FALSE(bare->ViewCaseButton()->isEnabled());
    EXPECT_TRUE(bare->ViewArea()->Image().isEmpty());

    // Without a case the pin rows stand alone; only the case picture shows at once.
    AddPinRow(1, 2, 4, QStringLiteral("IN"));
    DB();
    // A 40×30 JPEG is written to disk and read back, so the test has the exact bytes the view area
    // must show.
    const QByteArray jpeg = ReadFile(WriteJpeg(QSize(40, 30), QStringLiteral("case.jpg")));
    {
        // The image is stored through a bound parameter inside a transaction, since binary data
        // cannot go into the SQL text the way the other updates do.
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        dmMain->ExecuteInTransaction([&] {
            query.SetSQL(QStringLiteral("UPDATE T_CASE SET B_IMAGE = :IMG WHERE ID = 1"));
            query.ParamByName("IMG").SetAsBytes(jpeg);
            query.ExecSQL();
        });
    }
    DB().Exec(QStringLiteral("UPDATE T_ELEMENT_TYPE SET CASEDBID = 1011, CASEID = 1 WHERE ID = 2"));
    // Page 0 is unchecked first, to show that the refresh selects it again.
    bare->PageButton(0)->setChecked(false);
    bare->RefreshButton()->click();
    EXPECT_TRUE(bare->PageButton(0)->isChecked());
    EXPECT_TRUE(bare->PageButton(2)->isEnabled());
    EXPECT_FALSE(bare->ViewElementButton()->isEnabled());
    // Only the case has a picture, so the case toggle is checked and the element toggle stays
    // disabled; the view area holds the stored bytes unchanged.
    EXPECT_TRUE(bare->ViewCaseButton()->isChecked());
    EXPECT_EQ(bare->ViewArea()->Image(), jpeg);
    // With the case attached, the layout switches to its 8 numbered pins and the stored pin 4
    // fills row 3.
    ASSERT_EQ(bare->PageList(spPin)->topLevelItemCount(), 8);
    EXPECT_EQ(Row(bare->PageList(spPin), 3).value(1), QStringLiteral("IN"));

    // Once the case is detached, the refresh lists only the stored pins, here the single pin 4.
    DB().Exec(
        QStringLiteral("UPDATE T_ELEMENT_TYPE SET CASEID = NULL, CASEDBID = NULL WHERE ID = 2"));
    bare->RefreshButton()->click();
    ASSERT_EQ(bare->PageList(spPin)->topLevelItemCount(), 1);
    EXPECT_EQ(Row(bare->PageList(spPin), 0).mid(0, 2), (QStringList{"4", "IN"}));
}

TEST_F(SummaryTest, ADeletedTypeSaysSoAndCloses) {
    // A missing type gives one error naming its DBID and ID, and no summary window stays open.
    EXPECT_EQ(Open(99), nullptr);
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Text, QStringLiteral("Object DBID:1011, ID:99 not found in DataBase"));
    EXPECT_TRUE(Main().FindMDIChildren<TfrmElementTypeSummary>().empty());

    TfrmElementTypeSummary* summary = Open(2);
    ASSERT_NE(summary, nullptr);
    DB().Exec(QStringLiteral("DELETE FROM T_ELEMENT_TYPE WHERE ID = 2"));
    // Refreshing after the type is deleted reports a second error; Settle runs the pending events
    // so the window has closed before the check.
    summary->Refresh_ToolButtonClick();
    Settle();
    EXPECT_EQ(FUI.Errors.size(), 2u);
    EXPECT_TRUE(Main().FindMDIChildren<TfrmElementTypeSummary>().empty());
}

TEST_F(SummaryTest, ColumnWidthsAreKeptForLoadedPagesOnly) {
    ::LocalConfig = true;
    AddPinRow(1, 1, 1, QStringLiteral("GND"));
    TfrmElementTypeSummary* summary = Open(1);
    ASSERT_NE(summary, nullptr);
    // Only the pin page has rows here, so it is the only page whose widths count as loaded.
    summary->PageList(spPin)->setColumnWidth(1, 222);
    summary->CloseWindow();
    Settle();
    // OBJ_TYPE 43 is the stored ordinal of otElementTypeSummary (see KVCommonEnums); mode 1 holds
    // the pin page's widths, and OBJ_DBID is NULL because the setting is not tied to one type.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT V_INTEGER FROM CFG_LOCAL WHERE OBJ_TYPE = 43 AND "
                                    "OBJ_MODE = 1 AND V_PARAMID = 1 AND OBJ_DBID IS NULL"))
                  .toInt(),
              222);
    // No other mode may hold rows: pages that were never loaded must not store widths.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL WHERE OBJ_TYPE = 43 AND "
                                    "OBJ_MODE <> 1"))
                  .toInt(),
              0);
    // Reopening the type reads the stored width back into the pin page.
    summary = Open(1);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->PageList(spPin)->columnWidth(1), 222);
}

// --- The case-drawing window

class CaseDrawingWindowTest : public SummaryTest {
protected:
    // Stores the drawing template type and its packed parameter word on case AId.
    void SetCase(quint32 AId, int AType, quint32 AParams) {
        DB().Exec(
            QStringLiteral("UPDATE T_CASE SET V_CV_PTTTYPE = %1, V_CV_PTTPRM = %2 WHERE ID = %3")
                .arg(AType)
                .arg(AParams)
                .arg(AId));
    }
    // The subwindow's size minus its frame margins, i.e. the area the drawing occupies.
    static QSize ClientSize(const TfrmCaseVis* AWindow) {
        const QMargins m = AWindow->SubWindow()->contentsMargins();
        return AWindow->SubWindow()->size().shrunkBy(m);
    }
};

TEST_F(CaseDrawingWindowTest, ElementTypeDrawingNamesItsPinsAndSavesAJpeg) {
    // Template double-line serial with parameter 4; the pin names come from the type's two pin
    // rows.
    SetCase(1, cvtDoubleLineSerialPinNum, 4);
    AddPinRow(1, 1, 1, QStringLiteral("GND"), ptGND);
    AddPinRow(2, 1, 8, QStringLiteral("VCC"), ptVCC);
    DB();
    ASSERT_TRUE(TKVOpener<TOpenCaseDrawingOfElementType>::Open(1011u, 1u));
    auto windows = Main().FindMDIChildren<TfrmCaseVis>();
    ASSERT_EQ(windows.size(), 1u);
    TfrmCaseVis* window = windows.front();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("NE555 (DIP8)"));
    // Two is the number of the type's pin rows, not the case's 8.
    EXPECT_EQ(window->CaseVis().PinCount(), 2);
    EXPECT_EQ(ClientSize(window), QSize(260, 200));
    // The save action becomes enabled only after DrawPicture succeeds, so the drawing must come
    // first.
    window->DrawPicture();
    ASSERT_TRUE(window->DrawCaseResult());
    EXPECT_TRUE(window->SaveImageItem()->isEnabled());

    // The file dialog returns the name without an extension; the saved file gets ".jpg", and the
    // image has the size of the drawing area.
    const QString path = DB().Folder() + QStringLiteral("/dip8");
    TKVFileDialogResponderScope files([&](const TKVFileDialogRequest&) {
        return TKVFileDialogAnswer{true, path, 0};
    });
    ASSERT_TRUE(window->SaveImageToFile());
    EXPECT_EQ(QImageReader(path + QStringLiteral(".jpg")).size(), QSize(260, 200));

    // The opener brings the open drawing to the front; the opening function makes another.
    ASSERT_TRUE(TKVOpener<TOpenCaseDrawingOfElementType>::Open(1011u, 1u));
    // Opening through the opener again reuses the open window rather than adding one.
    EXPECT_EQ(Main().FindMDIChildren<TfrmCaseVis>().size(), 1u);
    // The plain opening function always creates a new window, so there are two afterwards.
    ASSERT_NE(OpenCaseVisualOnElementType(1011, 1), nullptr);
    EXPECT_EQ(Main().FindMDIChildren<TfrmCaseVis>().size(), 2u);
}

// The picture is never written over the open database, its lock file or a link to either, and
// a write that fails leaves the old file as it was.
TEST_F(CaseDrawingWindowTest, TheSavedPictureNeverReplacesTheOpenDataBase) {
    SetCase(1, cvtDoubleLineSerialPinNum, 4);
    DB();
    // A drawn picture is needed first, because saving is refused until a drawing succeeds.
    TfrmCaseVis* window = OpenCaseVisualOnElementType(1011, 1);
    ASSERT_NE(window, nullptr);
    window->DrawPicture();
    ASSERT_TRUE(window->DrawCaseResult());

    const QString dataBase = DB().FileName();
    const QDir folder(DB().Folder());
    // The lock file the database keeps next to its file; it is one of the refused targets.
    const QString lockFile = TdmMain::GetLockFileName(dataBase);
    // A file that cannot be read gives "<missing>", which differs from any content, so a deleted
    // file fails the comparison.
    const auto bytes = [](const QString& AFileName) {
        QFile file(AFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    const auto write = [](const QString& AFileName, const QByteArray& AData) {
        QFile file(AFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AData);
    };
    write(lockFile, "lock");
    // A symbolic link and a hard link both named .jpg lead to the database file; the hard link
    // shares its data, so comparing names alone would not catch it.
    ASSERT_TRUE(QFile::link(dataBase, folder.filePath(QStringLiteral("link.jpg"))));
    ASSERT_EQ(::link(QFile::encodeName(dataBase).constData(),
                     QFile::encodeName(folder.filePath(QStringLiteral("hard.jpg"))).constData()),
              0);
    const QString targets[] = {dataBase, lockFile, folder.filePath(QStringLiteral("link.jpg")),
                               folder.filePath(QStringLiteral("hard.jpg"))};
    // A snapshot of the folder, taken so that each refused save can be shown to leave no new or
    // renamed entry.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QByteArray dataBaseBytes = bytes(dataBase);
    // For each target the save fails with the held-file message, and the database, the lock file
    // and the folder listing stay as they were.
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        TKVFileDialogResponderScope files([&](const TKVFileDialogRequest&) {
            return TKVFileDialogAnswer{true, target, 0};
        });
        Messages.clear();
        EXPECT_FALSE(window->SaveImageToFile());
        EXPECT_EQ(Messages, QStringList{HeldFileMessage(target)});
        EXPECT_TRUE(bytes(dataBase) == dataBaseBytes);
        EXPECT_EQ(bytes(lockFile), QByteArray("lock"));
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
    }
    QFile::remove(lockFile);

    // A full disk: the old picture stays, and the failure is told.
    const QString old = folder.filePath(QStringLiteral("old.jpg"));
    write(old, "old picture");
    TKVFileDialogResponderScope files([&](const TKVFileDialogRequest&) {
        return TKVFileDialogAnswer{true, old, 0};
    });
    Messages.clear();
    // The seam makes the next file write fail with ENOSPC; it is reset to 0 at once so the later
    // save can succeed.
    SysTestSeams::SetFileWriteError(ENOSPC);
    EXPECT_FALSE(window->SaveImageToFile());
    SysTestSeams::SetFileWriteError(0);
    EXPECT_EQ(bytes(old), QByteArray("old picture"));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(
        Messages[0],
        QStringLiteral("Не удалось записать файл %1: на диске нет свободного места").arg(old));
    // Only old.jpg matches the pattern, so the failed write left no temporary file next to it.
    EXPECT_EQ(folder.entryList(QStringList{QStringLiteral("old.jpg*")}, QDir::Files),
              QStringList{QStringLiteral("old.jpg")});
    // Written as before otherwise, over the old one without a question.
    EXPECT_TRUE(window->SaveImageToFile());
    EXPECT_EQ(QImageReader(old).size(), QSize(260, 200));
}

TEST_F(CaseDrawingWindowTest, BadParametersDisableTheSaveAndLargeDrawingsScroll) {
    // The parameter packs three bytes: 8 in the low byte, 4 in the second and 4 in the third, i.e.
    // 8 + 1024 + 262144 = 263176; shifting by 4 with 4 rows makes the drawing fail.
    SetCase(1, cvtQuadroLineShiftPinNum, 8 + 4 * 256 + 4 * 65536); // shift 4 of 4 rows
    DB();
    TfrmCaseVis* bad = OpenCaseVisualOnCase(1011, 1);
    ASSERT_NE(bad, nullptr);
    // A window opened on a case is titled with the case name alone.
    EXPECT_EQ(bad->windowTitle(), QStringLiteral("DIP8"));
    bad->DrawPicture();
    EXPECT_FALSE(bad->DrawCaseResult());
    EXPECT_FALSE(bad->SaveImageItem()->isEnabled());
    // The responder counts the calls, to show that a failed drawing is not saved and that the file
    // dialog is never shown.
    int asked = 0;
    TKVFileDialogResponderScope files([&](const TKVFileDialogRequest&) {
        ++asked;
        return TKVFileDialogAnswer{false, QString(), 0};
    });
    EXPECT_FALSE(bad->SaveImageToFile());
    EXPECT_EQ(asked, 0);

    AddCase(2, QStringLiteral("BGA"), 2, cvtGridArray);
    // 30 + 30*256 packs 30 into each of the two low bytes of the grid parameters.
    SetCase(2, cvtGridArray, 30 + 30 * 256);
    TfrmCaseVis* large = OpenCaseVisualOnCase(1011, 2);
    ASSERT_NE(large, nullptr);
    // The paint box keeps the full drawing, 1250×1170, while the client area below stops at
    // 800×800, so the drawing scrolls.
    EXPECT_EQ(large->DisplayPaintBox()->size(), QSize(40 * 30 + 50, 36 * 30 + 90));
    EXPECT_EQ(ClientSize(large), QSize(800, 800));

    // A type without a case shows "no picture", which may be saved.
    TfrmCaseVis* none = OpenCaseVisualOnElementType(1011, 2);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->windowTitle(), QStringLiteral("LM358 ()"));
    none->DrawPicture();
    EXPECT_TRUE(none->DrawCaseResult());
    EXPECT_EQ(ClientSize(none), QSize(200, 200));

    // A missing case gives null and one error naming its DBID and ID.
    EXPECT_EQ(OpenCaseVisualOnCase(1011, 77), nullptr);
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Text, QStringLiteral("Object DBID:1011, ID:77 not found in DataBase"));
}

// In the case reference book, the drawing menu item follows the selected record: it is enabled
// only for a case that has a template.
TEST_F(CaseDrawingWindowTest, CaseBookOffersTheDrawingOfCasesWithATemplate) {
    AddCase(2, QStringLiteral("SOT23"), 2, cvtHorLine);
    SetCase(2, cvtHorLine, 3);
    DB();
    TfrmCase* book = OpenRBCase();
    ASSERT_NE(book, nullptr);
    T_frmCase* frame = book->BookFrame();
    QAction* item = frame->MenuItem(QStringLiteral("pmiPttVisualView"));
    ASSERT_NE(item, nullptr);
    frame->SelectRecord(1011, 1);
    EXPECT_FALSE(item->isEnabled()); // DIP8 has no template
    frame->SelectRecord(1011, 2);
    ASSERT_TRUE(item->isEnabled());
    // Triggering it opens one drawing window in case mode on the selected case 2.
    item->trigger();
    const auto windows = Main().FindMDIChildren<TfrmCaseVis>();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front()->CaseVisualMode(), cvmCase);
    EXPECT_EQ(windows.front()->CaseId(), 2u);
}

} // namespace
