// The small shared dialogs: one-line input, view chooser, user-list editor, list-item picker,
// icon-description editor and plug-in list, each with its result variables; the main window's
// commands that open them and reload the user lists; the workspace's double click.

#include "tests/shell/ShellTestSupport.h"

#include "shell/KVBookWindows.h"
#include "shell/KVShellUserInterface.h"
#include "shell/frmIconDescEdit.h"
#include "shell/frmInputText.h"
#include "shell/frmListItemSelect.h"
#include "shell/frmOkCancel.h"
#include "shell/frmOpenDataMode.h"
#include "shell/frmPluginList.h"
#include "shell/frmSelectCancel.h"
#include "shell/frmUserListEdit.h"
#include "tests/support/NonRegularFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cerrno>

namespace {

// Collects the column 0 texts of the top-level rows in order; child rows are not visited.
QStringList RowTexts(const QTreeWidget* AList) {
    QStringList texts;
    for (int i = 0; i < AList->topLevelItemCount(); ++i)
        texts << AList->topLevelItem(i)->text(0);
    return texts;
}

// The same for a flat list widget, one text per item in row order.
QStringList RowTexts(const QListWidget* AList) {
    QStringList texts;
    for (int i = 0; i < AList->count(); ++i)
        texts << AList->item(i)->text();
    return texts;
}

// Double-clicks row ARow of a list view.
void DoubleClickRow(QAbstractItemView* AView, int ARow) {
    // The row's centre is given in viewport coordinates. The single click before the double click
    // makes the row current, as a user's first press would, so the double click acts on that row.
    const QRect rect = AView->visualRect(AView->model()->index(ARow, 0));
    QTest::mouseClick(AView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(AView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace

// Adds to the main window fixture some helpers for files in the program folder, a read-only setup
// and a recorder of message boxes.
class SmallDialogsTest : public TMainWindowTest {
protected:
    QString ProgramFile(const QString& AName) const { return FProgramDir.filePath(AName); }
    void WriteProgramFile(const QString& AName, const QByteArray& AData) {
        QFile file(ProgramFile(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AData);
    }
    QByteArray ReadProgramFile(const QString& AName) const {
        QFile file(ProgramFile(AName));
        // A missing or unreadable file reads as empty, so this value cannot tell the two apart.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Makes the program's folder read-only for the data module made next.
    void MakeProgramFolderReadOnly() {
        // The seam is set before Main() makes the data module. The assert checks that the data
        // module took it, and it fails if an earlier call had already made the main window.
        SysTestSeams::SetFolderWritable(FProgramDir.path(), false);
        Main();
        ASSERT_TRUE(dmMain->AppDriveReadOnly());
    }
    // Records the message boxes' requests and answers them with OK.
    std::unique_ptr<TMessageDlgResponderScope> Record(std::vector<TMessageDlgRequest>& ARequests) {
        // The returned scope holds the responder, and the caller keeps it for as long as boxes
        // must be recorded. ARequests must outlive it, because the lambda stores it by reference.
        return std::make_unique<TMessageDlgResponderScope>(
            [&ARequests](const TMessageDlgRequest& ARequest) {
                ARequests.push_back(ARequest);
                return mrOk;
            });
    }
    // The error box of a failed write of AName: a folder stands where the file should be.
    QString WriteErrorText(const QString& AName) const {
        // The arguments fill the text in turn: first the full path in the program folder, then the
        // errno value for a folder found where a file was expected.
        return QStringLiteral("Ошибка при доступе к файлу %1. Код ошибки %2\n"
                              "Под этим именем есть папка.")
            .arg(dmMain->AppFolder() + AName)
            .arg(EISDIR);
    }
};

// ------------------------------------------------------------------------- one-line input

TEST_F(SmallDialogsTest, InputTextShowsPasswordAsStarsAndReturnsTheClearTextAsTyped) {
    // With a maximum length of 4 and a six-letter initial text, the editor keeps "секр", and
    // password echo shows four stars.
    TfrmInputText dlg(QStringLiteral("Пароль"), QStringLiteral("секрет"), 4, true);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Пароль"));
    EXPECT_EQ(dlg.TextEdit()->maxLength(), 4);
    EXPECT_EQ(dlg.TextEdit()->text(), QStringLiteral("секр"));
    EXPECT_EQ(dlg.TextEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.TextEdit()->displayText(), QStringLiteral("****"));

    InputTextValue.clear();
    // Queued before ShowInputTextDlg, whose modal loop the timer then acts in; Return in the
    // editor accepts.
    AnswerModal<TfrmInputText>([](TfrmInputText* ADialog) {
        ADialog->TextEdit()->setText(QStringLiteral(" ab "));
        QTest::keyClick(ADialog->TextEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(ShowInputTextDlg(QStringLiteral("Пароль"), QString(), 255, true), mrOk);
    EXPECT_EQ(InputTextValue, QStringLiteral(" ab ")) << "not trimmed, not starred";
}

TEST_F(SmallDialogsTest, InputTextEnterAcceptsOnEveryControlAndEscCancels) {
    struct TCase {
        const char* Name;
        std::function<void(TfrmInputText*)> Press;
        int Result;
    };
    // Enter on the Отмена button still counts as OK, while Esc and a click on Отмена both cancel.
    const std::vector<TCase> cases = {
        {"Enter in the editor",
         [](TfrmInputText* D) { QTest::keyClick(D->TextEdit(), Qt::Key_Return); }, mrOk},
        {"Enter on Отмена",
         [](TfrmInputText* D) {
             QTest::keyClick(Find<QPushButton>(D, "CancelBtn"), Qt::Key_Return);
         },
         mrOk},
        {"Esc", [](TfrmInputText* D) { QTest::keyClick(D->TextEdit(), Qt::Key_Escape); }, mrCancel},
        {"Отмена", [](TfrmInputText* D) { Find<QPushButton>(D, "CancelBtn")->click(); }, mrCancel},
    };
    for (const TCase& c : cases) {
        // Reset each round, so a cancel shows as the value staying "прежний".
        InputTextValue = QStringLiteral("прежний");
        // c is captured by reference. This holds up because each answer runs inside its own
        // ShowInputTextDlg call, before the loop moves on.
        AnswerModal<TfrmInputText>([&c](TfrmInputText* ADialog) {
            ADialog->TextEdit()->setText(QStringLiteral("новый"));
            c.Press(ADialog);
        });
        EXPECT_EQ(ShowInputTextDlg(QStringLiteral("Ввод"), QStringLiteral("x"), 0, false), c.Result)
            << c.Name;
        EXPECT_EQ(InputTextValue,
                  c.Result == mrOk ? QStringLiteral("новый") : QStringLiteral("прежний"))
            << c.Name;
    }
}

TEST_F(SmallDialogsTest, ShellInputAsksThroughTheInputDialog) {
    TKVShellUserInterface ui;
    QString text = QStringLiteral("старый");
    AnswerModal<TfrmInputText>([](TfrmInputText* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Пароль новостей"));
        EXPECT_EQ(ADialog->TextEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(ADialog->TextEdit()->maxLength(), 255);
        ADialog->TextEdit()->setText(QStringLiteral("тайна"));
        ADialog->accept();
    });
    // The shell passes the title, length and password echo on to the dialog and writes the
    // accepted text back into text.
    EXPECT_TRUE(ui.InputText(QStringLiteral("Пароль новостей"), text, 255, true));
    EXPECT_EQ(text, QStringLiteral("тайна"));

    AnswerModal<TfrmInputText>([](TfrmInputText* ADialog) {
        ADialog->TextEdit()->setText(QStringLiteral("другое"));
        ADialog->reject();
    });
    // When the dialog is rejected, InputText returns false and text keeps the value accepted
    // before.
    EXPECT_FALSE(ui.InputText(QString(), text, 255, false));
    EXPECT_EQ(text, QStringLiteral("тайна"));
}

TEST_F(SmallDialogsTest, ShellQuestionsAndErrorMessagesUseTheProgramsMessageBox) {
    TKVShellUserInterface ui;
    std::vector<TMessageDlgRequest> requests;
    int answer = mrYes;
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        requests.push_back(ARequest);
        return answer;
    });
    // requests collects four boxes: the Yes, the No, the Cancel and the error. Only the first and
    // the last are checked in detail.
    EXPECT_TRUE(ui.AskYesNo(QStringLiteral("Переместить?")));
    // Only Yes is Yes: No and closing the box are No.
    for (const int other : {mrNo, mrCancel}) {
        answer = other;
        EXPECT_FALSE(ui.AskYesNo(QStringLiteral("Переместить?"))) << other;
    }
    ui.ShowErrorMessage(QStringLiteral("Не удалось"));
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].Text, QStringLiteral("Переместить?"));
    EXPECT_EQ(requests[0].Kind, mdkConfirmation);
    EXPECT_EQ(requests[0].Buttons, mdbYes | mdbNo);
    EXPECT_EQ(requests[3].Text, QStringLiteral("Не удалось"));
    EXPECT_EQ(requests[3].Kind, mdkError);
    EXPECT_EQ(requests[3].Buttons, TMessageDlgButtons(mdbOK));
}

// ---------------------------------------------------------------------------- view chooser

TEST_F(SmallDialogsTest, ViewChooserListsTheViewsOfTheMaskInOrdinalOrder) {
    // With every bit set, the rows run over types 1 to 28, and row r shows type r + 1.
    TfrmOpenDataMode all(0xFFFFFFFFu);
    ASSERT_EQ(all.ListView()->topLevelItemCount(), 28) << "bit 0 and bits 29 to 31 list nothing";
    for (int row = 0; row < 28; ++row)
        EXPECT_EQ(all.RowType(row), row + 1);
    EXPECT_EQ(all.ListView()->topLevelItem(0)->text(0), QStringLiteral("Классы"));
    EXPECT_EQ(all.ListView()->topLevelItem(27)->text(0), QStringLiteral("Заметки"));
    EXPECT_EQ(all.windowTitle(), QStringLiteral("Выбор информации для отображения"));
    EXPECT_EQ(all.HelpTopic(), QStringLiteral("OpenDataMode"));
    EXPECT_EQ(all.SelectCancel()->OkBtn()->text(), QStringLiteral("Выбрать"));

    // 60 is 4 + 8 + 16 + 32, so the four class views sit on bits 2 to 5, and a chooser for mask 60
    // lists them in that order.
    EXPECT_EQ(OpenDataModeSet({odmtClass, odmtElementTypesOnClass, odmtBaseParamsOnClass,
                               odmtElementSupplierOnClass}),
              60u);
    TfrmOpenDataMode classViews(60);
    EXPECT_EQ(RowTexts(classViews.ListView()),
              (QStringList{"Редактирование/просмотр класса", "Типы элементов по классу",
                           "Базовые параметры класса", "Прайс по классу типов элементов"}));
    // On opening, the first row is current and selected, which is what lets Return accept at once
    // in the next test.
    ASSERT_NE(classViews.ListView()->currentItem(), nullptr);
    EXPECT_TRUE(classViews.ListView()->topLevelItem(0)->isSelected());
}

TEST_F(SmallDialogsTest, ViewChooserEnterAcceptsThePreselectedFirstView) {
    // Set to a view outside mask 60, to show that opening the chooser resets it.
    SelectedOpenDataModeType = odmtNote;
    AnswerModal<TfrmOpenDataMode>([](TfrmOpenDataMode* ADialog) {
        EXPECT_EQ(SelectedOpenDataModeType, odmtNone) << "reset when the chooser opens";
        QTest::keyClick(ADialog->ListView(), Qt::Key_Return);
    });
    EXPECT_EQ(SelectOpenDataMode(60), mrOk);
    EXPECT_EQ(SelectedOpenDataModeType, odmtClass);

    AnswerModal<TfrmOpenDataMode>(
        [](TfrmOpenDataMode* ADialog) { DoubleClickRow(ADialog->ListView(), 2); });
    EXPECT_EQ(SelectOpenDataMode(60), mrOk);
    EXPECT_EQ(SelectedOpenDataModeType, odmtBaseParamsOnClass);

    AnswerModal<TfrmOpenDataMode>(
        [](TfrmOpenDataMode* ADialog) { QTest::keyClick(ADialog->ListView(), Qt::Key_Escape); });
    // Esc leaves the type at odmtNone, the value set when the chooser opened.
    EXPECT_EQ(SelectOpenDataMode(60), mrCancel);
    EXPECT_EQ(SelectedOpenDataModeType, odmtNone);
}

TEST_F(SmallDialogsTest, ViewChooserWithoutSelectedViewCannotBeAcceptedButCancelled) {
    // Mask 0 lists no rows, and mask 60 lists four with the selection cleared, so neither has
    // anything to accept.
    for (TKVOpenDataModeTypes mask : {0u, 60u}) {
        TfrmOpenDataMode dlg(mask);
        dlg.ListView()->clearSelection();
        dlg.show();
        dlg.SelectCancel()->OkBtn()->click();
        // OK with nothing selected neither closes the chooser nor sets a type; only Отмена closes
        // it, with mrCancel.
        EXPECT_TRUE(dlg.isVisible()) << mask;
        EXPECT_EQ(SelectedOpenDataModeType, odmtNone);
        dlg.SelectCancel()->CancelBtn()->click();
        EXPECT_FALSE(dlg.isVisible()) << mask;
        EXPECT_EQ(dlg.result(), mrCancel);
    }
}

// ------------------------------------------------------------------------ user-list editor

TEST_F(SmallDialogsTest, UserListThatDoesNotExistOpensEmptyAndIsCreatedBySaving) {
    // Main() makes the data module, whose AppFolder the dialog joins to its file name.
    Main();
    TfrmUserListEdit dlg(QStringLiteral("pindesc.txt"));
    EXPECT_EQ(dlg.FileName(), dmMain->AppFolder() + QStringLiteral("pindesc.txt"));
    EXPECT_EQ(dlg.FileNameLabel()->text(), dlg.FileName());
    EXPECT_TRUE(dlg.TextMemo()->toPlainText().isEmpty());
    // Save is enabled even though the file does not exist yet.
    EXPECT_TRUE(dlg.SaveButton()->isEnabled());
    EXPECT_EQ(dlg.HelpTopic(), QStringLiteral("UserListEdit"));

    dlg.show();
    dlg.TextMemo()->setPlainText(QStringLiteral("VCC\nGND\n\nЗемля\n"));
    dlg.SaveButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), mrOk);
    // The text is written as UTF-8 exactly as typed, with the blank line and the final newline
    // kept.
    EXPECT_EQ(ReadProgramFile(QStringLiteral("pindesc.txt")),
              QStringLiteral("VCC\nGND\n\nЗемля\n").toUtf8());
}

TEST_F(SmallDialogsTest, UserListShowsTheLinesOfItsFileAndSavesThemBack) {
    // A list written by an older version: Windows-1251 with CR LF.
    WriteProgramFile(QStringLiteral("projcatdesc.txt"),
                     QByteArray("\xD0\xE0\xE4\xE8\xEE\r\nTools\r\n"));
    Main();
    TfrmUserListEdit dlg(QStringLiteral("projcatdesc.txt"));
    // The lines are read without their CR LF endings. Saving them and reading them back through
    // ReadUserListFile gives the same two lines.
    EXPECT_EQ(dlg.Lines(), (QStringList{"Радио", "Tools"}));
    dlg.show();
    // Save_ButtonClick is called directly rather than through the button, so the save runs
    // whatever state the button is in.
    dlg.Save_ButtonClick();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(TdmMain::ReadUserListFile(ProgramFile(QStringLiteral("projcatdesc.txt"))),
              (QStringList{"Радио", "Tools"}));
}

TEST_F(SmallDialogsTest, UserListFailedWriteShowsTheErrorAndKeepsTheDialogAndText) {
    Main();
    std::vector<TMessageDlgRequest> boxes;
    auto responder = Record(boxes);
    TfrmUserListEdit dlg(QStringLiteral("pindesc.txt"));
    // A folder takes the file's name while the dialog is open.
    ASSERT_TRUE(QDir(FProgramDir.path()).mkdir(QStringLiteral("pindesc.txt")));
    dlg.show();
    dlg.TextMemo()->setPlainText(QStringLiteral("A1\nB2"));
    dlg.Save_ButtonClick();
    // Exactly one error box appears, with OK only. The dialog stays open with the typed text, so
    // nothing is lost.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, WriteErrorText(QStringLiteral("pindesc.txt")));
    EXPECT_EQ(boxes[0].Kind, mdkError);
    EXPECT_EQ(boxes[0].Buttons, TMessageDlgButtons(mdbOK));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.TextMemo()->toPlainText(), QStringLiteral("A1\nB2"));
    // Only the settings file remains: the name is a folder, and no temporary file from the write
    // is left behind.
    EXPECT_EQ(QDir(FProgramDir.path()).entryList(QDir::Files), QStringList{"Korvant.ini"})
        << "no temporary file is left behind";
}

TEST_F(SmallDialogsTest, UserListOnReadOnlyProgramFolderShowsNoPathAndCannotSave) {
    WriteProgramFile(QStringLiteral("pindesc.txt"), "A\n");
    // In a read-only folder the file's contents still show, but without the path; the memo cannot
    // be edited and Save is disabled.
    MakeProgramFolderReadOnly();
    TfrmUserListEdit dlg(QStringLiteral("pindesc.txt"));
    EXPECT_EQ(dlg.TextMemo()->toPlainText(), QStringLiteral("A"));
    EXPECT_TRUE(dlg.FileNameLabel()->text().isEmpty());
    EXPECT_TRUE(dlg.TextMemo()->isReadOnly());
    EXPECT_FALSE(dlg.SaveButton()->isEnabled());
    dlg.show();
    dlg.TextMemo()->setPlainText(QStringLiteral("B"));
    // Even when called directly, the save writes nothing: the file keeps its old contents and the
    // dialog stays open.
    dlg.Save_ButtonClick();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(ReadProgramFile(QStringLiteral("pindesc.txt")), QByteArray("A\n"));
}

TEST_F(SmallDialogsTest, UserListCutsWhatIsTypedBeyondTheLimitButShowsALongerFileWhole) {
    const int limit = TfrmUserListEdit::MaxTextLength;
    // A file of limit + 10 bytes shows whole. Inserting into it adds nothing, since it is already
    // over the limit.
    WriteProgramFile(QStringLiteral("long.txt"), QByteArray(limit + 10, 'a'));
    Main();
    TfrmUserListEdit longFile(QStringLiteral("long.txt"));
    EXPECT_EQ(longFile.TextMemo()->toPlainText().size(), limit + 10);
    longFile.TextMemo()->insertPlainText(QStringLiteral("xyz"));
    EXPECT_EQ(longFile.TextMemo()->toPlainText().size(), limit + 10);

    TfrmUserListEdit empty(QStringLiteral("none.txt"));
    // limit - 2 characters go in, then four more. Only two of those fit, so the text ends in "cd"
    // at exactly limit characters.
    empty.TextMemo()->insertPlainText(QString(limit - 2, QLatin1Char('b')));
    empty.TextMemo()->insertPlainText(QStringLiteral("cdef"));
    EXPECT_EQ(empty.TextMemo()->toPlainText(), QString(limit - 2, QLatin1Char('b')) + "cd");
}

// ------------------------------------------------------------------------ list-item picker

TEST_F(SmallDialogsTest, ListItemPickerSplitsTheTextAndPreselectsTheLine) {
    AnswerModal<TfrmListItemSelect>([](TfrmListItemSelect* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Шаблон"));
        EXPECT_EQ(RowTexts(ADialog->ListBox()), (QStringList{"один", "два", "", "три"}));
        EXPECT_EQ(ADialog->ListBox()->currentRow(), 1);
        QTest::keyClick(ADialog->ListBox(), Qt::Key_Return);
    });
    // The text is split on both CR LF and LF. The empty line keeps its row and the final newline
    // adds none, which gives four rows, with index 1 current on opening.
    EXPECT_EQ(
        SelectListItem(QStringLiteral("Шаблон"), QStringLiteral("один\r\nдва\n\nтри\n"), 1, true),
        mrOk);
    EXPECT_EQ(SelectedListItemIndex, 1);
    EXPECT_EQ(SelectedListItemText, QStringLiteral("два"));

    const QStringList strings{"x", "y"};
    // From a string list with no preselection (-1), a double click on row 1 accepts that row.
    AnswerModal<TfrmListItemSelect>(
        [](TfrmListItemSelect* ADialog) { DoubleClickRow(ADialog->ListBox(), 1); });
    EXPECT_EQ(SelectListItemFromStrings(QString(), &strings, -1, true), mrOk);
    EXPECT_EQ(SelectedListItemIndex, 1);
    EXPECT_EQ(SelectedListItemText, QStringLiteral("y"));

    // Both -1 and an index past the end (2 with two strings) leave no row selected.
    for (int index : {-1, 2}) {
        TfrmListItemSelect dlg(QString(), strings, index, false);
        EXPECT_TRUE(dlg.ListBox()->selectedItems().isEmpty()) << index;
    }
    TfrmListItemSelect none(QString(), QStringList(), 0, false);
    EXPECT_EQ(none.ListBox()->count(), 0);
    AnswerModal<TfrmListItemSelect>([](TfrmListItemSelect* ADialog) {
        EXPECT_EQ(ADialog->ListBox()->count(), 0);
        ADialog->reject();
    });
    // A null list opens the picker empty, and rejecting it gives mrCancel.
    EXPECT_EQ(SelectListItemFromStrings(QString(), nullptr, -1, false), mrCancel);
}

TEST_F(SmallDialogsTest, ListItemPickerOkWithoutSelectedLine) {
    const QStringList lines{"a", "b"};
    // Must select: OK stays open.
    SelectedListItemText = QStringLiteral("прежняя");
    // With the must-select flag and no row chosen, OK keeps the dialog open and leaves
    // SelectedListItemIndex at -1.
    TfrmListItemSelect must(QString(), lines, -1, true);
    must.show();
    Find<QPushButton>(must, "OkBtn")->click();
    EXPECT_TRUE(must.isVisible());
    EXPECT_EQ(SelectedListItemIndex, -1);
    Find<QPushButton>(must, "CancelBtn")->click();
    EXPECT_FALSE(must.isVisible());
    EXPECT_EQ(must.result(), mrCancel);

    // Free choice: OK closes with no line.
    SelectedListItemIndex = 5;
    TfrmListItemSelect free(QString(), lines, -1, false);
    free.show();
    Find<QPushButton>(free, "OkBtn")->click();
    EXPECT_FALSE(free.isVisible());
    EXPECT_EQ(free.result(), mrOk);
    EXPECT_EQ(SelectedListItemIndex, -1);
    EXPECT_EQ(SelectedListItemText, QStringLiteral("прежняя"));
}

// ---------------------------------------------------------------- icon-description editor

TEST_F(SmallDialogsTest, IconDescriptionsShorterThanTheIconsGiveEmptyRowsAndSaveOneLinePerIcon) {
    WriteProgramFile(QStringLiteral("classdesc.txt"), "Резисторы\nКонденсаторы\n");
    Main();
    const int icons = dmMain->ElementClassImgList.Count();
    // More than three icons are needed, so that rows exist past the file's two lines.
    ASSERT_GT(icons, 3);
    TfrmIconDescEdit dlg(QStringLiteral("classdesc.txt"), TfrmIconDescEdit::ClassIconsListIndex);
    EXPECT_EQ(dlg.HelpTopic(), QStringLiteral("IconDescEdit"));
    EXPECT_EQ(dlg.FileNameLabel()->text(), dmMain->AppFolder() + QStringLiteral("classdesc.txt"));
    QTreeWidget* list = dlg.ListView();
    // There is one row per icon, whatever the file's line count, and rows past the file's lines
    // are empty.
    ASSERT_EQ(list->topLevelItemCount(), icons);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Резисторы"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Конденсаторы"));
    EXPECT_TRUE(list->topLevelItem(2)->text(0).isEmpty());
    EXPECT_FALSE(list->topLevelItem(icons - 1)->icon(0).isNull());
    EXPECT_TRUE(list->topLevelItem(0)->flags() & Qt::ItemIsEditable);

    dlg.show();
    list->setCurrentItem(list->topLevelItem(0));
    // Delete clears the current row's description instead of removing the row.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(list->topLevelItem(0)->text(0).isEmpty());
    list->setCurrentItem(list->topLevelItem(2));
    // Queued before the double click on row 2, which opens the input dialog for that row's name.
    AnswerModal<TfrmInputText>([](TfrmInputText* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Название иконки"));
        EXPECT_EQ(ADialog->TextEdit()->maxLength(), 255);
        EXPECT_EQ(ADialog->TextEdit()->echoMode(), QLineEdit::Normal);
        ADialog->TextEdit()->setText(QStringLiteral("Диоды"));
        ADialog->accept();
    });
    DoubleClickRow(list, 2);
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Диоды"));

    dlg.SaveButton()->click();
    EXPECT_EQ(dlg.result(), mrOk);
    // Expected saved list: row 0 emptied by Delete, row 1 kept from the file, row 2 as typed, and
    // every other row empty.
    QStringList expected(icons, QString());
    expected[1] = QStringLiteral("Конденсаторы");
    expected[2] = QStringLiteral("Диоды");
    const QStringList saved =
        TdmMain::ReadUserListFile(ProgramFile(QStringLiteral("classdesc.txt")));
    EXPECT_EQ(saved, expected);
    // One newline per icon, so empty descriptions still take a line and each line stays at its
    // icon's position.
    EXPECT_EQ(ReadProgramFile(QStringLiteral("classdesc.txt")).count('\n'), icons);
}

TEST_F(SmallDialogsTest, IconDescriptionStillBeingEditedInPlaceIsSaved) {
    Main();
    TfrmIconDescEdit dlg(QStringLiteral("projdesc.txt"), TfrmIconDescEdit::ProjectIconsListIndex);
    ASSERT_EQ(dlg.ListView()->topLevelItemCount(), dmMain->ProjectImgList.Count());
    dlg.show();
    dlg.activateWindow();
    QTreeWidget* list = dlg.ListView();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    list->editItem(list->topLevelItem(0));
    // Opening the in-place editor puts a QLineEdit under the list, where it is found as a child.
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Усилители"));
    // As the button's shortcut does: the focus stays in the editor.
    dlg.Save_ButtonClick();
    EXPECT_EQ(dlg.result(), mrOk);
    // The text still in the open editor is committed before the file is written.
    EXPECT_EQ(TdmMain::ReadUserListFile(ProgramFile(QStringLiteral("projdesc.txt"))).value(0),
              QStringLiteral("Усилители"));
}

TEST_F(SmallDialogsTest, IconDescriptionsOfAnUnknownListAreEmptyAndSaveAnEmptyFile) {
    WriteProgramFile(QStringLiteral("other.txt"), "a\nb\n");
    Main();
    // 3001 names no known icon list, so no rows are shown, yet the file's lines are still read
    // into IconDescList.
    TfrmIconDescEdit dlg(QStringLiteral("other.txt"), 3001);
    EXPECT_EQ(dlg.ListView()->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.IconDescList(), (QStringList{"a", "b"}));
    dlg.Save_ButtonClick();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_TRUE(QFileInfo::exists(ProgramFile(QStringLiteral("other.txt"))));
    // Saving with no rows writes an empty file in place of the two lines.
    EXPECT_TRUE(ReadProgramFile(QStringLiteral("other.txt")).isEmpty());
}

TEST_F(SmallDialogsTest, IconDescriptionsFailedWriteKeepsTheDialogAndTheDescriptions) {
    Main();
    std::vector<TMessageDlgRequest> boxes;
    auto responder = Record(boxes);
    TfrmIconDescEdit dlg(QStringLiteral("classdesc.txt"), TfrmIconDescEdit::ClassIconsListIndex);
    // A folder takes the file's name while the dialog is open.
    ASSERT_TRUE(QDir(FProgramDir.path()).mkdir(QStringLiteral("classdesc.txt")));
    dlg.show();
    // Edited directly on the item, so the change is in the list when the save fails.
    dlg.ListView()->topLevelItem(0)->setText(0, QStringLiteral("Реле"));
    dlg.Save_ButtonClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, WriteErrorText(QStringLiteral("classdesc.txt")));
    EXPECT_EQ(boxes[0].Kind, mdkError);
    EXPECT_TRUE(dlg.isVisible());
    // After the error box, the typed description is still in row 0.
    EXPECT_EQ(dlg.ListView()->topLevelItem(0)->text(0), QStringLiteral("Реле"));
}

