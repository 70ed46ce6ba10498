/*
 * Asks the user for one report value and stores the answer in ReportValues(). A stacked widget
 * holds one page per kind of value; the integer and float kinds share the numeric pages.
 * SetInputRepValType resets the editors of the chosen page and shows that page. On OK, done checks
 * the input on that page and writes only the fields of that kind, so the other fields keep earlier
 * answers. Any input that fails a check keeps the dialog open. ShowInputRepVarDlg builds the
 * dialog, sets the kind and returns the code that exec gives.
 */
#include "reports/frmInputRepVar.h"

#include "shell/KVDateEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/KVStorableText.h"
#include "shell/KVWidgets.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace {

// The pages of the notebook.
enum { pgNumericValue, pgNumericRange, pgDateValue, pgDateRange, pgString };

TKVDateEdit* NewDateEdit(const char* AName, QWidget* AParent) {
    // Each date editor is at least 120 pixels wide, matching the number editors.
    auto* edit = new TKVDateEdit(false, AParent);
    edit->setObjectName(QLatin1String(AName));
    edit->setMinimumWidth(120);
    return edit;
}

// The number typed in AEdit; for AInteger a whole number an integer variable holds. A text that
// is neither is said in a message and gives nothing.
std::optional<double> ReadReportNumber(QLineEdit* AEdit, bool AInteger) {
    if (!AInteger)
        return ReadNumberEdit(AEdit);
    // The bounds keep the later static_cast to qint32 exact, and every qint32 fits in a double
    // without loss.
    const std::optional<qint64> value = ReadWholeNumberEdit(
        AEdit, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return value ? std::optional<double>(double(*value)) : std::nullopt;
}

} // namespace

TfrmInputRepVar::TfrmInputRepVar(QWidget* AParent)
    : TKVDialog(QStringLiteral("InputRepVal"), QStringLiteral("InputRepVar_PopupMenu"),
                AParent ? AParent : TKVDialog::OwnerWindow()) {
    setObjectName(QStringLiteral("frmInputRepVar"));
    setWindowTitle(tr("Параметры отчета"));

    // Pages are added in the order of the pg enum (value, range, date, date range, text); the page
    // index setCurrentIndex uses is that order, so adding pages in another order would show the
    // wrong editors.
    FNotebook = new QStackedWidget(this);
    FNotebook->setObjectName(QStringLiteral("InputRepVar_Notebook"));

    auto* valuePage = new QWidget(FNotebook);
    valuePage->setObjectName(QStringLiteral("NUMERIC_VALUE"));
    FNumVal = NewNumberEdit(valuePage, "NumVal_SpinEdit", 120);
    (new QVBoxLayout(valuePage))->addWidget(FNumVal);
    FNotebook->addWidget(valuePage);

    // The range editors are created on the dialog and moved onto their page by RangePage.
    FBeginNum = NewNumberEdit(this, "BeginNumRangVal_SpinEdit", 120);
    FEndNum = NewNumberEdit(this, "EndNumRangVal_SpinEdit", 120);
    QWidget* numRange = RangePage(FBeginNum, FEndNum);
    numRange->setObjectName(QStringLiteral("NUMERIC_RANGE"));

    auto* datePage = new QWidget(FNotebook);
    datePage->setObjectName(QStringLiteral("DATE_VALUE"));
    FDateVal = NewDateEdit("DateVal_DateEdit", datePage);
    (new QVBoxLayout(datePage))->addWidget(FDateVal);
    FNotebook->addWidget(datePage);

    FBeginDate = NewDateEdit("BeginDateVal_DateEdit", this);
    FEndDate = NewDateEdit("EndDateVal_DateEdit", this);
    QWidget* dateRange = RangePage(FBeginDate, FEndDate);
    dateRange->setObjectName(QStringLiteral("DATE_RANGE"));

    auto* stringPage = new QWidget(FNotebook);
    stringPage->setObjectName(QStringLiteral("STRING"));
    FStrVal = new QLineEdit(stringPage);
    FStrVal->setObjectName(QStringLiteral("StrVal_TextEdit"));
    FStrVal->setMaxLength(128);
    (new QVBoxLayout(stringPage))->addWidget(FStrVal);
    FNotebook->addWidget(stringPage);

    auto* okCancel = new T_frmOkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FNotebook);
    layout->addStretch(1);
    layout->addWidget(okCancel);

    // Starting at irvtInt gives FInputRepValType and the shown page a valid state before any
    // caller sets the kind.
    SetInputRepValType(irvtInt);
    FitWindowToContent(this, QSize(233, 121), QSize(233, 121));
    CenterOnScreen(this);
}

