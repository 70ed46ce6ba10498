#pragma once

// The import dialog: the user opens a package, may look into it, runs a test import or the
// import, and may save the log.

#include "core/KVDataBase.h"
#include "exchange/KVExchangeDialog.h"
#include "platform/sys/UserFile.h"

#include <optional>

class TfrmImport : public TKVExchangeDialog {
    Q_OBJECT
public:
    explicit TfrmImport(QWidget* AParent = nullptr);
    ~TfrmImport() override;

    const QString& CurrentPackageFile() const { return FCurrentPackageFile; }
    void SetCurrentPackageFile(const QString& AFileName);
    // When the data phase of the last run started; 0 before any.
    TDateTime ImportPackageTime() const { return FImportPackageTime; }

    // The header and counts of CurrentPackageFile; its log lines go to the dialog's log.
    // AErrorText (when given) receives the message of a package that cannot be shown. A run of
    // the dialog (TJob); nothing when the user stopped it. The package stays chosen, and after
    // a run that was not stopped the label names it again.
    std::optional<TKVPackageInfo> ReadPackageInfo(QString* AErrorText = nullptr);
    // Runs the import (or with ATestImport its test run) of CurrentPackageFile and reports the
    // outcome (none after a stop of the user); nothing happens when no file is chosen or it
    // does not exist.
    void Import(bool ATestImport);
    // The run itself (TJob): true when no error line was written.
    bool ImportData(bool ATestImport);

    QPushButton* PackageInfoButton() const { return FPackageInfo_Button; }
    QPushButton* SaveLogButton() const { return FSaveLog_Button; }
    QPushButton* ImportButton() const { return FImport_Button; }

public slots:
    void Open_ButtonClick();
    void PackageInfo_ButtonClick();
    void SaveLog_ButtonClick();

private:
    QString FCurrentPackageFile;
    // The chosen package, which no file the program saves may replace while it is chosen.
    THeldFile FHeldPackage;
    TDateTime FImportPackageTime = 0;
    // The refusal of the whole package by the last run, shown in place of the outcome.
    QString FRefusalText;

    QPushButton* FPackageInfo_Button = nullptr;
    QPushButton* FSaveLog_Button = nullptr;
    QPushButton* FImport_Button = nullptr;
};

// Shows the import dialog modally; returns the modal result.
int ShowImportDlg();
