/*
 * Edits one item of a project in a record card built on TKVBookCard, whose SQL reads the item
 * joined with its project, element type, class, stock record and units, updates it by ID and
 * inserts it through a stored procedure. Three linked editors, for class, element type and stock
 * record, share the card's row through Row(): picking a stock record fills the class and type from
 * the database, while picking another class or type drops the stock link. FFilling keeps the count
 * editor's handler quiet while the card writes its own editors. Before a save or a copy the
 * project's in-work flag is read again, and an archived project refuses both.
 */
#include "stock/frmProjectItemEdit.h"

#include "catalogue/frmElementType.h"
#include "core/KVTypedValue.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/SysUtils.h"
#include "refbooks/frmClass.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/uMessage.h"
#include "stock/KVStockDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr quint32 kIcon = 2115;

// Builds the card's description: the client size and the statements for reading, updating and
// inserting one item.
TKVCardBook ProjectItemCardBook() {
    TKVCardBook book(itProjectItem);
    book.ClientSize = QSize(377, 240);
    // Every join is a LEFT JOIN, so an item with no element type or no stock record still yields
    // its row, with NULLs in those columns.
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TPI.ID, TPI.ELEMENTTYPEDBID, TPI.ELEMENTTYPEID, TPI.ELEMENTAVAILID, "
        "TPI.V_COUNT_FLOAT, TPI.S_TEXT, TP.S_NAME AS PROJECTNAME, TP.F_PROGRESS AS "
        "PROJECTINPROGRESS, TC.DBID AS CLASSDBID, TC.ID AS CLASSID, TC.S_NAME AS CLASSNAME, "
        "TC.ICONID AS ELEMENTTYPEICONID, TET.S_TYPENAME AS TET_ELEMENTTYPENAME, TEA.S_TYPENAME AS "
        "TEA_ELEMENTTYPENAME, TEA.V_COUNT_FLOAT AS COUNTAVAIL, TEA.UNITCOUNTDBID, TEA.UNITCOUNTID, "
        "TEA.V_NOMINAL AS NOMINAL, TEA.UNITNOMDBID, TEA.UNITNOMID, TU0.S_PREFIX AS "
        "UNITCOUNTPREFIX, TU1.S_PREFIX AS UNITNOMPREFIX, TPI.C_TIMESTAMP, TPI.U_TIMESTAMP FROM "
        "T_PROJECT_ITEM TPI LEFT JOIN T_PROJECT TP ON TPI.PROJECTID = TP.ID LEFT JOIN "
        "T_ELEMENT_TYPE TET ON TET.DBID = TPI.ELEMENTTYPEDBID AND TET.ID = TPI.ELEMENTTYPEID LEFT "
        "JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID LEFT JOIN "
        "T_ELEMENT_AVAIL TEA ON TEA.ID = TPI.ELEMENTAVAILID LEFT JOIN T_UNIT TU0 ON TU0.DBID = "
        "TEA.UNITCOUNTDBID AND TU0.ID = TEA.UNITCOUNTID LEFT JOIN T_UNIT TU1 ON TU1.DBID = "
        "TEA.UNITNOMDBID AND TU1.ID = TEA.UNITNOMID WHERE TPI.ID = :VAR_ID;");
    // PROJECTID is not among the columns set, so an existing item always stays in its project.
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_PROJECT_ITEM SET ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID, ELEMENTTYPEID = "
        ":VAR_ELEMENTTYPEID, ELEMENTAVAILID = :VAR_ELEMENTAVAILID, V_COUNT_FLOAT = "
        ":VAR_V_COUNT_FLOAT, S_TEXT = :VAR_S_TEXT, V_FLAG = :VAR_V_FLAG, U_TIMESTAMP = "
        ":VAR_U_TIMESTAMP WHERE ID = :VAR_ID;");
    // A new item reaches the table only through INSERT_PROJECT_ITEM, which takes the project as
    // I_PROJECTID.
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_PROJECT_ITEM (:I_PROJECTID, :I_ELEMENTTYPEDBID, "
        ":I_ELEMENTTYPEID, :I_ELEMENTAVAILID, :I_V_COUNT_FLOAT, :I_S_TEXT, :I_V_FLAG, "
        ":I_C_TIMESTAMP)");
    return book;
}

} // namespace

