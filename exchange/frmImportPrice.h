#pragma once

// The supplier price-list import dialog: the user chooses a supplier (and, to narrow the lookup,
// a class of element types), opens or writes a workbook in the grid, may make the empty
// template or shorten the type names, runs a test import or the import, and may save the log.

#include "core/KVList.h"
#include "exchange/KVWorkbookDialog.h"

class TKVButtonEdit;

class TfrmImportPrice : public TKVWorkbookDialog {
    Q_OBJECT
public:
    explicit TfrmImportPrice(QWidget* AParent = nullptr);

    const TKVDBKey& Class() const { return FClass; }
    quint32 SupplierId() const { return FSupplierId; }
    // The choices as the pickers make them; (0, 0) or 0 clears a choice and its text. Import
    // is enabled exactly while a supplier is chosen.
    void SetClass(quint32 AClassDBId, quint32 AClassId, const QString& AName);
    void SetSupplier(quint32 ASupplierId, const QString& AName);

    // Makes the empty template (asking first when the workbook holds a filled sheet).
    void CreatePattern();
    // Shortens the type names of the active sheet.
    void ClearElementTypeNames();
    // Runs the import (ATestImport: its test run) of the active sheet and reports the outcome;
    // without a sheet, or on a sheet without a row of data, it says so.
    void Import(bool ATestImport);
    // The run itself (a run of the dialog, TJob): true when no row was skipped.
    bool ImportPriceData(bool ATestImport);
    // The rows the last run skipped.
    int SkippedCount() const { return FSkippedCount; }

    QPushButton* SaveLogButton() const { return FSaveLog_Button; }
    QPushButton* ImportButton() const { return FImport_Button; }

public slots:
    void SaveLog_ButtonClick();
    void SelectClass_Click();
    void SelectSupplier_Click();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TKVDBKey FClass;
    quint32 FSupplierId = 0;
    int FSkippedCount = 0;
    int FDataRowCount = 0;

    TKVButtonEdit* FClass_ButtonEdit = nullptr;
    TKVButtonEdit* FSupplier_ButtonEdit = nullptr;
    QPushButton* FSaveLog_Button = nullptr;
    QPushButton* FImport_Button = nullptr;
};

// Shows the price-list import dialog modally; returns the modal result.
int ShowImportPriceDlg();
