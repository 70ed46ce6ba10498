// What a new user meets in the first hour, through the real windows on the demo database and the
// files the build put next to the program: every case draws its outline, Ctrl+W in the
// element-type and stock lists offers the sites to search, the pin designation offers the
// standard names, a picker's OK never chooses nothing, the list windows open with the focus on
// their rows, the news page of the first start stays in front, and a new database of one's own
// made by kv-createdb takes a stock record at once.

#include "tests/windows/DemoWindowTest.h"

#include "catalogue/KVCatalogue.h"
#include "catalogue/frmCaseVis.h"
#include "catalogue/frmElementType.h"
#include "catalogue/frmElementTypeEdit.h"
#include "catalogue/frmElementTypeSummary.h"
#include "catalogue/frmPinEdit.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmUnit.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVShellUserInterface.h"
#include "shell/frmConnect.h"
#include "shell/frmHelp.h"
#include "shell/frmListItemSelect.h"
#include "shell/frmSelectCancel.h"
#include "shell/uHelpContext.h"
#include "stock/KVStock.h"
#include "stock/KVStockDialogs.h"
#include "stock/frmElementAvail.h"
#include "stock/frmElementAvailEdit.h"
#include "stock/frmProject.h"
#include "views/KVListFrame.h"
#include "views/KVListHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>

namespace {

// Waits until ACondition holds, at most about two seconds.
bool WaitFor(const std::function<bool()>& ACondition) {
    for (int i = 0; i < 200 && !ACondition(); ++i)
        QTest::qWait(10);
    return ACondition();
}

} // namespace

class FirstHourTest : public TDemoWindowTest {
protected:
    // The rows of a query of the open database, each a list of its columns' texts.
    QList<QStringList> Rows(const QString& ASQL) {
        QList<QStringList> rows;
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        dmMain->ExecuteInTransaction([&] {
            query.SetSQL(ASQL);
            query.Open();
            while (!query.Eof()) {
                QStringList row;
                for (int i = 0; i < query.FieldCount(); ++i)
                    row << query.Fields(i).AsString();
                rows << row;
                query.Next();
            }
            query.Close();
        });
        return rows;
    }

    // The window of AWidget is the active one again (a closed modal dialog or list leaves none
    // on the offscreen platform).
    static void Activate(QWidget* AWidget) {
        AWidget->window()->activateWindow();
        WaitFor([AWidget] { return QApplication::activeWindow() == AWidget->window(); });
    }

    // Puts the list's focus on its first row, selected, as a click does.
    static void FocusFirstRow(TKVListFrame* AFrame) {
        QAbstractItemView* view = AFrame->ListView();
        Activate(view);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        WaitFor([view] { return view->hasFocus(); });
    }
};