TEST_F(SmallDialogsTest, IconDescriptionsOnReadOnlyProgramFolderShowNoPathAndCannotSave) {
    WriteProgramFile(QStringLiteral("classdesc.txt"), "Резисторы\n");
    MakeProgramFolderReadOnly();
    TfrmIconDescEdit dlg(QStringLiteral("classdesc.txt"), TfrmIconDescEdit::ClassIconsListIndex);
    EXPECT_EQ(dlg.ListView()->topLevelItem(0)->text(0), QStringLiteral("Резисторы"));
    EXPECT_TRUE(dlg.FileNameLabel()->text().isEmpty());
    EXPECT_FALSE(dlg.SaveButton()->isEnabled());
    // Read-only also makes the rows uneditable and turns off every edit trigger on the view.
    EXPECT_FALSE(dlg.ListView()->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(dlg.ListView()->editTriggers(), QAbstractItemView::NoEditTriggers);
    dlg.show();
    dlg.Save_ButtonClick();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(ReadProgramFile(QStringLiteral("classdesc.txt")), QByteArray("Резисторы\n"));
}

// ----------------------------------------------------------------------------- plug-in list

TEST_F(SmallDialogsTest, PluginListIsEmptyAndTakesOnlyASelectedRow) {
    // Set beforehand to show that constructing the list empties it.
    SelectedPluginName = QStringLiteral("old.so");
    TfrmPluginList dlg;
    EXPECT_TRUE(SelectedPluginName.isEmpty()) << "emptied when the list opens";
    EXPECT_EQ(dlg.HelpTopic(), QStringLiteral("Plugins"));
    EXPECT_EQ(Find<QTreeWidget>(dlg, "Plugins_ListView")->topLevelItemCount(), 0);
    EXPECT_FALSE(Find<QPushButton>(dlg, "Use_Button")->isEnabled());
    dlg.show();
    // accept() with no row chosen leaves the list open.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());

    // The choice itself, on a row put in by hand.
    auto* row = new QTreeWidgetItem(Find<QTreeWidget>(dlg, "Plugins_ListView"),
                                    {"Отчет", "report.so", "1.0"});
    // The list finds no plug-ins here, so a row added by hand tests the choice; making it current
    // enables Use.
    Find<QTreeWidget>(dlg, "Plugins_ListView")->setCurrentItem(row);
    EXPECT_TRUE(Find<QPushButton>(dlg, "Use_Button")->isEnabled());
    DoubleClickRow(Find<QTreeWidget>(dlg, "Plugins_ListView"), 0);
    EXPECT_TRUE(dlg.isVisible()) << "a double click does nothing";
    // Refresh rebuilds the list from what it finds, which removes the added row and disables Use
    // again.
    Find<QPushButton>(dlg, "Refresh_Button")->click();
    EXPECT_EQ(Find<QTreeWidget>(dlg, "Plugins_ListView")->topLevelItemCount(), 0);
    EXPECT_FALSE(Find<QPushButton>(dlg, "Use_Button")->isEnabled());
    row = new QTreeWidgetItem(Find<QTreeWidget>(dlg, "Plugins_ListView"),
                              {"Отчет", "report.so", "1.0"});
    Find<QTreeWidget>(dlg, "Plugins_ListView")->setCurrentItem(row);
    Find<QPushButton>(dlg, "Use_Button")->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), mrOk);
    // The chosen name is the row's second column.
    EXPECT_EQ(SelectedPluginName, QStringLiteral("report.so"));
}