TfrmProjectItemEdit::TfrmProjectItemEdit(QWidget* AParent)
    : TKVBookCard(ProjectItemCardBook(), AParent) {
    // Shows only the project's name, filled from the record or, for a new item, by ReadNewRecord.
    FProjectEdit = new QLineEdit(this);
    FProjectEdit->setObjectName(QStringLiteral("ProjectItemProject_TextEdit"));
    FProjectEdit->setReadOnly(true);
    AddEditorRow(tr("Проект"), FProjectEdit);

    TKVCardLink classLink;
    classLink.CheckDBId = false;
    classLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectClass(Row()->PIClassDBId(), Row()->PIClassId(), 0, 0, AResult);
    };
    classLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        // Another class drops the element type and the stock record; Del keeps a stock record
        // that stands alone.
        if (AId != 0 || Row()->UsageElementType())
            ClearAvail();
        Row()->UpdateClassData(ADBId, AId, AName);
        // The element type is reset with icon -1, the value TakeAvail also uses for a class with
        // no icon, and its editor is cleared, because a type belongs to the class just changed.
        Row()->UpdateElementTypeData(0, 0, -1);
        FTypeEdit->setText(QString());
    };
    FClassEdit = AddLinkEditor("ProjectItemClass_ButtonEdit", tr("Класс элемента"), classLink);

    TKVCardLink typeLink;
    typeLink.CheckDBId = false;
    typeLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        // Reset first, so the early return below hands back an empty selection.
        AResult = TKVSelectedItemDBData();
        // Without a class there is nothing to choose a type from, so the focus moves to the class
        // editor instead.
        if (Row()->PIClassId() == 0) {
            FClassEdit->LineEdit()->setFocus();
            return;
        }
        SelectElementType(Row()->ElementTypeDBId(), Row()->ElementTypeId(), Row()->PIClassDBId(),
                          Row()->PIClassId(), AResult);
    };
    typeLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        // Same rule as for the class: a new type, or clearing while a type is set, drops the stock
        // record; clearing with no type keeps a stock record that stands alone.
        if (AId != 0 || Row()->UsageElementType())
            ClearAvail();
        // The current icon id is kept, since only the type's keys and name change here.
        Row()->UpdateElementTypeData(ADBId, AId, Row()->ElementTypeIconId());
        Row()->UpdateElementTypeName(AName);
    };
    FTypeEdit = AddLinkEditor("ProjectItemElementType_ButtonEdit", tr("Тип элемента"), typeLink);

    TKVCardLink availLink;
    availLink.CheckDBId = false;
    availLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        TKVSelectedLocalItemDBData selected;
        // With an element type set, the stock picker offers only records of that type; otherwise
        // it offers all records.
        if (Row()->UsageElementType())
            SelectElementAvail(Row()->ElementAvailId(), easdmOnElementType,
                               Row()->ElementTypeDBId(), Row()->ElementTypeId(), 0, selected);
        else
            SelectElementAvail(Row()->ElementAvailId(), easdmAll, 0, 0, 0, selected);
        // The DBId is given as 0: Set below ignores it and looks the stock record up by its Id
        // alone.
        AResult =
            SetSelectedItemDBData(selected.Select, 0, selected.Id, selected.Tag, selected.Name);
    };
    availLink.Set = [this](quint32, quint32 AId, const QString&) {
        // A chosen record is read from the database together with its element type and class.
        if (AId != 0) {
            TakeAvail(AId);
            return;
        }
        // With no element type set, the type name came from the stock record alone, so it goes
        // with it; with a type set, the type's own name stays.
        if (!Row()->UsageElementType())
            Row()->UpdateElementTypeName(QString());
        ClearAvail();
    };
    FAvailEdit = AddLinkEditor("ProjectItemAvail_ButtonEdit", tr("Элемент в наличии"), availLink);

    FInfoLabel = new QLabel(this);
    FInfoLabel->setObjectName(QStringLiteral("ProjectItemInfo_Label"));
    AddEditorRow(QString(), FInfoLabel);

    FCountEdit = new QLineEdit(this);
    FCountEdit->setObjectName(QStringLiteral("ProjectItemCount_SpinEdit"));
    FUnitLabel = new QLabel(this);
    FUnitLabel->setObjectName(QStringLiteral("ProjectItemUnitCount_Label"));
    auto* countRow = new QWidget(this);
    auto* countLayout = new QHBoxLayout(countRow);
    countLayout->setContentsMargins(0, 0, 0, 0);
    countLayout->addWidget(FCountEdit, 1);
    countLayout->addWidget(FUnitLabel);
    connect(FCountEdit, &QLineEdit::textChanged, this, [this](const QString& AText) {
        // Skipped while FillEditors or ShowAvail write the editors, so filling the card never
        // calls TextEditPropertiesChange.
        if (FFilling)
            return;
        TextEditPropertiesChange();
        // The required count is never below 0.
        const std::optional<double> value = StrToFloatKV(AText);
        // A negative value such as "-5" becomes "0" at once, and that change runs this handler
        // again and passes; text that cannot be read is left for CheckEditors to refuse.
        if (value && *value < 0)
            FCountEdit->setText(QStringLiteral("0"));
    });
    AddEditorRow(tr("Требуемое количество"), countRow);
    LockEditor(FCountEdit);

    FTextEdit = AddTextEditor("ProjectItemText_TextEdit", tr("Примечание"), KVDescriptionLength);
}