TEST_F(FirstHourTest, EveryCaseOfTheDemoDrawsItsOutline) {
    RegisterCatalogueWindows();
    Connect(true);
    const QList<QStringList> cases =
        Rows(QStringLiteral("SELECT DBID, ID, S_TYPENAME FROM T_CASE ORDER BY DBID, ID"));
    ASSERT_GE(cases.size(), 40);
    QSet<int> outlines;
    for (const QStringList& c : cases) {
        TfrmCaseVis* window = OpenCaseVisualOnCase(c[0].toUInt(), c[1].toUInt());
        ASSERT_NE(window, nullptr) << c[2].toStdString();
        window->DrawPicture();
        EXPECT_NE(window->CaseVis().CaseVisualType(), cvtUntyped) << c[2].toStdString();
        EXPECT_TRUE(window->DrawCaseResult()) << c[2].toStdString() << " is not drawn";
        outlines << window->CaseVis().CaseVisualType();
        window->CloseWindow();
        Settle();
    }
    // The demo shows the outlines from a line of pins to a grid.
    EXPECT_GE(outlines.size(), 8);

    // Every element type draws its case with its pins.
    for (const QStringList& type : Rows(QStringLiteral(
             "SELECT DISTINCT TET.DBID, TET.ID, TET.S_TYPENAME FROM T_ELEMENT_TYPE TET JOIN T_PIN "
             "TP ON TP.ELEMENTTYPEDBID = TET.DBID AND TP.ELEMENTTYPEID = TET.ID"))) {
        TfrmCaseVis* window = OpenCaseVisualOnElementType(type[0].toUInt(), type[1].toUInt());
        ASSERT_NE(window, nullptr) << type[2].toStdString();
        window->DrawPicture();
        EXPECT_TRUE(window->DrawCaseResult()) << type[2].toStdString() << " is not drawn";
        window->CloseWindow();
        Settle();
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(FirstHourTest, CtrlWInTheElementTypeAndStockListsOffersTheSites) {
    RegisterCatalogueWindows();
    RegisterStockWindows();
    Connect(true);
    // The sites of the "siwp.ini" the build put next to the program.
    const QStringList sites = dmMain->SearchInWebPttList.GetTextList().split(
        QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_GE(sites.size(), 3);
    const std::pair<const char*, std::function<TKVListFrame*()>> lists[] = {
        {"element types", [] { return OpenRBElementTypeOnClass(1000, 20, true)->BookFrame(); }},
        {"stock", [] { return OpenRBElementAvail()->BookFrame(); }},
    };
    for (const auto& [name, open] : lists) {
        TKVListFrame* frame = open();
        Settle();
        FocusFirstRow(frame);
        ASSERT_TRUE(frame->SelectedItemDBData().Select) << name;
        QStringList offered;
        AnswerModal<TfrmListItemSelect>([&offered](TfrmListItemSelect* ADialog) {
            for (int i = 0; i < ADialog->ListBox()->count(); ++i)
                offered << ADialog->ListBox()->item(i)->text();
            ADialog->reject();
        });
        QTest::keyClick(frame->ListView(), Qt::Key_W, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(offered, sites) << name;
    }
}

// Ctrl+F4 closes the active child window of every kind, whatever key scheme the desktop has,
// and its window menu shows the key; Ctrl+W stays the lists' web search (the test above).
TEST_F(FirstHourTest, CtrlF4ClosesTheActiveChildWindow) {
    RegisterCatalogueWindows();
    RegisterStockWindows();
    Connect(true);
    // The LM358P of the demo: its card, summary and case drawing.
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"element types", [] { return OpenRBElementTypeOnClass(1000, 20, true); }},
        {"stock", [] { return OpenRBElementAvail(); }},
        {"card", [] { return OpenCardElementType(1000, 61, false, 0, 0, 0, 0); }},
        {"summary", [] { return OpenCardElementTypeSummary(1000, 61); }},
        {"drawing", [] { return OpenCaseVisualOnElementType(1000, 61); }},
    };
    for (const auto& [name, open] : windows) {
        QPointer<QWidget> window = open();
        Settle();
        ASSERT_FALSE(window.isNull()) << name;
        QMdiSubWindow* sub = Main().MDIArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr) << name;
        ASSERT_EQ(sub->widget(), window.data()) << name;
        const QList<QAction*> menu = sub->systemMenu()->actions();
        EXPECT_EQ(menu.last()->shortcuts(),
                  QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+F4"))})
            << name;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << name;
        ASSERT_TRUE(window->isAncestorOf(focus)) << name;
        QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
        Settle();
        EXPECT_TRUE(window.isNull()) << name;
    }
    EXPECT_TRUE(Main().MDIArea()->subWindowList().isEmpty());
}

// Every list window that a key of the main window opens has the focus on its current row, its
// first one, with nothing selected yet, and the arrow keys move in its rows at once: on a fresh
// start with no other window open, and over a maximized list, where it opens maximized too.
TEST_F(FirstHourTest, ListWindowsOpenWithTheFocusOnTheirCurrentRow) {
    RegisterCatalogueWindows();
    RegisterStockWindows();
    Connect(true);
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } keys[] = {
        {"stock", Qt::Key_F9, Qt::NoModifier},
        {"classes", Qt::Key_F4, Qt::NoModifier},
        {"makers", Qt::Key_F5, Qt::NoModifier},
        {"cases", Qt::Key_F6, Qt::NoModifier},
        {"units", Qt::Key_F7, Qt::NoModifier},
        {"storage places", Qt::Key_F8, Qt::NoModifier},
        {"suppliers", Qt::Key_F10, Qt::NoModifier},
        {"projects in progress", Qt::Key_F11, Qt::NoModifier},
        {"project archive", Qt::Key_F11, Qt::ShiftModifier},
        {"notes", Qt::Key_F2, Qt::ControlModifier},
    };
    QWindow* window = Main().windowHandle();
    for (const bool overMaximized : {false, true}) {
        SCOPED_TRACE(overMaximized ? "over a maximized list" : "on a fresh start");
        // The stock list, maximized by hand, is the list the others open over.
        if (overMaximized) {
            QTest::keyClick(window, Qt::Key_F9);
            Settle();
            ASSERT_NE(Main().MDIArea()->activeSubWindow(), nullptr);
            Main().MDIArea()->activeSubWindow()->showMaximized();
        }
        for (const auto& key : keys) {
            if (overMaximized && key.Key == Qt::Key_F9)
                continue;
            SCOPED_TRACE(key.Name);
            ASSERT_EQ(Main().MDIArea()->subWindowList().isEmpty(), !overMaximized);
            QTest::keyClick(window, key.Key, key.Modifiers);
            Settle();
            QMdiSubWindow* sub = Main().MDIArea()->activeSubWindow();
            ASSERT_NE(sub, nullptr);
            auto* host = qobject_cast<TKVListHost*>(sub->widget());
            ASSERT_NE(host, nullptr);
            QAbstractItemView* view = host->Frame()->ListView();
            const QModelIndex root = view->rootIndex();
            ASSERT_GE(view->model()->rowCount(root), 1);
            EXPECT_EQ(QApplication::focusWidget(), view);
            EXPECT_EQ(view->currentIndex(), view->model()->index(0, 0, root));
            EXPECT_FALSE(view->selectionModel()->hasSelection());
            EXPECT_FALSE(host->Frame()->SelectedItemDBData().Select);
            if (overMaximized) {
                EXPECT_TRUE(sub->isMaximized());
                EXPECT_EQ(sub->geometry(), Workspace());
            }

            // Down selects the next row; a list of one row has nowhere to go.
            const auto* tree = qobject_cast<const QTreeView*>(view);
            const QModelIndex first = view->currentIndex();
            const QModelIndex next =
                tree ? tree->indexBelow(first) : view->model()->index(1, 0, root);
            QTest::keyClick(window, Qt::Key_Down);
            EXPECT_EQ(QApplication::focusWidget(), view);
            if (next.isValid()) {
                EXPECT_EQ(view->currentIndex(), next);
                EXPECT_TRUE(view->selectionModel()->isSelected(next));
                EXPECT_TRUE(host->Frame()->SelectedItemDBData().Select);
            } else {
                EXPECT_EQ(view->currentIndex(), first);
            }

            // On a fresh start the window closes again.
            if (!overMaximized) {
                ASSERT_TRUE(host->CloseWindow());
                Settle();
            }
        }
    }
}

TEST_F(FirstHourTest, PinDesignationOffersTheStandardNames) {
    RegisterCatalogueWindows();
    Connect(true);
    const QStringList standard =
        TdmMain::ReadUserListFile(QStringLiteral(KV_PROGRAM_DIR "pindesc.txt"));
    ASSERT_TRUE(standard.contains(QStringLiteral("VCC")) &&
                standard.contains(QStringLiteral("GND")));
    // A new pin of the LM358P (eight pins).
    TfrmPinEdit* card = OpenCardPin(0, 0, false, 1000, 61);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("LM358P - Вывод 9"));
    TKVButtonEdit* name = Find<TKVButtonEdit>(card, "PinName_MRUEdit");
    QComboBox* list = name->DropDown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(name->DropDownItems(), standard);
    EXPECT_EQ(name->text(), QStringLiteral("New Pin"));

    // The arrow, F4 and Alt+Down open the list; F4 is not the main window's class book then.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_F4, Qt::NoModifier},
                                                              {Qt::Key_Down, Qt::AltModifier}};
    for (const auto& [key, modifiers] : keys) {
        Activate(name);
        name->LineEdit()->setFocus();
        ASSERT_TRUE(WaitFor([name] { return name->LineEdit()->hasFocus(); }));
        QTest::keyClick(name->LineEdit(), key, modifiers);
        EXPECT_TRUE(WaitFor([list] { return list->view()->isVisible(); })) << key;
        list->hidePopup();
        Settle();
    }
    EXPECT_TRUE(Main().FindMDIChildren<TfrmClass>().empty());

    // A name of the list is taken; any other may be typed.
    list->showPopup();
    list->setCurrentIndex(list->findText(QStringLiteral("GND")));
    list->hidePopup();
    EXPECT_EQ(name->text(), QStringLiteral("GND"));
    name->setText(QStringLiteral("OUT3"));
    EXPECT_EQ(name->text(), QStringLiteral("OUT3"));
    EXPECT_EQ(name->DropDownItems(), standard);
    card->ForciblyCloseItem();
}

