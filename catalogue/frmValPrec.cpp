/*
 * Implements the tolerance dialog around the global ValPrecData. ShowValPrecDlg fills it, the
 * constructor turns its minimum and maximum into percentages for the editors, and on OK done turns
 * the typed percentages back into a minimum and maximum around the typical value and writes them
 * there. The percentage editors drop a leading minus as the user types, and done takes magnitudes
 * again, so deviations passed to ValPrecValues are never negative; the typical value may be.
 */
#include "catalogue/frmValPrec.h"

#include "catalogue/KVParamFlags.h"
#include "shell/KVNumberEdit.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TKVValPrecData ValPrecData;

namespace {

// A percentage or typical value: empty is "none" (nullopt in AValue), else it must parse.
bool ReadNumber(QLineEdit* AEditor, const QString& AField, std::optional<double>& AValue) {
    // The value is reset first so a failed or blank read never leaves an earlier value. A blank
    // editor counts as no value and succeeds.
    AValue.reset();
    if (AEditor->text().trimmed().isEmpty())
        return true;
    AValue = ReadNumberEdit(AEditor, AField);
    return AValue.has_value();
}

} // namespace

TfrmValPrec::TfrmValPrec(QWidget* AParent)
    : TKVDialog(QStringLiteral("ValuePrecission"), QStringLiteral("ValPrec_PopupMenu"), AParent) {
    setObjectName(QStringLiteral("frmValPrec"));
    setWindowTitle(tr("Точность параметра"));

    const auto editor = [this](const char* AName) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(AName));
        return edit;
    };
    FPrecMinEdit = editor("PrecMinVal_SpinEdit");
    FTypeEdit = editor("ValueTypeVal_SpinEdit");
    FPrecMaxEdit = editor("PrecMaxVal_SpinEdit");
    FViewTypeCombo = new QComboBox(this);
    FViewTypeCombo->setObjectName(QStringLiteral("PrecViewType_ComboBox"));
    FViewTypeCombo->addItems(
        {tr("Значение/диапазон"), tr("Набор значений"), tr("Параметр с указанием точности")});
    // Only the two percentage editors drop a minus; the typical-value editor is not connected.
    for (QLineEdit* edit : {FPrecMinEdit, FPrecMaxEdit})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { PrecValueChanged(edit); });

    auto* grid = new QGridLayout;
    const auto row = [&](int ARow, const QString& ALabel, QWidget* AEditor, bool APercent) {
        auto* label = new QLabel(ALabel, this);
        label->setBuddy(AEditor);
        grid->addWidget(label, ARow, 0);
        grid->addWidget(AEditor, ARow, 1);
        if (APercent)
            grid->addWidget(new QLabel(QStringLiteral("%"), this), ARow, 2);
    };
    row(0, tr("Отклонение в меньшую сторону"), FPrecMinEdit, true);
    row(1, tr("Типовое значение"), FTypeEdit, false);
    row(2, tr("Отклонение в большую сторону"), FPrecMaxEdit, true);
    row(3, tr("Формат отображения"), FViewTypeCombo, false);
    grid->setColumnStretch(1, 1);

    auto* okCancel = new T_frmOkCancel(this);
    okCancel->CancelBtn()->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(okCancel);
    resize(393, 177);

    // The caller's values.
    const TKVValPrecData& in = ValPrecData;
    // View types other than 1 or 2 fall back to 0.
    FViewTypeCombo->setCurrentIndex(in.ViewType == 1 || in.ViewType == 2 ? in.ViewType : 0);
    FTypeEdit->setText(ParamNumberText(in.TypeVal));
    const TKVValPrecPercents percents =
        ValPrecPercents(in.UseMinVal, in.MinVal, in.TypeVal, in.UseMaxVal, in.MaxVal);
    // An absent percentage leaves its editor blank.
    if (percents.Lower)
        FPrecMinEdit->setText(ParamNumberText(*percents.Lower));
    if (percents.Upper)
        FPrecMaxEdit->setText(ParamNumberText(*percents.Upper));
    FPrecMinEdit->setFocus();
}

void TfrmValPrec::PrecValueChanged(QLineEdit* AEditor) {
    const QString text = AEditor->text();
    // Example: "-5" with the cursor after the 5 (position 2) becomes "5" with the cursor at 1. The
    // text is also trimmed.
    if (text.trimmed().startsWith(u'-')) {
        const int cursor = AEditor->cursorPosition();
        AEditor->setText(text.trimmed().mid(1));
        AEditor->setCursorPosition(std::max(0, cursor - 1));
    }
}

void TfrmValPrec::done(int AResult) {
    if (AResult == mrOk) {
        std::optional<double> lower;
        std::optional<double> typ;
        std::optional<double> upper;
        // Returning before TKVDialog::done keeps the dialog open at the first bad number, and
        // ValPrecData stays unchanged.
        if (!ReadNumber(FPrecMinEdit, tr("Отклонение в меньшую сторону"), lower) ||
            !ReadNumber(FTypeEdit, tr("Типовое значение"), typ) ||
            !ReadNumber(FPrecMaxEdit, tr("Отклонение в большую сторону"), upper))
            return;
        TKVValPrecData& out = ValPrecData;
        // A blank typical value is stored as 0.
        out.TypeVal = typ.value_or(0);
        out.ViewType = FViewTypeCombo->currentIndex();
        // A percentage is taken as its magnitude, however it was typed.
        if (lower)
            lower = std::fabs(*lower);
        if (upper)
            upper = std::fabs(*upper);
        const TKVValPrecValues values = ValPrecValues(out.TypeVal, lower, upper);
        out.UseMinVal = values.MinVal.has_value();
        out.UseMaxVal = values.MaxVal.has_value();
        // A side with no value clears its use flag but leaves the previous MinVal or MaxVal in
        // ValPrecData.
        if (values.MinVal)
            out.MinVal = *values.MinVal;
        if (values.MaxVal)
            out.MaxVal = *values.MaxVal;
    }
    // Cancel comes straight here and leaves ValPrecData as ShowValPrecDlg set it.
    TKVDialog::done(AResult);
}

int ShowValPrecDlg(bool AUseMinVal, bool AUseMaxVal, int AViewType, double AMinVal,
                   double ATypeVal, double AMaxVal) {
    // The initializer follows the struct's field order, not the parameter order: the view type
    // goes last.
    ValPrecData = {AUseMinVal, AUseMaxVal, AMinVal, ATypeVal, AMaxVal, AViewType};
    TfrmValPrec dialog(TKVDialog::OwnerWindow());
    return dialog.exec();
}
