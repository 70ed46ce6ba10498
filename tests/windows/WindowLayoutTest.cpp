// Every window and dialog of the program (Qt's own file dialog keeps Qt's layout), opened on the
// demo database on a 1600 × 1000 screen as a new user opens it: nothing in it is smaller than it
// needs (no clipped caption, no elided button text, no label cut at the top or bottom), no tool
// bar hides commands, no tab row scrolls, column captions show whole, lists show their columns
// without a horizontal scroll bar and a useful number of rows, and every window lies in its
// workspace or on the screen.

#include "tests/windows/DemoWindowTest.h"

#include "catalogue/KVCatalogue.h"
#include "catalogue/frmCaseVis.h"
#include "catalogue/frmElementType.h"
#include "catalogue/frmElementTypeEdit.h"
#include "catalogue/frmElementTypeSummary.h"
#include "catalogue/frmParam.h"
#include "catalogue/frmPin.h"
#include "core/KVCommon.h"
#include "exchange/frmDeletePackage.h"
#include "exchange/frmExport.h"
#include "exchange/frmImport.h"
#include "exchange/frmImportPrice.h"
#include "exchange/frmImportProjectItem.h"
#include "exchange/frmPackageInfo.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/KVReferenceBooks.h"
#include "refbooks/frmBaseParam.h"
#include "refbooks/frmBaseParamEdit.h"
#include "refbooks/frmCase.h"
#include "refbooks/frmCaseEdit.h"
#include "refbooks/frmCaseMountType.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmClassEdit.h"
#include "refbooks/frmMaker.h"
#include "refbooks/frmMakerEdit.h"
#include "refbooks/frmStorage.h"
#include "refbooks/frmStorageEdit.h"
#include "refbooks/frmSupplier.h"
#include "refbooks/frmSupplierEdit.h"
#include "refbooks/frmUnit.h"
#include "refbooks/frmUnitEdit.h"
#include "reports/KVReportPlugin.h"
#include "reports/frmInputRepVar.h"
#include "reports/frmReportList.h"
#include "reports/ufrmReport.h"
#include "shell/KVBookWindows.h"
#include "shell/frmAbout.h"
#include "shell/frmAlias.h"
#include "shell/frmConnect.h"
#include "shell/frmDBInfo.h"
#include "shell/frmDebug.h"
#include "shell/frmExportDataToFile.h"
#include "shell/frmHelp.h"
#include "shell/frmIconDescEdit.h"
#include "shell/frmInputText.h"
#include "shell/frmItemInfo.h"
#include "shell/frmListItemSelect.h"
#include "shell/frmLogo.h"
#include "shell/frmNews.h"
#include "shell/frmOpenDataMode.h"
#include "shell/frmOptions.h"
#include "shell/frmPluginList.h"
#include "shell/frmTDBAConnect.h"
#include "shell/frmTutorial.h"
#include "shell/frmUserListEdit.h"
#include "shell/uHelpContext.h"
#include "stock/KVStock.h"
#include "stock/KVStockDialogs.h"
#include "stock/frmElementAvail.h"
#include "stock/frmFavorites.h"
#include "stock/frmNote.h"
#include "stock/frmParamSearch.h"
#include "stock/frmProjectEdit.h"
#include "stock/frmProjectItem.h"
#include "stock/frmProjectItemEdit.h"
#include "views/KVListFrame.h"
#include "views/KVListHost.h"
#include "views/KVRecordCard.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <optional>

// Opens each window of the program on the demo database and checks it with LayoutFaults, the
// fixture adding the check used for list windows.
class WindowLayoutTest : public TDemoWindowTest {
protected:
    // A list window: a useful number of rows, columns that share its width by their texts, and
    // at least half the workspace high where its rows need it.
    static TLayoutCheck ListWindowCheck() {
        // Rows from kListWindowRows, columns sharing their width and the half-workspace height
        // rule all switched on.
        TLayoutCheck check;
        check.MinListRows = kListWindowRows;
        check.ColumnsShareWidth = true;
        check.ListWindowHeight = true;
        return check;
    }
};