// Each picker of the program: with no row selected its OK is disabled and Enter chooses
// nothing; with a row selected OK hands that row back.
TEST_F(FirstHourTest, APickerChoosesOnlyASelectedRow) {
    RegisterCatalogueWindows();
    RegisterStockWindows();
    Connect(true);
    const std::pair<const char*, std::function<bool()>> pickers[] = {
        {"unit",
         [] {
             TKVSelectedItemDBData result;
             SelectUnit(0, 0, result);
             return result.Select;
         }},
        {"element type",
         [] {
             TKVSelectedItemDBData result;
             SelectElementType(0, 0, 1000, 20, result);
             return result.Select;
         }},
        {"stock record",
         [] {
             TKVSelectedLocalItemDBData result;
             SelectElementAvail(0, easdmAll, 0, 0, 0, result);
             return result.Select;
         }},
        {"project",
         [] {
             TKVSelectedLocalItemDBData result;
             SelectProject(0, result);
             return result.Select;
         }},
    };
    for (const auto& [name, run] : pickers) {
        bool okWithoutRow = true;
        bool stayedOpen = false;
        AnswerModal<TKVSelectDialog>([&](TKVSelectDialog* ADialog) {
            QPushButton* ok = ADialog->ButtonPanel()->OkBtn();
            okWithoutRow = ok->isEnabled();
            QTest::keyClick(ADialog->Frame()->ListView(), Qt::Key_Return);
            stayedOpen = ADialog->isVisible();
            FocusFirstRow(ADialog->Frame());
            if (ok->isEnabled())
                ok->click();
            else
                ADialog->reject();
        });
        EXPECT_TRUE(run()) << name << ": a selected row is chosen";
        EXPECT_FALSE(okWithoutRow) << name;
        EXPECT_TRUE(stayedOpen) << name;
    }
}

