#pragma once

// The main window on a copy of the demo database, on a 1600 × 1000 screen, with the files the
// build put next to the program in its program folder, as a new user meets it: the fixture of the
// window tests. Message boxes are answered OK and their texts kept.

#include "tests/shell/ShellTestSupport.h"
#include "tests/windows/LayoutCheck.h"

#include "core/KVCommon.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/KVReferenceBooks.h"
#include "shell/KVBookWindows.h"
#include "shell/KVCard.h"
#include "shell/KVMDIChild.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

// The rows a list window shows when it opens.
constexpr int kListWindowRows = 8;

inline QString Faults(const QStringList& AFaults) {
    return AFaults.join(u'\n');
}

inline QRect ScreenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class TDemoWindowTest : public TMainWindowTest {
protected:
    void SetUp() override {
        TMainWindowTest::SetUp();
        // The files the build put next to the program, as a program folder holds them.
        for (const char* name : {"siwp.ini", "pindesc.txt", "projcatdesc.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KV_PROGRAM_DIR) + QLatin1String(name),
                                    FProgramDir.filePath(QLatin1String(name))))
                << name << " is not next to the program";
        RegisterReferenceBookWindows();
        FDemoDir.emplace();
        ASSERT_TRUE(FDemoDir->isValid());
        FDemoFile = FDemoDir->filePath(QStringLiteral("demo.fdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_DEMO_DB), FDemoFile));
        QFile::setPermissions(FDemoFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SysTestSeams::SetDriveType(FDemoDir->path(), dtFixed);
        FResponder.emplace([this](const TMessageDlgRequest& ARequest) {
            Messages << ARequest.Text;
            return mrOk;
        });
    }
    void TearDown() override {
        CloseWindowsAndDisconnect();
        FResponder.reset();
        TMainWindowTest::TearDown();
        ClearBookWindows();
    }

    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The main window on the demo database, shown at its default size (or as large as the
    // screen when AFullScreen).
    void Connect(bool AFullScreen) {
        Main().show();
        if (AFullScreen)
            Main().setGeometry(ScreenArea());
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        int error = 0;
        ASSERT_EQ(dmMain->DataBaseConnect(FDemoFile, dmMain->CurrentUser(), error), crOk);
        Main().MainFormInit();
        Settle();
    }

    QRect Workspace() { return Main().MDIArea()->viewport()->rect(); }

    // The faults of the active child window of the workspace, which is closed after.
    QStringList ActiveChildFaults(const TLayoutCheck& ACheck = {}) {
        Settle();
        QMdiSubWindow* sub = Main().MDIArea()->activeSubWindow();
        if (!sub)
            return {QStringLiteral("no window opened")};
        QStringList faults = LayoutFaults(sub, Workspace(), ACheck);
        if (auto* child = qobject_cast<TKVMDIChild*>(sub->widget())) {
            if (auto* card = qobject_cast<TKVCard*>(child))
                card->ForciblyCloseItem();
            else
                child->CloseWindow();
        }
        Settle();
        return faults;
    }

    // Runs AOpen, which shows a modal dialog, and returns the faults of the dialog, which is
    // closed with Cancel.
    QStringList ModalFaults(const std::function<void()>& AOpen, const TLayoutCheck& ACheck = {}) {
        QStringList faults{QStringLiteral("no dialog opened")};
        AnswerModal<QDialog>([&faults, ACheck](QDialog* ADialog) {
            faults = LayoutFaults(ADialog, ScreenArea(), ACheck);
            ADialog->reject();
        });
        AOpen();
        Settle();
        return faults;
    }

    // The first key of a table in key order.
    TKVDBKey FirstKey(const char* ATable, bool AKeyHasDBId = true) {
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        TKVDBKey key;
        dmMain->ExecuteInTransaction([&] {
            query.SetSQL(AKeyHasDBId ? QStringLiteral("SELECT FIRST 1 DBID, ID FROM %1 ORDER BY "
                                                      "DBID DESC, ID")
                                           .arg(QLatin1String(ATable))
                                     : QStringLiteral("SELECT FIRST 1 ID FROM %1 ORDER BY ID")
                                           .arg(QLatin1String(ATable)));
            query.Open();
            key.Id = static_cast<quint32>(query.FieldByName("ID").AsInt64());
            if (AKeyHasDBId)
                key.DBId = static_cast<quint32>(query.FieldByName("DBID").AsInt64());
            query.Close();
        });
        return key;
    }

    QStringList Messages;
    std::optional<QTemporaryDir> FDemoDir;
    QString FDemoFile;

private:
    std::optional<TMessageDlgResponderScope> FResponder;
};