TEST_F(WindowLayoutTest, MainWindowAtItsDefaultSizeShowsEveryCommandAndStatusPanel) {
    // Shown and exposed first, so LayoutFaults measures real geometry; the window is checked once
    // before any database is connected.
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    EXPECT_EQ(Faults(LayoutFaults(&Main(), ScreenArea())), QString()) << "no database";
    Connect(false);
    // 870 × 600, or wider where the tool bar or the status bar needs it.
    EXPECT_EQ(Main().size(), QSize(TfrmMain::MinAppWinWidth, TfrmMain::MinAppWinHeight)
                                 .expandedTo(Main().SmallestAppWinSize()));
    // Equal to the size, so the window cannot be made smaller than what shows every command.
    EXPECT_EQ(Main().minimumSize(), Main().size());
    TLayoutCheck check;
    EXPECT_EQ(Faults(LayoutFaults(&Main(), ScreenArea(), check)), QString());
    // Every tip fits the first panel, to the fraction of a pixel its painting elides at.
    const auto* tip = static_cast<const QLabel*>(Main().StatusPanel(0));
    // Each default hint is put in the first panel in turn and the panel checked alone; an invalid
    // QRect skips the area check.
    for (int i = 0; i < TfrmMain::DefaultStatusHintCount; ++i) {
        Main().NextDefaultStatusHint();
        EXPECT_EQ(Faults(LayoutFaults(Main().StatusPanel(0), QRect(), check)), QString()) << i;
        // QFontMetricsF measures the advance as a fraction, so a text that overflows the room left
        // inside both margins by less than a pixel still fails.
        EXPECT_LE(QFontMetricsF(tip->font()).horizontalAdvance(tip->text()),
                  tip->contentsRect().width() - 2 * tip->margin())
            << tip->text().toStdString();
    }
}

// Each book's list window is opened and checked while the earlier ones stay open, all under
// ListWindowCheck.
TEST_F(WindowLayoutTest, ListWindowsOfEveryBookShowTheirRowsWhole) {
    Connect(true);
    const TLayoutCheck check = ListWindowCheck();
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"classes", [this] { Main().OpenReferenceBook_Classes(); }},
        {"makers", [this] { Main().OpenReferenceBook_Makers(); }},
        {"cases", [this] { Main().OpenReferenceBook_Cases(); }},
        {"units", [this] { Main().OpenReferenceBook_Units(); }},
        {"storages", [this] { Main().OpenReferenceBook_Storages(); }},
        {"suppliers", [this] { Main().OpenReferenceBook_Suppliers(); }},
        {"base parameters", [] { OpenRBBaseParam(1000, 20); }},
        {"element types of a class", [] { OpenRBElementTypeOnClass(1000, 20, true); }},
        {"element types by name", [] { OpenRBElementTypeOnName(QStringLiteral("*")); }},
        {"element types of a maker",
         [this] {
             // The maker is the first one found in T_MAKER, not a fixed key.
             const TKVDBKey maker = FirstKey("T_MAKER");
             OpenRBElementTypeOnMaker(maker.DBId, maker.Id);
         }},
    };
    for (const auto& [name, open] : opens) {
        open();
        EXPECT_EQ(Faults(ActiveChildFaults(check)), QString()) << name;
    }
}