bool TfrmProjectItemEdit::Init(quint32 AId, bool ACreateCopyFlag, quint32 AProjectId) {
    // Both are set before the base Init reads the record, because ReadNewRecord queries
    // FProjectId.
    FProjectId = AProjectId;
    SetOwner({0, AProjectId});
    if (!TKVBookCard::Init(0, AId, ACreateCopyFlag))
        return false;
    // The copy button depends on Id and ReadOnly, which are known only once the record has been
    // read.
    UpdateCopyButton();
    if (AId == 0)
        FAvailEdit->LineEdit()->setFocus();
    return true;
}

bool TfrmProjectItemEdit::ReadOnly() const {
    // While there is no row yet only the base rule applies; once a row is loaded, a project not in
    // work makes the card read-only.
    return (Row() && !Row()->ProjectInProgress()) || TKVBookCard::ReadOnly();
}

bool TfrmProjectItemEdit::LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    // Id 0 never links, so the item's empty references cannot match anything.
    if (AId == 0)
        return false;
    switch (AItemType) {
    case itProject:
        // A project matches on its id alone, and a stock record below does too; ADBId is ignored
        // for both.
        return AId == FProjectId;
    case itClass:
        return Row()->PIClassDBId() == ADBId && Row()->PIClassId() == AId;
    case itElementType:
        return Row()->ElementTypeDBId() == ADBId && Row()->ElementTypeId() == AId;
    case itElementAvail:
        return Row()->ElementAvailId() == AId;
    default:
        return false;
    }
}

void TfrmProjectItemEdit::UpdateCopyButton() {
    // Copy needs an item that has already been saved, a project in work and a main module that can
    // write.
    ToolButton(QStringLiteral("Copy_ToolButton"))
        ->setEnabled(Id() != 0 && !ReadOnly() && dmMain && dmMain->CanWriteDataBase());
}

// ------------------------------------------------------------------------- the record

