#pragma once

// The main window on a temporary program folder, with the recording user interface, a settings
// file that keeps the start quiet (no splash, no connect dialog, no news page) and the drive seams
// cleared after each test; child windows and a card for the registry tests; and a helper that
// answers a modal dialog from a timer.

#include "core/udmMain.h"
#include "platform/sys/SysDrive.h"
#include "shell/KVCard.h"
#include "shell/KVMDIChild.h"
#include "shell/KVRecordNotice.h"
#include "shell/KVWorkbookGrid.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"

#include "tests/support/TestComponents.h"
#include "tests/support/TestDataBase.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TestUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Test messages show texts as text.
inline void PrintTo(const QString& AText, std::ostream* AOut) {
    *AOut << '"' << AText.toStdString() << '"';
}

// Records what the record notice tells while it lives: the changes of each notice in order.
class TNoticeRecorder {
public:
    TNoticeRecorder() {
        FConnection =
            QObject::connect(&TKVRecordNotice::Instance(), &TKVRecordNotice::RecordsChanged,
                             [this](const TKVRecordChanges& AChanges, const QObject*) {
                                 Notices.push_back(AChanges);
                             });
    }
    ~TNoticeRecorder() { QObject::disconnect(FConnection); }
    TNoticeRecorder(const TNoticeRecorder&) = delete;
    TNoticeRecorder& operator=(const TNoticeRecorder&) = delete;

    std::vector<TKVRecordChanges> Notices;

private:
    QMetaObject::Connection FConnection;
};

inline void PrintTo(const TKVRecordChange& AChange, std::ostream* AOut) {
    *AOut << '{' << AChange.ItemType << ", " << AChange.DBId << ", " << AChange.Id << ", "
          << AChange.ActionType << '}';
}

// The owner of AnswerModal's timers. As every test ends, the timers there go: one that still
// waits is a dialog the test waited for that never came, and fails the test. None answers a
// dialog of the next test or calls an answer whose captures are gone.
QObject& ModalAnswerTimers();

// Answers the next modal dialog of class T: a timer waits until it is the active modal widget
// and hands it to AAnswer, which must close it. The dialog must come before the test ends.
template <class T> void AnswerModal(std::function<void(T*)> AAnswer) {
    auto* timer = new QTimer(&ModalAnswerTimers());
    timer->setObjectName(QLatin1String(T::staticMetaObject.className()));
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, AAnswer] {
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            AAnswer(dlg);
        }
    });
    timer->start();
}

// Drives a workbook grid with keys as a user does, through the widget that has the focus: the
// grid's view, or the cell editor open in it. The grid's window must be active.
class TGridKeys {
public:
    explicit TGridKeys(TKVWorkbookGrid* AGrid) : FGrid(AGrid) { AGrid->View()->setFocus(); }

    // (column, row) of the current cell.
    QPair<int, int> Current() const {
        const QModelIndex current = FGrid->View()->currentIndex();
        return {current.column(), current.row()};
    }
    // Makes the cell current and the only one selected, as a click does (whatever modifier
    // keys the test's earlier shortcuts left the application believing held).
    void Go(int AColumn, int ARow) const {
        FGrid->View()->selectionModel()->setCurrentIndex(
            FGrid->View()->model()->index(ARow, AColumn), QItemSelectionModel::ClearAndSelect);
    }
    static void Type(const QString& AText) {
        // The first character opens the cell's editor, which takes the others.
        for (const QChar c : AText)
            TypeText(QApplication::focusWidget(), QString(c));
    }
    static void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), AKey, AModifiers);
    }
    // Types the cells of one row from the current cell on, Tab between them and Enter after
    // the last.
    static void TypeRow(const QStringList& ACells) {
        for (qsizetype i = 0; i < ACells.size(); ++i) {
            Type(ACells[i]);
            Key(i + 1 < ACells.size() ? Qt::Key_Tab : Qt::Key_Return);
        }
    }
    // Copies AText to the clipboard and pastes it with Ctrl+V.
    static void Paste(const QString& AText) {
        QApplication::clipboard()->setText(AText);
        Key(Qt::Key_V, Qt::ControlModifier);
    }

private:
    TKVWorkbookGrid* FGrid;
};