TEST_F(WindowLayoutTest, CardsOfEveryBookShowTheirEditorsWhole) {
    Connect(true);
    const TKVDBKey maker = FirstKey("T_MAKER");
    const TKVDBKey casing = FirstKey("T_CASE");
    const TKVDBKey unit = FirstKey("T_UNIT");
    const TKVDBKey storage = FirstKey("T_STORAGE", false);
    const TKVDBKey supplier = FirstKey("T_SUPPLIER", false);
    // The class key 1000/20 is fixed and also serves as the owner of the base-parameter and
    // new-element-type cards.
    const TKVDBKey classKey{1000, 20};
    const TKVDBKey param = FirstKey("T_BASE_PARAM");
    const TKVDBKey type = FirstKey("T_ELEMENT_TYPE");
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"class", [&] { OpenCardClass(classKey.DBId, classKey.Id, false); }},
        {"new class", [&] { OpenCardClass(0, 0, false); }},
        {"maker", [&] { OpenCardMaker(maker.DBId, maker.Id, false); }},
        {"case", [&] { OpenCardCase(casing.DBId, casing.Id, false); }},
        {"case with its picture",
         [&] {
             TfrmCaseEdit* card = OpenCardCase(casing.DBId, casing.Id, false);
             // The card is checked with its picture part shown, which it gains only after this
             // button is clicked.
             card->findChild<QToolButton*>(QStringLiteral("View_ToolButton"))->click();
         }},
        {"unit", [&] { OpenCardUnit(unit.DBId, unit.Id, false); }},
        {"storage", [&] { OpenCardStorage(storage.Id, false); }},
        {"supplier", [&] { OpenCardSupplier(supplier.Id, false); }},
        {"base parameter",
         [&] { OpenCardBaseParam(param.DBId, param.Id, false, classKey.DBId, classKey.Id); }},
        {"element type", [&] { OpenCardElementType(type.DBId, type.Id, false, 0, 0, 0, 0); }},
        {"new element type",
         [&] { OpenCardElementType(0, 0, false, classKey.DBId, classKey.Id, 0, 0); }},
        {"element type with its picture",
         [&] {
             TfrmElementTypeEdit* card = OpenCardElementType(type.DBId, type.Id, false, 0, 0, 0, 0);
             // Clicked only when the view is off, so an already shown picture is not switched off
             // again.
             if (!card->EnableView())
                 card->View_ToolButtonClick();
         }},
    };
    for (const auto& [name, open] : opens) {
        open();
        EXPECT_EQ(Faults(ActiveChildFaults()), QString()) << name;
    }
}

// Pickers get the row and column-width rules but not the window-height rule that ListWindowCheck
// adds.
TEST_F(WindowLayoutTest, PickersOfEveryBookShowTheirRowsWhole) {
    Connect(true);
    TLayoutCheck check;
    check.MinListRows = kListWindowRows;
    check.ColumnsShareWidth = true;
    // Out parameters that every picker writes its choice into; no value from them is checked.
    TKVSelectedItemDBData selected;
    TKVSelectedLocalItemDBData local;
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"class", [&] { SelectClass(0, 0, 0, 0, selected); }},
        {"maker", [&] { SelectMaker(0, 0, selected); }},
        {"case", [&] { SelectCase(0, 0, selected); }},
        {"unit", [&] { SelectUnit(0, 0, selected); }},
        {"storage", [&] { TfrmSelectStorage::SelectStorage(0, 0, local); }},
        {"supplier", [&] { SelectSupplier(0, local); }},
        {"base parameter", [&] { SelectBaseParam(1000, 20, 0, 0, selected); }},
        {"element type", [&] { SelectElementType(0, 0, 1000, 20, selected); }},
        {"mount type", [] { SelectCaseMountType(); }},
    };
    for (const auto& [name, open] : opens)
        EXPECT_EQ(Faults(ModalFaults(open, check)), QString()) << name;
}

TEST_F(WindowLayoutTest, DialogsOfTheShellShowTheirContentsWhole) {
    Connect(true);
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"options", [] { ShowSetupDlg(); }},
        {"about", [this] { ShowAboutDlg(Main().VersionInfo()); }},
        {"connect", [] { ShowConnectDlg(); }},
        {"folder connect", [] { ShowTDBAConnectDlg(); }},
        {"alias", [] { ShowAliasEditDlg(QStringLiteral("База"), QStringLiteral("/tmp/a.fdb")); }},
        {"database information", [] { ShowDBInfoDlg(); }},
        {"record details", [] { ShowItemInfoDlg(itUnit, 0, 1); }},
        {"export",
         [] {
             TKVExportData data;
             // Two named columns 150 and 200 wide and one row, enough for the export dialog to lay
             // out a preview.
             data.Columns = {{QStringLiteral("Наименование"), 150},
                             {QStringLiteral("Описание"), 200}};
             data.Items = {{QStringLiteral("Ом"), QStringLiteral("Сопротивление")}};
             ShowExportDataToFileDlg(data);
         }},
        {"icon descriptions",
         [] {
             ShowIconDescEditDlg(QStringLiteral("classdesc.txt"),
                                 TfrmIconDescEdit::ClassIconsListIndex);
         }},
        {"user list", [] { ShowUserListEditDlg(QStringLiteral("pindesc.txt")); }},
        {"input text",
         [] { ShowInputTextDlg(QStringLiteral("Название"), QStringLiteral("Текст"), 50, false); }},
        {"list item",
         [] {
             // Items are separated by '\n', so the list shows three entries.
             SelectListItem(QStringLiteral("Выбор"), QStringLiteral("Один\nДва\nТри"), 0, false);
         }},
        {"view chooser",
         [] {
             SelectOpenDataMode(OpenDataModeSet({odmtClassRB, odmtMakerRB}));
         }},
        {"plug-ins", [] { ShowPluginListDlg(); }},
        {"splash", [] { ShowLogoDlg(QStringLiteral("Корвант")); }},
    };
    for (const auto& [name, open] : opens)
        EXPECT_EQ(Faults(ModalFaults(open)), QString()) << name;
}