QWidget* TfrmInputRepVar::RangePage(QWidget* ABegin, QWidget* AEnd) {
    auto* page = new QWidget(FNotebook);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(new QLabel(tr("от"), page));
    ABegin->setParent(page);
    layout->addWidget(ABegin, 1);
    layout->addWidget(new QLabel(tr("до"), page));
    AEnd->setParent(page);
    layout->addWidget(AEnd, 1);
    // The page is appended here, so the order of the RangePage calls fixes its index.
    FNotebook->addWidget(page);
    return page;
}

void TfrmInputRepVar::SetInputRepValType(TInputRepValType AValue) {
    // Only the chosen page's editors are reset (numbers to "0", dates to today, text emptied), so
    // a reused dialog does not show an earlier answer for that kind.
    FInputRepValType = AValue;
    const QDate today = QDate::currentDate();
    switch (AValue) {
    case irvtInt:
    case irvtFloat:
        FNumVal->setText(QStringLiteral("0"));
        FNotebook->setCurrentIndex(pgNumericValue);
        FNumVal->setFocus();
        break;
    case irvtIntRange:
    case irvtFloatRange:
        FBeginNum->setText(QStringLiteral("0"));
        FEndNum->setText(QStringLiteral("0"));
        FNotebook->setCurrentIndex(pgNumericRange);
        FBeginNum->setFocus();
        break;
    case irvtDate:
        FDateVal->setDate(today);
        FNotebook->setCurrentIndex(pgDateValue);
        FDateVal->setFocus();
        break;
    case irvtDateRange:
        FBeginDate->setDate(today);
        FEndDate->setDate(today);
        FNotebook->setCurrentIndex(pgDateRange);
        FBeginDate->setFocus();
        break;
    case irvtText:
        FStrVal->clear();
        FNotebook->setCurrentIndex(pgString);
        FStrVal->setFocus();
        break;
    }
}

void TfrmInputRepVar::done(int AResult) {
    // Cancel closes the dialog without touching ReportValues().
    if (AResult != mrOk) {
        TKVDialog::done(AResult);
        return;
    }
    TKVReportValues& values = ReportValues();
    switch (FInputRepValType) {
    case irvtInt:
    case irvtFloat: {
        const std::optional<double> value = ReadReportNumber(FNumVal, FInputRepValType == irvtInt);
        // Returning without calling TKVDialog::done keeps the dialog open after a bad number.
        if (!value)
            return;
        if (FInputRepValType == irvtInt)
            values.Int1 = static_cast<qint32>(*value);
        else
            values.Float1 = *value;
        break;
    }
    case irvtIntRange:
    case irvtFloatRange: {
        const bool integer = FInputRepValType == irvtIntRange;
        // The end is read only when the begin is valid; a range from 3 to 3 is taken, from 5 to 3
        // is not.
        const std::optional<double> begin = ReadReportNumber(FBeginNum, integer);
        if (!begin)
            return;
        const std::optional<double> end = ReadReportNumber(FEndNum, integer);
        if (!end)
            return;
        // A range that ends before it begins is not taken: the dialog stays open.
        if (*end < *begin)
            return;
        if (integer) {
            values.Int1 = static_cast<qint32>(*begin);
            values.Int2 = static_cast<qint32>(*end);
        } else {
            values.Float1 = *begin;
            values.Float2 = *end;
        }
        break;
    }
    case irvtDate:
        if (!FDateVal->CheckDate())
            return;
        // Only the date counts: it is stored as the start of that day.
        values.Date1 = DateTimeFromQDateTime(FDateVal->date().startOfDay());
        break;
    case irvtDateRange:
        if (!FBeginDate->CheckDate() || !FEndDate->CheckDate())
            return;
        // A range of one day is accepted; an end day before the begin day keeps the dialog open.
        if (FEndDate->date() < FBeginDate->date())
            return;
        values.Date1 = DateTimeFromQDateTime(FBeginDate->date().startOfDay());
        values.Date2 = DateTimeFromQDateTime(FEndDate->date().startOfDay());
        break;
    case irvtText:
        // The text must pass CheckStorableSearchText before it is stored.
        if (!CheckStorableSearchText(FStrVal->text(), FStrVal))
            return;
        // The answer is upper-cased by the user's locale, so "abc" is stored as "ABC".
        values.Text = QLocale().toUpper(FStrVal->text());
        break;
    }
    // The base done is reached only after every check of the shown kind passed and its answer was
    // stored.
    TKVDialog::done(AResult);
}

int ShowInputRepVarDlg(TInputRepValType AValType) {
    // The dialog lives only for this call; on OK the answer stays in ReportValues().
    TfrmInputRepVar dialog;
    dialog.SetInputRepValType(AValType);
    return dialog.exec();
}