bool TfrmProjectItemEdit::ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) {
    if (!TKVBookCard::ReadRecord(AQuery, ADBId, AId))
        return false;
    // Remembers which stock record the stored item draws on, so RecordCommitted can report it once
    // the item has moved to another.
    FStoredAvailId = Row()->ElementAvailId();
    return true;
}

void TfrmProjectItemEdit::RecordCommitted() {
    // Both the new and the former stock record are reported, so a change of stock record refreshes
    // each of them; when they are the same, the same pair is passed twice.
    AddCommittedChange({itElementAvail, 0, Row()->ElementAvailId()});
    AddCommittedChange({itElementAvail, 0, FStoredAvailId});
    // The new record becomes the stored one for the next commit.
    FStoredAvailId = Row()->ElementAvailId();
}

bool TfrmProjectItemEdit::ReadNewRecord(TIBQuery& AQuery) {
    // A new item has no row from SelectSQL, so the project's name and status are read separately
    // here.
    AQuery.SetSQL(QStringLiteral(
        "SELECT FIRST 1 SKIP 0 S_NAME, F_PROGRESS FROM T_PROJECT WHERE ID = :VAR_ID;"));
    AQuery.ParamByName("VAR_ID").SetAsKey(FProjectId);
    AQuery.Open();
    // A project that is gone: no name, and not in work.
    if (AQuery.Eof())
        Row()->UpdateProjectData(QString(), false);
    else
        Row()->UpdateProjectData(AQuery.FieldByName("S_NAME").AsString(),
                                 !AQuery.FieldByName("F_PROGRESS").IsNull());
    AQuery.Close();
    // Defaults for a new item: count 1, empty note, zero timestamps and an empty case type name.
    Row()->UpdateData(1, QString(), 0, 0, QString());
    return true;
}

void TfrmProjectItemEdit::LoadProjectStatus() {
    // With no row or no connection nothing is read, and the loaded flag stays as it is.
    if (!Row() || !dmMain || !dmMain->DBConnected())
        return;
    bool found = false;
    bool inWork = false;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    const bool ok = dmMain->ExecuteInTransaction([&] {
        query.SetSQL(
            QStringLiteral("SELECT FIRST 1 SKIP 0 F_PROGRESS FROM T_PROJECT WHERE ID = :VAR_ID;"));
        query.ParamByName("VAR_ID").SetAsKey(FProjectId);
        query.Open();
        found = !query.Eof();
        inWork = found && !query.FieldByName("F_PROGRESS").IsNull();
        query.Close();
    });
    // A failed transaction leaves ok false, so neither the message nor the update happens. A
    // project that is gone only shows the message, and its flag stays.
    if (ok && !found)
        ShowObjectNotFound(0, FProjectId, false);
    if (ok && found)
        Row()->UpdateProjectData(Row()->ProjectName(), inWork);
}

// -------------------------------------------------------------------------- editors

void TfrmProjectItemEdit::ClearAvail() {
    // Ids go to 0 and the count and nominal become empty QVariants; ShowAvail then redraws the
    // info and unit labels from the emptied row.
    Row()->UpdateElementAvailData(0, QVariant(), 0, 0, QString(), QVariant(), 0, 0, QString());
    FAvailEdit->setText(QString());
    ShowAvail();
}