TEST_F(WindowLayoutTest, DialogsOfTheDataExchangeShowTheirContentsWhole) {
    Connect(true);
    TKVPackageInfo info;
    // Long values (a deep path, a long description and a six-digit count) so the dialog is checked
    // with wide texts in its fields.
    info.piPackageFile = QStringLiteral("/home/user/Пакеты/PackDB1011_05032016_0907.fdb");
    info.piPackageDBID = 1011;
    info.piPackageDescription = QStringLiteral("Каталог микросхем отдела разработки");
    info.piDBMajorVersion = 1;
    info.piDBMinorVersion = 2;
    info.piDBBuildVersion = 3;
    info.piIncludeInfo = QStringLiteral("DBID: 1011; \" Каталог \"; Exported: 05.03.2016 09:07:00");
    info.piElementTypesCount = 100000;
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"import", [] { ShowImportDlg(); }},
        {"export", [] { ShowExportDlg(); }},
        {"package information", [&info] { ShowPackageInfoDlg(info); }},
        {"package deletion", [] { ShowDeletePackageDlg(); }},
        {"price import", [] { ShowImportPriceDlg(); }},
        {"project-item import", [] { ShowImportProjectItemDlg(1); }},
    };
    for (const auto& [name, open] : opens)
        EXPECT_EQ(Faults(ModalFaults(open)), QString()) << name;
}

TEST_F(WindowLayoutTest, ProjectWindowsShowTheirContentsWhole) {
    RegisterStockWindows();
    Connect(true);
    const TLayoutCheck lists = ListWindowCheck();
    const quint32 project = FirstKey("T_PROJECT", false).Id;
    const quint32 item = FirstKey("T_PROJECT_ITEM", false).Id;
    // Each window carries its own check: list windows take ListWindowCheck, cards the default one.
    const std::tuple<const char*, std::function<void()>, TLayoutCheck> opens[] = {
        {"projects in work", [this] { Main().OpenReferenceBook_Projects(psdmInProgress); }, lists},
        {"project archive", [this] { Main().OpenReferenceBook_Projects(psdmArchive); }, lists},
        {"project", [&] { OpenCardProject(project, false); }, {}},
        {"new project", [] { OpenCardProject(0, false); }, {}},
        {"items of a project", [&] { OpenRBProjectItem(project); }, lists},
        {"project item", [&] { OpenCardProjectItem(item, false, project); }, {}},
        {"new project item", [&] { OpenCardProjectItem(0, false, project); }, {}},
    };
    for (const auto& [name, open, check] : opens) {
        open();
        EXPECT_EQ(Faults(ActiveChildFaults(check)), QString()) << name;
    }
}

