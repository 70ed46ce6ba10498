/*
 * Builds the unit-of-measure card on the shared book-card base. Its statements key a unit by DBID
 * and ID. The constructor lays out four text editors and a plain factor editor. FillEditors shows
 * the stored factor as text. CheckEditors turns that text into FCheckedFactor, which StoreEditors
 * then saves together with the other editors. RecordCardName names the card by the unit's name, or
 * by its prefix when the name is empty.
 */
#include "refbooks/frmUnitEdit.h"

#include "platform/ib/IBQuery.h"
#include "shell/KVNumberEdit.h"

#include <QLineEdit>

namespace {

TKVCardBook UnitCardBook() {
    TKVCardBook book(itUnit);
    book.NewRecordText = QStringLiteral("unit");
    book.ClientSize = QSize(377, 185);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TU1.S_PREFIX, TU1.S_NAMEDEF, TU1.S_NAME, TU1.S_DESCRIPTION, "
        "TU1.V_FACTOR, TU1.C_TIMESTAMP, TU1.U_TIMESTAMP, TU1.R_TIMESTAMP FROM T_UNIT TU1 WHERE "
        "TU1.DBID = :VAR_DBID AND TU1.ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_UNIT SET S_PREFIX = :VAR_S_PREFIX, S_NAMEDEF = :VAR_S_NAMEDEF, S_NAME = "
        ":VAR_S_NAME, S_DESCRIPTION = :VAR_S_DESCRIPTION, V_FACTOR = :VAR_V_FACTOR, V_FLAG = "
        ":VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_UNIT (:I_S_PREFIX, :I_S_NAMEDEF, :I_S_NAME, :I_S_DESCRIPTION, "
        ":I_V_FACTOR, :I_V_FLAG, :I_C_TIMESTAMP);");
    book.OpenCopy = [](quint32 ADBId, quint32 AId) { OpenCardUnit(ADBId, AId, true); };
    return book;
}

} // namespace

TfrmUnitEdit::TfrmUnitEdit(QWidget* AParent) : TKVBookCard(UnitCardBook(), AParent) {
    FPrefixEdit =
        AddTextEditor("UnitPrefix_TextEdit", tr("Приставка (к значению)"), KVSmallNameLength, true);
    FNameDefEdit =
        AddTextEditor("UnitNameDef_TextEdit", tr("Обозначение по умолчанию"), KVSmallNameLength);
    FNameEdit = AddTextEditor("UnitName_TextEdit", tr("Название"), KVNameLength);
    FDescEdit = AddTextEditor("UnitDesc_TextEdit", tr("Описание"), KVDescriptionLength);
    // The factor is a plain line edit, so any text can be typed. CheckEditors parses it only when
    // the card is checked, and every text change marks the card changed.
    FFactorEdit = new QLineEdit(this);
    FFactorEdit->setObjectName(QStringLiteral("UnitFactor_SpinEdit"));
    connect(FFactorEdit, &QLineEdit::textChanged, this, &TfrmUnitEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Множитель к базовой ед. изм."), FFactorEdit);
}

void TfrmUnitEdit::FillEditors() {
    FPrefixEdit->setText(Row()->Prefix());
    FNameDefEdit->setText(Row()->NameDef());
    FNameEdit->setText(Row()->Name());
    FDescEdit->setText(Row()->Description());
    // CheckEditors compares the editor against this same formatted text to tell whether the user
    // touched it.
    FFactorEdit->setText(FloatToStrKV(Row()->Factor()));
}

bool TfrmUnitEdit::CheckEditors() {
    // An untouched factor keeps its stored value, digits beyond those shown included.
    if (FFactorEdit->text() == FloatToStrKV(Row()->Factor())) {
        FCheckedFactor = Row()->Factor();
        return true;
    }
    // An empty factor is none (0).
    if (FFactorEdit->text().trimmed().isEmpty()) {
        FCheckedFactor = 0;
        return true;
    }
    // Any other text must read as a number. If it does not, CheckEditors returns false and
    // FCheckedFactor keeps its previous value.
    const std::optional<double> factor =
        ReadNumberEdit(FFactorEdit, tr("Множитель к базовой ед. изм."));
    if (!factor)
        return false;
    FCheckedFactor = *factor;
    return true;
}

void TfrmUnitEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // FCheckedFactor is set only by CheckEditors. A store without a successful check just before
    // it would therefore save a stale factor, or 0 on a fresh card.
    Row()->UpdateData(FPrefixEdit->text(), FNameDefEdit->text(), FNameEdit->text(),
                      FDescEdit->text(), FCheckedFactor, ACreateDateTime, AUpdateDateTime,
                      Row()->ReplDateTime());
}

QString TfrmUnitEdit::RecordCardName() const {
    // Only the prefix is required, so a unit with an empty name is called by its prefix. For
    // example, name "" and prefix "k" gives "k".
    return Row()->Name().isEmpty() ? Row()->Prefix() : Row()->Name();
}

TfrmUnitEdit* OpenCardUnit(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    return OpenRecordCard<TfrmUnitEdit>(2113, ADBId, AId, ACreateCopyFlag);
}