// A child window of a chosen kind, bound to a key of its own.
class TTestChild : public TKVMDIChild {
    Q_OBJECT
public:
    TTestChild(TKVChildKind AKind, const QString& ACaption, quint32 AKey = 0)
        : FKind(AKind), FKey(AKey) {
        setWindowTitle(ACaption);
        FEdit = new QLineEdit(this);
    }
    TKVChildKind ChildKind() const override { return FKind; }
    quint32 Key() const { return FKey; }
    QLineEdit* Edit() const { return FEdit; }

private:
    TKVChildKind FKind;
    quint32 FKey;
    QLineEdit* FEdit = nullptr;
};

// Another class of list window, for the typed search.
class TOtherTestChild : public TTestChild {
    Q_OBJECT
public:
    using TTestChild::TTestChild;
};

// A card whose save succeeds or fails as the test says and counts its calls.
class TTestCard : public TKVCard {
    Q_OBJECT
public:
    explicit TTestCard(const QString& ACardName) {
        FEdit = new QLineEdit(this);
        SetCardName(ACardName);
        SetModifedData(false);
    }
    bool SaveItem() override {
        ++SaveCount;
        if (SaveResult)
            SetModifedData(false);
        return SaveResult;
    }
    bool ReadOnly() const override { return ReadOnlyCard || TKVCard::ReadOnly(); }
    QLineEdit* Edit() const { return FEdit; }

    bool SaveResult = true;
    bool ReadOnlyCard = false;
    int SaveCount = 0;

private:
    QLineEdit* FEdit = nullptr;
};

class TMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FProgramDir.isValid());
        SysTestSeams::SetDriveType(FProgramDir.path(), dtFixed);
        WriteSettings(QString());
    }
    void TearDown() override {
        FMain.reset();
        SysTestSeams::Reset();
    }

    // Closes the windows of the main window, when the test made it, and lets the database it
    // has open go.
    void CloseWindowsAndDisconnect() {
        if (!FMain)
            return;
        FMain->CloseAllWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (dmMain && dmMain->DBConnected()) {
            int error = 0;
            dmMain->DataBaseDisconnect(error);
        }
    }

    // After the program ended: its settings were saved whole, through a temporary file that is
    // gone.
    void ExpectSettingsSavedWhole() {
        QFile settings(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_TRUE(settings.readAll().contains("LocalConfig="));
        EXPECT_EQ(QDir(FProgramDir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files),
                  QStringList());
    }

    // The settings file of the program's folder: AText follows the lines that keep the start
    // quiet (the first value of a key wins, so AText cannot turn those back on).
    void WriteSettings(const QString& AText) {
        QFile file(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[WN]\nWN_102=1\n[Options]\nAutoLogin=0\nLogo=0\n%1")
                       .arg(AText)
                       .toUtf8());
    }

    // The main window, made on first use (after the test wrote its settings). The version
    // record is that of a release build whatever this build is.
    TfrmMain& Main() {
        if (!FMain) {
            FMain = std::make_unique<TfrmMain>(FProgramDir.path());
            TVersionInfo version = FMain->VersionInfo();
            version.viDebug = false;
            FMain->SetVersionInfo(version);
        }
        return *FMain;
    }

    QAction* MainAction(const char* AName) {
        QAction* action = Main().findChild<QAction*>(QLatin1String(AName));
        EXPECT_NE(action, nullptr) << AName;
        return action;
    }
    QMenu* MainMenu(const char* AName) {
        QMenu* menu = Main().findChild<QMenu*>(QLatin1String(AName));
        EXPECT_NE(menu, nullptr) << AName;
        return menu;
    }

    // Connects to AFileName through the connect dialog, answering every message box with
    // AAnswer; returns the texts of the boxes.
    QStringList ConnectThroughDialog(const QString& AFileName, int AAnswer = mrOk);

    // Shows a child of the main window.
    template <class T, class... Args> T* OpenChild(Args&&... AArgs) {
        auto* child = new T(std::forward<Args>(AArgs)...);
        child->ShowMDIChild();
        return child;
    }

    TTestUserInterface FUI;
    QTemporaryDir FProgramDir;
    std::unique_ptr<TfrmMain> FMain;
};