TEST_F(WindowLayoutTest, CatalogueAndStockWindowsShowTheirContentsWhole) {
    RegisterCatalogueWindows();
    RegisterStockWindows();
    Connect(true);
    // ListWindowCheck for the list windows; the drawing of a case is checked with the default
    // rules.
    const TLayoutCheck lists = ListWindowCheck();
    // The LM358P: parameters with units, eight pins, stock and suppliers.
    const std::tuple<const char*, std::function<void()>, TLayoutCheck> opens[] = {
        {"parameters of an element type", [] { OpenRBParam(1000, 61); }, lists},
        {"parameters of a resistor", [] { OpenRBParam(1000, 1); }, lists},
        {"pins of an element type", [] { OpenRBPin(1000, 61); }, lists},
        {"stock", [] { OpenRBElementAvail(); }, lists},
        {"notes", [] { OpenRBNote(); }, lists},
        {"drawing of a case", [] { OpenCaseVisualOnElementType(1000, 61); }, {}},
    };
    for (const auto& [name, open, check] : opens) {
        open();
        EXPECT_EQ(Faults(ActiveChildFaults(check)), QString()) << name;
    }

    // Every page of the summary.
    TfrmElementTypeSummary* summary = OpenCardElementTypeSummary(1000, 61);
    ASSERT_NE(summary, nullptr);
    // Each of the summary's seven pages is shown and settled before its check, against the
    // workspace rectangle the sub-window lives in.
    for (int page = 0; page < 7; ++page) {
        summary->PageButton(page)->click();
        Settle();
        EXPECT_EQ(Faults(LayoutFaults(summary->SubWindow(), Workspace())), QString())
            << "summary page " << page;
    }
    // Closed so that the dialogs below open without the summary behind them.
    summary->CloseWindow();
    Settle();

    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"count",
         [] {
             // Passed by reference, so the dialog can change it; the value is not read afterwards.
             double count = 12;
             ShowChangeCountDlg(count, QStringLiteral("Количество элементов"),
                                QStringLiteral("шт."));
         }},
        {"input text on a long text",
         [] {
             // A text far longer than the field, checked so that the one-line editor opens without
             // showing only the text's end.
             ShowInputTextDlg(QStringLiteral("Название"),
                              QStringLiteral("Очень длинное название, которое начинается здесь "
                                             "и продолжается далеко за правым краем поля ввода, "
                                             "так что видна только его часть"),
                              255, false);
         }},
    };
    for (const auto& [name, open] : dialogs)
        EXPECT_EQ(Faults(ModalFaults(open)), QString()) << name;
}

// Without a stored layout a list opens at least half the workspace high, or as high as its rows
// need; its stored size and column widths still win.
TEST_F(WindowLayoutTest, ListsOpenAtHalfTheWorkspaceUnlessTheirLayoutIsStored) {
    RegisterCatalogueWindows();
    RegisterStockWindows();
    Connect(true);
    // Integer division: a workspace 801 high gives 400.
    const int half = Workspace().height() / 2;
    TfrmElementAvail* stock = OpenRBElementAvail();
    ASSERT_NE(stock, nullptr);
    Settle();
    // The demo's stock needs more than half the workspace.
    EXPECT_EQ(stock->SubWindow()->height(), half);
    EXPECT_GT(stock->BookFrame()->ListView()->verticalScrollBar()->maximum(), 0);
    stock->CloseWindow();
    Settle();
    // The fourteen pins of a type: more rows than a list opens with at least, fewer than half
    // the workspace holds.
    TfrmPin* pins = OpenRBPin(1000, 65);
    ASSERT_NE(pins, nullptr);
    Settle();
    ASSERT_EQ(pins->BookFrame()->Model()->Count(), 14);
    // Fourteen rows fit below half the workspace, so the window is lower than half and needs no
    // vertical scrolling.
    EXPECT_LT(pins->SubWindow()->height(), half);
    EXPECT_EQ(pins->BookFrame()->ListView()->verticalScrollBar()->maximum(), 0);
    pins->CloseWindow();
    Settle();

    // The closed stock list stored its layout: a stored one of its own opens as it was stored.
    dmMain->ExecuteInTransaction([] {
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        query.SetSQL(
            QStringLiteral("UPDATE CFG_LOCAL SET V_INTEGER = CASE S_PARAM WHEN 'RBW' "
                           "THEN 1100 WHEN 'RBH' THEN 420 ELSE 60 END WHERE OBJ_TYPE = 27"));
        query.ExecSQL();
    });
    stock = OpenRBElementAvail();
    ASSERT_NE(stock, nullptr);
    Settle();
    EXPECT_EQ(stock->SubWindow()->size(), QSize(1100, 420));
    const QHeaderView* header = stock->BookFrame()->ListHeader();
    for (int i = 0; i < header->count(); ++i)
        EXPECT_EQ(header->sectionSize(i), 60) << i;
}