// ---------------------------------------------------------------------------- main window

TEST_F(SmallDialogsTest, UserListCommandsEditTheirFileAndReloadOnlyTheirList) {
    struct TCase {
        const char* Action;
        const char* File;
        // Points to the TdmMain member that holds this command's list, read through dmMain->*List.
        QStringList TdmMain::*List;
        bool Icons;
    };
    const std::vector<TCase> cases = {
        {"mmiUL_ClassIconDesc", "classdesc.txt", &TdmMain::ClassIconDesc, true},
        {"mmiUL_PinDesc", "pindesc.txt", &TdmMain::PinNameDesc, false},
        {"mmiUL_ProjectDesc", "projcatdesc.txt", &TdmMain::ProjectCategoryDesc, false},
        {"mmiUL_ProjectIconDesc", "projdesc.txt", &TdmMain::ProjectIconDesc, true},
    };
    // Every file starts as "old" before Main(), so each list holds "old" from the start.
    for (const TCase& c : cases)
        WriteProgramFile(QLatin1String(c.File), "old\n");
    Main();
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        QAction* action = MainAction(c.Action);
        ASSERT_TRUE(action->isEnabled()) << c.Action;
        const QString file = dmMain->AppFolder() + QLatin1String(c.File);
        // Cancel: the list stays as it was read, even when the file changed meanwhile.
        const auto cancel = [&](auto* ADialog) {
            EXPECT_EQ(ADialog->FileName(), file);
            WriteProgramFile(QLatin1String(c.File), "other\n");
            ADialog->reject();
        };
        // The answer is queued for the dialog class the command opens: the icon editor for icon
        // lists, the text editor for the others.
        if (c.Icons)
            AnswerModal<TfrmIconDescEdit>(cancel);
        else
            AnswerModal<TfrmUserListEdit>(cancel);
        // The command runs the modal dialog before trigger returns, so the queued answer has
        // already closed it by the next line.
        action->trigger();
        EXPECT_EQ(dmMain->*c.List, QStringList{"old"}) << c.Action;

        if (c.Icons)
            AnswerModal<TfrmIconDescEdit>([](TfrmIconDescEdit* ADialog) {
                ADialog->ListView()->topLevelItem(0)->setText(0, QStringLiteral("new"));
                // Saving writes "new" over the "other" left by the cancel round and closes the
                // dialog with OK; after that, the command rereads this list alone.
                ADialog->Save_ButtonClick();
            });
        else
            AnswerModal<TfrmUserListEdit>([](TfrmUserListEdit* ADialog) {
                ADialog->TextMemo()->setPlainText(QStringLiteral("new"));
                ADialog->Save_ButtonClick();
            });
        action->trigger();
        // This list and those edited before are new; the others are as they were read.
        for (size_t j = 0; j < cases.size(); ++j)
            EXPECT_EQ((dmMain->*cases[j].List).value(0), j <= i ? "new" : "old")
                << c.Action << " " << cases[j].Action;
    }
}

