#pragma once

// The report-value dialog: asks for one value or one range of a report parameter while a
// report's parameters are bound. OK stores the answer in ReportValues(); a range whose second
// end lies below the first keeps the dialog open. Numbers are typed as every window takes them
// (ReadNumberEdit); one that is no number, or no whole number where an integer is asked, is said
// and keeps the dialog open; so does a date that cannot be read (with a message that names it).

#include "reports/KVReportBuild.h"
#include "shell/KVDialog.h"

class QLineEdit;
class QStackedWidget;
class TKVDateEdit;

class TfrmInputRepVar : public TKVDialog {
    Q_OBJECT
public:
    explicit TfrmInputRepVar(QWidget* AParent = nullptr);

    TInputRepValType InputRepValType() const { return FInputRepValType; }
    // Shows the page of AValue with its start values.
    void SetInputRepValType(TInputRepValType AValue);

    QStackedWidget* InputRepVar_Notebook() const { return FNotebook; }
    QLineEdit* NumVal_SpinEdit() const { return FNumVal; }
    QLineEdit* BeginNumRangVal_SpinEdit() const { return FBeginNum; }
    QLineEdit* EndNumRangVal_SpinEdit() const { return FEndNum; }
    TKVDateEdit* DateVal_DateEdit() const { return FDateVal; }
    TKVDateEdit* BeginDateVal_DateEdit() const { return FBeginDate; }
    TKVDateEdit* EndDateVal_DateEdit() const { return FEndDate; }
    QLineEdit* StrVal_TextEdit() const { return FStrVal; }

    void done(int AResult) override;

private:
    QWidget* RangePage(QWidget* ABegin, QWidget* AEnd);

    TInputRepValType FInputRepValType = irvtInt;
    QStackedWidget* FNotebook = nullptr;
    QLineEdit* FNumVal = nullptr;
    QLineEdit* FBeginNum = nullptr;
    QLineEdit* FEndNum = nullptr;
    TKVDateEdit* FDateVal = nullptr;
    TKVDateEdit* FBeginDate = nullptr;
    TKVDateEdit* FEndDate = nullptr;
    QLineEdit* FStrVal = nullptr;
};

// Runs the dialog for AValType; returns its modal result (mrOk: the answer is stored).
int ShowInputRepVarDlg(TInputRepValType AValType);