// The search conditions, the favourites and the stock list's export preview show their texts
// while there is room: no column cuts its texts beside one with room to spare, the preview's
// bold captions show whole and its rows are as high as their wrapped texts.
TEST_F(WindowLayoutTest, SearchFavouritesAndExportPreviewShowTheirTextsWhole) {
    RegisterCatalogueWindows();
    RegisterStockWindows();
    Connect(true);
    TLayoutCheck check;
    check.ColumnsShareWidth = true;
    EXPECT_EQ(Faults(ModalFaults([] { ShowFavoritesDlg(); }, check)), QString()) << "favourites";

    // The demo's search profile with its two conditions.
    QStringList faults{QStringLiteral("no dialog opened")};
    int conditions = 0;
    AnswerModal<TfrmParamSearch>([&](TfrmParamSearch* ADialog) {
        // Selects the first profile, which in the demo holds the two conditions counted below.
        ADialog->SelectPSP_ComboBox()->setCurrentIndex(0);
        conditions = ADialog->ParamSearch_ListView()->topLevelItemCount();
        faults = LayoutFaults(ADialog, ScreenArea(), check);
        ADialog->reject();
    });
    ShowParamSearchDlg();
    Settle();
    EXPECT_EQ(conditions, 2);
    EXPECT_EQ(Faults(faults), QString()) << "search";

    TfrmElementAvail* stock = OpenRBElementAvail();
    ASSERT_NE(stock, nullptr);
    faults = QStringList{QStringLiteral("no dialog opened")};
    AnswerModal<TfrmExportDataToFile>([&](TfrmExportDataToFile* ADialog) {
        faults = LayoutFaults(ADialog, ScreenArea());
        // Each column is checked against the hint of its cell in row 0, the caption row, with one
        // pixel more for the grid line.
        const TExportSpreadSheet* grid = ADialog->SpreadSheet();
        const QAbstractItemModel* model = grid->model();
        for (int c = 0; c < model->columnCount(); ++c)
            // The caption's text and margins, and the grid line.
            if (grid->columnWidth(c) < grid->sizeHintForIndex(model->index(0, c)).width() + 1)
                faults << QStringLiteral("caption \"%1\" cut")
                              .arg(model->index(0, c).data().toString());
        // Only rows in view are checked: from the row at the top of the viewport until one starts
        // below its bottom; an empty grid gives rowAt -1 and skips the loop.
        for (int r = grid->rowAt(0); r >= 0 && r < model->rowCount() &&
                                     grid->rowViewportPosition(r) < grid->viewport()->height();
             ++r)
            if (grid->rowHeight(r) < static_cast<const QAbstractItemView*>(grid)->sizeHintForRow(r))
                faults << QStringLiteral("row %1 cut").arg(r);
        ADialog->reject();
    });
    // The answer registered above runs when this command opens the dialog.
    stock->BookFrame()->MenuItem(QStringLiteral("pmiExportDataToFile"))->trigger();
    Settle();
    EXPECT_EQ(Faults(faults), QString()) << "export preview";
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}

TEST_F(WindowLayoutTest, MessageBoxesOfEveryButtonLayoutShowTheirCaptionsWhole) {
    const TMessageDlgButtons sets[] = {
        mdbOK,
        mdbOK | mdbHelp,
        mdbOK | mdbCancel,
        mdbClose,
        mdbYes | mdbNo,
        mdbYes | mdbNo | mdbCancel,
        mdbYesToAll | mdbNoToAll | mdbCancel,
        mdbYes | mdbNo | mdbYesToAll | mdbNoToAll | mdbCancel,
        mdbAbort | mdbIgnore,
        mdbAbort | mdbRetry | mdbIgnore,
    };
    // Ten button sets by five kinds gives fifty boxes, each built on the stack, shown and checked
    // against the screen.
    for (const TMessageDlgButtons buttons : sets)
        for (const TMessageDlgKind kind :
             {mdkWarning, mdkError, mdkInformation, mdkConfirmation, mdkMessage}) {
            TMessageDlg box(QStringLiteral("Удалить запись?"), kind, buttons);
            box.show();
            EXPECT_EQ(Faults(LayoutFaults(&box, ScreenArea())), QString())
                << buttons.Value() << " " << int(kind);
        }
}