TEST_F(FirstHourTest, NewsPageOfTheFirstStartStaysInFront) {
    // A first start: the news page not yet shown, the connect dialog at start.
    QFile settings(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[Options]\nAutoLogin=1\nLogo=0\n");
    settings.close();
    // Help is shown in the program's help window, as the program shows it.
    TKVShellUserInterface shell;
    SetKVUserInterface(&shell);
    bool connectAsked = false;
    AnswerModal<TfrmConnect>([&connectAsked](TfrmConnect* ADialog) {
        connectAsked = true;
        ADialog->reject();
    });
    Main().show();
    ASSERT_TRUE(WaitFor([&connectAsked] { return connectAsked; }));
    Settle();
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == HelpWindow(); }));
    HelpWindow()->close();
    SetKVUserInterface(&FUI);
}

TEST_F(FirstHourTest, NewDatabaseOfOnesOwnTakesAStockRecordAtOnce) {
    RegisterStockWindows();
    // Made as the README tells a new user.
    const QString file = FDemoDir->filePath(QStringLiteral("my.fdb"));
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(KV_CREATEDB),
               {QStringLiteral("--dbid"), QStringLiteral("1011"), QStringLiteral("--description"),
                QStringLiteral("Моя база"), file});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    FDemoFile = file;
    Connect(true);
    EXPECT_EQ(dmMain->CurrentDBId(), 1011u);
    // The base units and classes, none of the demo's own rows.
    EXPECT_GE(Rows(QStringLiteral("SELECT ID FROM T_UNIT WHERE DBID = 0")).size(), 10);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM T_CLASS WHERE DBID = 0")).size(), 5);
    for (const char* table :
         {"T_ELEMENT_TYPE", "T_ELEMENT_AVAIL", "T_PROJECT", "T_CASE", "T_MAKER", "T_STORAGE"})
        EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM %1").arg(QLatin1String(table))).isEmpty())
            << table;

    // A stock record of a free name, counted in pieces chosen in the unit picker.
    TfrmElementAvailEdit* card = OpenCardElementAvail(0, false);
    ASSERT_NE(card, nullptr);
    Find<QLineEdit>(card, "ElementAvailName_TextEdit")->setText(QStringLiteral("Резистор 10 кОм"));
    Find<QLineEdit>(card, "ElementAvailCount_SpinEdit")->setText(QStringLiteral("25"));
    AnswerModal<TfrmSelectUnit>([](TfrmSelectUnit* ADialog) {
        ADialog->BookFrame()->SelectRecord(0, 9);
        ADialog->ButtonPanel()->OkBtn()->click();
    });
    Find<TKVButtonEdit>(card, "ElementAvailCountUnit_ButtonEdit")->Button()->click();
    Settle();
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ElementAvailCountUnit_ButtonEdit")->text(),
              QStringLiteral("шт."));
    ASSERT_TRUE(card->SaveItem()) << Messages.join(u'|').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT S_TYPENAME, CAST(V_COUNT_FLOAT AS INTEGER), "
                                  "UNITCOUNTDBID, UNITCOUNTID FROM T_ELEMENT_AVAIL")),
              (QList<QStringList>{{QStringLiteral("Резистор 10 кОм"), QStringLiteral("25"),
                                   QStringLiteral("0"), QStringLiteral("9")}}));
}