void TfrmProjectItemEdit::TakeAvail(quint32 AId) {
    if (!dmMain || !dmMain->DBConnected())
        return;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    dmMain->ExecuteInTransaction([&] {
        query.SetSQL(QStringLiteral(
            "SELECT FIRST 1 SKIP 0 TEA.UNITCOUNTDBID, TEA.UNITCOUNTID, TEA.UNITNOMDBID, "
            "TEA.UNITNOMID, TEA.ELEMENTTYPEDBID, TEA.ELEMENTTYPEID, TEA.S_TYPENAME AS "
            "TEA_ELEMENTTYPENAME, TEA.V_COUNT_FLOAT, TEA.V_NOMINAL, TET.S_TYPENAME AS "
            "TET_ELEMENTTYPENAME, TC.DBID AS CLASSDBID, TC.ID AS CLASSID, TC.S_NAME AS CLASSNAME, "
            "TC.ICONID AS CLASSICONID, TU0.S_PREFIX AS UNITCOUNTPREFIX, TU1.S_PREFIX AS "
            "UNITNOMPREFIX FROM T_ELEMENT_AVAIL TEA LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = "
            "TEA.ELEMENTTYPEDBID AND TET.ID = TEA.ELEMENTTYPEID LEFT JOIN T_CLASS TC ON TC.DBID = "
            "TET.CLASSDBID AND TC.ID = TET.CLASSID LEFT JOIN T_UNIT TU0 ON TU0.DBID = "
            "TEA.UNITCOUNTDBID AND TU0.ID = TEA.UNITCOUNTID LEFT JOIN T_UNIT TU1 ON TU1.DBID = "
            "TEA.UNITNOMDBID AND TU1.ID = TEA.UNITNOMID WHERE TEA.ID = :VAR_ID;"));
        query.ParamByName("VAR_ID").SetAsKey(AId);
        query.Open();
        // A stock record deleted since it was offered ends the lookup with an exception, before
        // the row is touched.
        if (query.Eof()) {
            query.Close();
            throw Exception(tr("Запись наличия не найдена в базе данных: возможно, она была "
                               "удалена."));
        }
        const auto key = [&](const char* AName) { return FieldKey(query, AName); };
        const auto number = [&](const char* AName) {
            const TIBField& field = query.FieldByName(AName);
            // NULL stays an empty QVariant rather than 0, so a missing count or nominal can be
            // told apart from a zero.
            return field.IsNull() ? QVariant() : QVariant(field.AsDouble());
        };
        TKVProjectItem& row = *Row();
        row.UpdateElementAvailData(
            AId, number("V_COUNT_FLOAT"), key("UNITCOUNTDBID"), key("UNITCOUNTID"),
            query.FieldByName("UNITCOUNTPREFIX").AsString(), number("V_NOMINAL"),
            key("UNITNOMDBID"), key("UNITNOMID"), query.FieldByName("UNITNOMPREFIX").AsString());
        // A stock record with no element type clears the class and type, and its own type name
        // stands in the row as the element type name.
        if (query.FieldByName("ELEMENTTYPEID").IsNull()) {
            row.UpdateClassData(0, 0, QString());
            row.UpdateElementTypeData(0, 0, -1);
            row.UpdateElementTypeName(query.FieldByName("TEA_ELEMENTTYPENAME").AsString());
        } else {
            row.UpdateClassData(key("CLASSDBID"), key("CLASSID"),
                                query.FieldByName("CLASSNAME").AsString());
            // The icon comes from the type's class; -1 when the class has none.
            const TIBField& icon = query.FieldByName("CLASSICONID");
            row.UpdateElementTypeData(key("ELEMENTTYPEDBID"), key("ELEMENTTYPEID"),
                                      icon.IsNull() ? -1 : static_cast<qint32>(icon.AsInt64()));
            row.UpdateElementTypeName(query.FieldByName("TET_ELEMENTTYPENAME").AsString());
        }
        query.Close();
    });
    // The class and type editors show names only when the row has an element type.
    FClassEdit->setText(Row()->UsageElementType() ? QString(Row()->PIClassName()) : QString());
    FTypeEdit->setText(Row()->UsageElementType() ? QString(Row()->ElementTypeName()) : QString());
    ShowAvail();
}