TEST_F(WindowLayoutTest, ChildWindowsOfTheShellShowTheirContentsWhole) {
    Connect(true);
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"news", [] { OpenNewsWindow(); }},
        {"guide", [] { OpenTutopialWindow(); }},
        {"debug console", [] { OpenDebugWindow(); }},
    };
    for (const auto& [name, open] : opens) {
        open();
        EXPECT_EQ(Faults(ActiveChildFaults()), QString()) << name;
    }
    // The help window is a separate top-level window, so it is checked against the screen rather
    // than the workspace and closed afterwards.
    ShowHelpTopic(QStringLiteral("RBUnit"));
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(Faults(LayoutFaults(HelpWindow(), ScreenArea())), QString());
    HelpWindow()->close();
}

TEST_F(WindowLayoutTest, ReportWindowsShowTheirContentsWhole) {
    Connect(true);
    const QString folder = ReportFolder(dmMain->AppFolder());
    QDir().mkpath(folder);
    // QFile::copy fails when the target already exists, so the assertion also demands a report
    // folder without this file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_SHIPPED_REPORTS "StockOfClass.so"),
                            folder + QStringLiteral("StockOfClass.so")));
    EXPECT_EQ(Faults(ModalFaults([folder] { ShowReportListDlg(folder); })), QString());
    // Walks every value from irvtInt to irvtText as an int, one dialog per kind.
    for (int kind = irvtInt; kind <= irvtText; ++kind)
        EXPECT_EQ(Faults(ModalFaults(
                      [kind] { ShowInputRepVarDlg(static_cast<TInputRepValType>(kind)); })),
                  QString())
            << kind;

    // The report of the demo's first class, built without a question.
    struct TFirstClass : TKVReportAsker {
        TKVDBKey Class;
        bool AskValue(TInputRepValType) override { return false; }
        bool AskCount(double&) override { return false; }
        bool Pick(TKVReportPick, const TKVDBKey&, TKVDBKey& AResult) override {
            AResult = Class;
            return true;
        }
    } asker;
    asker.Class = FirstKey("T_CLASS");
    ASSERT_NE(OpenReportWindow(folder, QStringLiteral("StockOfClass.so"), asker), nullptr);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
    EXPECT_EQ(Faults(ActiveChildFaults()), QString());
}

// Tiled side by side or one above the other, or cascaded, every window stays inside the
// workspace, also when the windows cannot be as small as their share of it; the workspace
// needs no scroll bar.
TEST_F(WindowLayoutTest, ArrangedWindowsStayInsideTheWorkspace) {
    // Four books and one card, enough windows that tiling can give each less room than it needs.
    Connect(false);
    Main().OpenReferenceBook_Classes();
    Main().OpenReferenceBook_Makers();
    Main().OpenReferenceBook_Units();
    Main().OpenReferenceBook_Suppliers();
    const TKVDBKey unit = FirstKey("T_UNIT");
    OpenCardUnit(unit.DBId, unit.Id, false);
    Settle();
    // After each command every sub-window must lie inside the workspace, and neither scroll bar of
    // the workspace may show.
    for (const char* command : {"mmiTileVertWin", "mmiTileHorWin", "mmiCascadeWin"}) {
        MainAction(command)->trigger();
        Settle();
        const QRect area = Workspace();
        for (QMdiSubWindow* sub : Main().MDIArea()->subWindowList())
            EXPECT_TRUE(area.contains(sub->geometry()))
                << command << " " << sub->windowTitle().toStdString() << " at (" << sub->x() << ", "
                << sub->y() << ") " << sub->width() << "x" << sub->height();
        EXPECT_FALSE(Main().MDIArea()->horizontalScrollBar()->isVisible()) << command;
        EXPECT_FALSE(Main().MDIArea()->verticalScrollBar()->isVisible()) << command;
    }
}