// A user list under whose name something other than a regular file stands is refused at once:
// its command tells so naming the file and opens no editor, and the list and the file stay as
// they were.
TEST_F(SmallDialogsTest, UserListCommandsRefuseAFileThatIsNoRegularFile) {
    // The four commands and the file each one edits, as in the test above.
    const std::pair<const char*, const char*> commands[] = {
        {"mmiUL_ClassIconDesc", "classdesc.txt"},
        {"mmiUL_PinDesc", "pindesc.txt"},
        {"mmiUL_ProjectDesc", "projcatdesc.txt"},
        {"mmiUL_ProjectIconDesc", "projdesc.txt"},
    };
    Main();
    const QTemporaryDir devices;
    for (const TNonRegularCase& c : NonRegularCases()) {
        for (const auto& [action, name] : commands) {
            SCOPED_TRACE(testing::Message() << c.Name << " " << action);
            const QString file = ProgramFile(QLatin1String(name));
            // Whatever the last round left at the name, a file or a folder, is removed first so
            // the new kind can be made there.
            QFile::remove(file);
            QDir(file).removeRecursively();
            // An empty returned string means the non-regular file was made.
            ASSERT_EQ(MakeNonRegularFile(c.Kind, file, devices.filePath(QLatin1String(name))),
                      QString());
            // Cleared each round, so ErrorMessages holds only this command's message.
            FUI.Clear();
            int editors = 0;
            // A plain timer is used instead of AnswerModal, because no editor is expected and
            // AnswerModal would fail the test when none came. Any editor that does open is counted
            // and rejected, so the command still returns.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&editors] {
                if (auto* dlg =
                        qobject_cast<TKVUserFileDialog*>(QApplication::activeModalWidget())) {
                    ++editors;
                    dlg->reject();
                }
            });
            watch.start(5);
            {
                // Only the named-pipe case gives the guard the file's path, and the guard's block
                // ends as soon as the command returns.
                const THangGuard guard(c.Kind == skPipe ? QStringList{file} : QStringList());
                MainAction(action)->trigger();
                EXPECT_FALSE(guard.Fired()) << "the editor waited on a named pipe";
            }
            watch.stop();
            EXPECT_EQ(editors, 0);
            // Exactly one error, naming the full path and the case's reason.
            EXPECT_EQ(FUI.ErrorMessages,
                      QStringList{QStringLiteral("Не удалось прочитать файл «%1»: %2.")
                                      .arg(file, QString::fromUtf8(c.Reason))});
            // The command left the thing at the name as it found it.
            EXPECT_TRUE(IsNonRegularFile(c.Kind, file));
        }
    }
    // No regular pindesc.txt existed when Main() read it, and the refusals never fill the list, so
    // it stays empty.
    EXPECT_TRUE(dmMain->PinNameDesc.isEmpty());
}