void TfrmProjectItemEdit::ShowAvail() {
    const TKVProjectItem& row = *Row();
    // The previous FFilling is restored rather than set back to false, because FillEditors calls
    // this while it is already filling.
    const bool filling = FFilling;
    FFilling = true;
    if (row.UsageAvail()) {
        QString info;
        // The info text is the nominal part followed by "; " when the record has a nominal, then
        // the available count with its unit prefix.
        if (row.UsageNominal())
            info = tr("Номинал ") + FloatToStrKV(row.Nominal()) + QLatin1Char(' ') +
                   QString(row.UnitNominalPrefix()) + QStringLiteral("; ");
        info += tr("В наличии") + QLatin1Char(' ') + FloatToStrKV(row.CountAvail()) +
                QLatin1Char(' ') + QString(row.UnitCountPrefix());
        FInfoLabel->setText(info);
        FUnitLabel->setText(row.UnitCountPrefix());
    } else {
        FInfoLabel->clear();
        FUnitLabel->clear();
    }
    // The stock editor shows the element type name, but only while a stock record is linked.
    FAvailEdit->setText(row.ElementAvailId() != 0 ? QString(row.ElementTypeName()) : QString());
    FFilling = filling;
}

void TfrmProjectItemEdit::FillEditors() {
    FFilling = true;
    const TKVProjectItem& row = *Row();
    FProjectEdit->setText(row.ProjectName());
    FClassEdit->setText(row.UsageElementType() ? QString(row.PIClassName()) : QString());
    FTypeEdit->setText(row.UsageElementType() ? QString(row.ElementTypeName()) : QString());
    ShowAvail();
    FCountEdit->setText(FloatToStrKV(row.Count()));
    FTextEdit->setText(row.Text());
    FFilling = false;
}

bool TfrmProjectItemEdit::CheckEditors() {
    const TKVProjectItem& row = *Row();
    // Without a stock record, the item needs both a class and an element type; the first one
    // missing takes the focus, with no message.
    if (row.ElementAvailId() == 0) {
        if (row.PIClassId() == 0) {
            FClassEdit->LineEdit()->setFocus();
            return false;
        }
        if (!row.UsageElementType()) {
            FTypeEdit->LineEdit()->setFocus();
            return false;
        }
    }
    // An unreadable count ends the check here.
    const std::optional<double> value = ReadNumberEdit(FCountEdit, tr("Требуемое количество"));
    if (!value)
        return false;
    if (*value < 0) {
        FCountEdit->setFocus();
        ShowMessageDlg(
            tr("Значение поля «%1» должно быть числом не меньше 0").arg(tr("Требуемое количество")),
            mdkWarning, mdbOK);
        return false;
    }
    // StoreEditors writes this checked value rather than reading the editor again.
    FCheckedCount = *value;
    return true;
}

void TfrmProjectItemEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // The case type name is carried over from the row unchanged.
    Row()->UpdateData(FCheckedCount, FTextEdit->text(), ACreateDateTime, AUpdateDateTime,
                      Row()->CaseTypeName());
}

// ----------------------------------------------------------------------------- save

bool TfrmProjectItemEdit::ArchivedRefusal() {
    // Reads the status again, so a project archived elsewhere refuses the change; when it cannot
    // be read, the flag from loading decides.
    LoadProjectStatus();
    if (Row()->ProjectInProgress())
        return false;
    ShowMessageDlg(tr("Внесение изменений в архивный проект невозможно."), mdkError, mdbOK);
    return true;
}

bool TfrmProjectItemEdit::SaveItem() {
    if (!Row() || ArchivedRefusal())
        return false;
    const bool ok = TKVBookCard::SaveItem();
    // A save can turn a new item into a saved one, so the copy button is checked again whether or
    // not the save succeeded.
    UpdateCopyButton();
    return ok;
}

void TfrmProjectItemEdit::OpenCopy() {
    // Only a saved item can be copied; the copy opens as a new card of the same project.
    if (Id() != 0 && !ArchivedRefusal())
        OpenCardProjectItem(Id(), true, FProjectId);
}

TfrmProjectItemEdit* OpenCardProjectItem(quint32 AId, bool ACreateCopyFlag, quint32 AProjectId) {
    // Opens through the shared record-card opener, with DBId 0.
    return OpenRecordCard<TfrmProjectItemEdit>(kIcon, 0, AId, ACreateCopyFlag, AProjectId);
}
