/*
 * Builds the list frame of the unit book. UnitBook describes the columns, the load and one-row
 * queries, the tables probed before a delete, and the card opener. The frame's row hooks then turn
 * each unit into shown texts and one sort value. MakeRow builds a whole row, UseRowCell hands out
 * a single cell and lends the record's own string for text columns, and RecordMatchesText feeds
 * the filter. Both the factor's text and its sort value treat a factor of 0 or less as absent.
 */
#include "refbooks/_frmUnit.h"

#include "platform/ib/IBQuery.h"
#include "refbooks/frmUnitEdit.h"

namespace {

// Columns of the load and of the one-row SELECT.
const QString kFields = QStringLiteral(
    "TU1.DBID, TU1.ID, TU1.S_PREFIX, TU1.S_NAMEDEF, TU1.S_NAME, TU1.S_DESCRIPTION, TU1.V_FACTOR, "
    "TU1.C_TIMESTAMP, TU1.U_TIMESTAMP, TU1.R_TIMESTAMP FROM T_UNIT TU1");

TKVListBook UnitBook() {
    TKVListBook book(itUnit);
    book.Columns = {{T_frmUnit::tr("Приставка"), 80, lckText},
                    {T_frmUnit::tr("Обозн. по умолч."), 100, lckText},
                    {T_frmUnit::tr("Название"), 120, lckText},
                    {T_frmUnit::tr("Описание"), 160, lckText},
                    {T_frmUnit::tr("Множитель"), 100, lckDataValue}};
    // Index 2 is ucName in the column order below, so copying takes the name column.
    book.CopyNameColumn = 2; // the name; the default designation is not copied
    book.SelectSQL = QStringLiteral("SELECT ") + kFields + QStringLiteral(";");
    book.SelectOneSQL = QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
                        QStringLiteral(" WHERE TU1.DBID = :VAR_DBID AND TU1.ID = :VAR_ID;");
    // These probes find a unit that is still named by a base parameter, by a parameter, or by an
    // availability record as either its nominal unit or its count unit.
    book.DeleteProbes = {
        ReferenceProbe("T_BASE_PARAM WHERE UNITDBID = :VAR_DBID AND UNITID = :VAR_ID"),
        ReferenceProbe("T_PARAM WHERE UNITDBID = :VAR_DBID AND UNITID = :VAR_ID"),
        ReferenceProbe("T_ELEMENT_AVAIL WHERE (UNITNOMDBID = :VAR_DBID AND UNITNOMID = :VAR_ID) OR "
                       "(UNITCOUNTDBID = :VAR_DBID AND UNITCOUNTID = :VAR_ID)")};
    book.ManageObjType = otUnitList;
    book.SelectObjType = otUnitSelect;
    book.DefaultWidth = 300;
    book.OpenCard = [](quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
        OpenCardUnit(ADBId, AId, ACreateCopyFlag);
    };
    return book;
}

} // namespace

T_frmUnit::T_frmUnit(QWidget* AParent) : TKVBookListFrame<TKVUnitList>(UnitBook(), AParent) {}

// For example, 0 or -2.5 gives an empty cell, while 1000 gives FloatToStrKV's text for 1000.
QString T_frmUnit::FactorText(double AFactor) {
    return AFactor > 0 ? FloatToStrKV(AFactor) : QString();
}

namespace {

// The columns of a unit's row.
enum TUnitColumn { ucPrefix, ucNameDef, ucName, ucDescription, ucFactor, ucCount };

QString UnitColumnText(const TKVUnit& AUnit, int AColumn) {
    switch (AColumn) {
    case ucPrefix:
        return AUnit.Prefix();
    case ucNameDef:
        return AUnit.NameDef();
    case ucName:
        return AUnit.Name();
    case ucDescription:
        return AUnit.Description();
    default:
        return T_frmUnit::FactorText(AUnit.Factor());
    }
}

// The factor column sorts by the number, not by its text.
std::optional<double> UnitDataValue(const TKVUnit& AUnit) {
    // With no sort value, a unit without a factor has nothing to order by in the factor column.
    return AUnit.Factor() > 0 ? std::optional<double>(AUnit.Factor()) : std::nullopt;
}

} // namespace

// The row starts with its key and the factor's sort value, then takes the five texts in column
// order, so Texts[i] belongs to column i.
TKVListRow T_frmUnit::MakeRow(const TKVUnit& ARecord) const {
    TKVListRow row{ARecord.PKey(), {}, UnitDataValue(ARecord)};
    row.Texts.reserve(ucCount);
    for (int column = 0; column < ucCount; ++column)
        row.Texts << UnitColumnText(ARecord, column);
    return row;
}

void T_frmUnit::UseRowCell(const TKVUnit& ARecord, int AColumn, const TKVCellUse& AUse) const {
    TKVListCell cell;
    cell.DataValue = UnitDataValue(ARecord);
    // Columns 0 to 3 call AUse from inside the UseText callback, so the cell text is the record's
    // held string for that call alone. The assert ties the first and last of these indices to the
    // record's text slots.
    if (AColumn >= 0 && AColumn < ucFactor) {
        // The text columns are the record's texts in their order: lent as they are held.
        static_assert(int(ucPrefix) == int(TKVUnit::tPrefix) &&
                      int(ucDescription) == int(TKVUnit::tDescription));
        ARecord.Texts().UseText(AColumn, [&](const QString& AText) {
            cell.Text = AText;
            AUse(cell);
        });
        return;
    }
    // Every cell carries the factor's sort value; a column below 0 or past ucFactor gets an empty
    // text.
    if (AColumn == ucFactor)
        cell.Text = UnitColumnText(ARecord, AColumn);
    AUse(cell);
}

bool T_frmUnit::RecordMatchesText(const TKVUnit& ARecord) const {
    const auto matches = [this](const QString& AText) { return MatchesFilter(AText); };
    // The name is tested only when the prefix fails, and the default designation and the
    // description are never tested.
    return ARecord.Texts().UseText(TKVUnit::tPrefix, matches) ||
           ARecord.Texts().UseText(TKVUnit::tName, matches);
}