TEST_F(SmallDialogsTest, PluginCommandOpensThePluginList) {
    TTestDataBase db;
    // The plug-in command is tried on a connected database; ConnectThroughDialog answers the
    // dialog and any boxes with OK.
    ConnectThroughDialog(db.FileName());
    ASSERT_TRUE(dmMain->DBConnected());
    bool shown = false;
    AnswerModal<TfrmPluginList>([&shown](TfrmPluginList* ADialog) {
        shown = true;
        ADialog->reject();
    });
    MainAction("mmiPlugins")->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(SmallDialogsTest, WorkspaceDoubleClickOffersTheViewsThatHaveWindowsWhileConnected) {
    Main().show();
    QWidget* workspace = Main().MDIArea()->viewport();
    // Disconnected: nothing is offered. A guard closes any dialog that would open.
    int opened = 0;
    {
        // A stack timer is used rather than AnswerModal, since no dialog should come; it stops
        // when the block ends.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&opened] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++opened;
                dlg->reject();
            }
        });
        guard.start(5);
        // With no position given, QTest double-clicks the centre of the workspace viewport.
        QTest::mouseDClick(workspace, Qt::LeftButton);
    }
    EXPECT_EQ(opened, 0);

    TTestDataBase db;
    ConnectThroughDialog(db.FileName());
    ASSERT_TRUE(dmMain->DBConnected());
    // No list window registered: no chooser either.
    {
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&opened] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++opened;
                dlg->reject();
            }
        });
        guard.start(5);
        QTest::mouseDClick(workspace, Qt::LeftButton);
    }
    EXPECT_EQ(opened, 0);

    // The views of the registered windows, in their order; the chosen one opens its window.
    int unitsOpened = 0;
    // The second callback of each entry runs when its view is chosen; here it counts openings of
    // the units window.
    RegisterBookWindow(bwUnits, {[](TKVMDIChild&) { return false; }, [&] { ++unitsOpened; }});
    RegisterBookWindow(bwCases, {[](TKVMDIChild&) { return false; }, [] {}});
    QStringList offered;
    AnswerModal<TfrmOpenDataMode>([&offered](TfrmOpenDataMode* ADialog) {
        offered = RowTexts(ADialog->ListView());
        // Row 1 is the units view, as the expected order below shows.
        DoubleClickRow(ADialog->ListView(), 1);
    });
    QTest::mouseDClick(workspace, Qt::LeftButton);
    // Cleared at once, so these registrations, one of which holds unitsOpened by reference, do not
    // outlive the test.
    ClearBookWindows();
    // The views come in the chooser's order, cases before units, not in the order they were
    // registered.
    EXPECT_EQ(offered, (QStringList{"Корпуса", "Единицы измерения"}));
    EXPECT_EQ(unitsOpened, 1);
}
