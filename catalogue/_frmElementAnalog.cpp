/*
 * Lists element analog records on the book list frame. Init stores the mode and both type keys,
 * and NewList builds the list from them. In mode eansdmAnalogs the rows are limited to the analogs
 * of one primary type. LoadContext reads that type's name and class once into the list, and
 * CompleteRecord copies them into each record. The other modes count no rows, bind no primary key
 * and use no layout context. In eansdmCurrAnalogFor the one-row select finds nothing and copying
 * is refused. The copy-name menu item is rewired to put both names of the selected row on the
 * clipboard.
 */
#include "catalogue/_frmElementAnalog.h"

#include "catalogue/frmElementAnalogEdit.h"
#include "core/KVUserInterface.h"
#include "platform/ib/IBQuery.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

namespace {

// The columns of the load and of the one-row SELECT, with the analog type's name.
const QString kFields = QStringLiteral(
    "TEAN.DBID, TEAN.ID, TEAN.PELEMENTTYPEDBID, TEAN.PELEMENTTYPEID, TEAN.AELEMENTTYPEDBID, "
    "TEAN.AELEMENTTYPEID, TEAN.V_FUNCTIONAL, TEAN.V_FEATURES, TEAN.V_CASE, TEAN.V_PINOUT, "
    "TEAN.S_TEXT, TEAN.C_TIMESTAMP, TEAN.U_TIMESTAMP, TEAN.R_TIMESTAMP, TET2.S_TYPENAME AS "
    "AELEMENTTYPENAME FROM T_ELEMENT_ANALOG TEAN LEFT JOIN T_ELEMENT_TYPE TET2 ON TET2.DBID = "
    "TEAN.AELEMENTTYPEDBID AND TET2.ID = TEAN.AELEMENTTYPEID");
// Its parameters are bound by BindContext, and only in eansdmAnalogs.
const QString kPrimaryCondition = QStringLiteral(
    "TEAN.PELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID AND TEAN.PELEMENTTYPEID = :VAR_ELEMENTTYPEID");

QString AnalogsCaption() {
    return T_frmElementAnalog::tr("Аналоги элемента");
}

TKVListBook ElementAnalogBook() {
    TKVListBook book(itElementAnalog);
    // The column order matches the texts of MakeRow. CopyName takes texts 0 and 1 as the two
    // names.
    book.Columns = {{T_frmElementAnalog::tr("Базовый элемент"), 200, lckText},
                    {T_frmElementAnalog::tr("Аналог"), 200, lckText},
                    {T_frmElementAnalog::tr("Функционал"), 100, lckText},
                    {T_frmElementAnalog::tr("Характеристики"), 100, lckText},
                    {T_frmElementAnalog::tr("Корпусровка"), 100, lckText},
                    {T_frmElementAnalog::tr("Распиновка"), 100, lckText},
                    {T_frmElementAnalog::tr("Описание"), 200, lckText}};
    book.DeleteFailedText = T_frmElementAnalog::tr("Запись не была удалена");
    book.ManageObjType = otAnalogList;
    book.SelectObjType = otAnalogList;
    return book;
}

} // namespace

T_frmElementAnalog::T_frmElementAnalog(QWidget* AParent)
    : TKVBookListFrame<TKVElementAnalogList>(ElementAnalogBook(), AParent) {
    // Both names go to the clipboard.
    if (QAction* item = MenuItem(QStringLiteral("pmiCopyName"))) {
        item->setText(tr("&Скопировать названия"));
        // Dropping every handler of the item leaves CopyName as its only action.
        disconnect(item, &QAction::triggered, nullptr, nullptr);
        connect(item, &QAction::triggered, this, [this] { CopyName(); });
    }
}

void T_frmElementAnalog::Init(TKVElementAnalogListSelectDataMode AMode,
                              quint32 APrimaryElementTypeDBId, quint32 APrimaryElementTypeId,
                              quint32 AAnalogElementTypeDBId, quint32 AAnalogElementTypeId) {
    FMode = AMode;
    // The keys must be stored before TKVListFrame::Init, because NewList reads them.
    FPrimary = {APrimaryElementTypeDBId, APrimaryElementTypeId};
    FAnalog = {AAnalogElementTypeDBId, AAnalogElementTypeId};
    // The rows show both element types with their classes.
    FollowReferences(itElementType, [](const TKVElementAnalog& AAnalog, const TKVKeySet& AChanged) {
        // A changed element type key picks the rows whose primary or analog type is among the
        // changed keys.
        return AChanged.Contains(AAnalog.PrimaryElementTypeDBId(),
                                 AAnalog.PrimaryElementTypeId()) ||
               AChanged.Contains(AAnalog.AnalogElementTypeDBId(), AAnalog.AnalogElementTypeId());
    });
    // The rows show class data, so any change of a class is followed.
    FollowKind(itClass, fmAnyChange);
    TKVListFrame::Init(true);
}

std::unique_ptr<TKVElementAnalogList> T_frmElementAnalog::NewList() const {
    return std::make_unique<TKVElementAnalogList>(FMode, FPrimary.DBId, FPrimary.Id, FAnalog.DBId,
                                                  FAnalog.Id);
}

QString T_frmElementAnalog::PrimaryElementTypeName() const {
    // Gives an empty name while no list exists.
    return List() ? QString(List()->PrimaryElementTypeName()) : QString();
}

bool T_frmElementAnalog::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    // The frame is bound only to its primary element type record, and only in eansdmAnalogs.
    return FMode == eansdmAnalogs && AItemType == itElementType && TKVDBKey{ADBId, AId} == FPrimary;
}

// ------------------------------------------------------------------------------- SQL

void T_frmElementAnalog::LoadContext(TIBQuery& AQuery) {
    if (FMode != eansdmAnalogs)
        return;
    AQuery.SetSQL(QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TET.S_TYPENAME, TC.DBID AS CLASSDBID, TC.ID AS CLASSID, TC.S_NAME "
        "AS CLASSNAME FROM T_ELEMENT_TYPE TET LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND "
        "TC.ID = TET.CLASSID WHERE TET.DBID = :VAR_ELEMENTTYPEDBID AND TET.ID = "
        ":VAR_ELEMENTTYPEID;"));
    BindContext(AQuery);
    AQuery.Open();
    if (AQuery.Eof()) {
        // When the primary type is not found, the list's name and class data stay as they were.
        ShowObjectNotFound(FPrimary.DBId, FPrimary.Id);
    } else {
        List()->SetPrimaryElementTypeName(AQuery.FieldByName("S_TYPENAME").AsString());
        List()->SetPrimaryElementTypeClassData(FieldKey(AQuery, "CLASSDBID"),
                                               FieldKey(AQuery, "CLASSID"),
                                               AQuery.FieldByName("CLASSNAME").AsString());
    }
    AQuery.Close();
}

QString T_frmElementAnalog::CountSQL() const {
    if (FMode != eansdmAnalogs)
        return QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE 1 = 0;");
    return QStringLiteral("SELECT COUNT(ID) FROM T_ELEMENT_ANALOG TEAN WHERE ") +
           kPrimaryCondition + QLatin1Char(';');
}

QString T_frmElementAnalog::SelectSQL() const {
    return QStringLiteral("SELECT ") + kFields + QStringLiteral(" WHERE ") + kPrimaryCondition +
           QLatin1Char(';');
}

QString T_frmElementAnalog::SelectOneSQL() const {
    QString sql = QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
                  QStringLiteral(" WHERE TEAN.DBID = :VAR_DBID AND TEAN.ID = :VAR_ID");
    // In eansdmAnalogs a row of another primary type is not found, and in eansdmCurrAnalogFor no
    // row is ever found.
    if (FMode == eansdmAnalogs)
        sql += QStringLiteral(" AND ") + kPrimaryCondition;
    else if (FMode == eansdmCurrAnalogFor)
        sql += QStringLiteral(" AND 1 = 0");
    return sql + QLatin1Char(';');
}

void T_frmElementAnalog::BindContext(TIBQuery& AQuery) {
    if (FMode != eansdmAnalogs)
        return;
    AQuery.ParamByName("VAR_ELEMENTTYPEDBID").SetAsKey(FPrimary.DBId);
    AQuery.ParamByName("VAR_ELEMENTTYPEID").SetAsKey(FPrimary.Id);
}

// ---------------------------------------------------------------------------- rows

void T_frmElementAnalog::CompleteRecord(TKVElementAnalog& ARecord) const {
    // The primary type is the list's; the analog's class is not read here.
    ARecord.UpdatePrimaryElementTypeData(ARecord.PrimaryElementTypeDBId(),
                                         ARecord.PrimaryElementTypeId(),
                                         List()->PrimaryElementTypeName());
    // Every record gets the class of the list's primary type, read once by LoadContext.
    ARecord.UpdatePrimaryElementTypeClassData(List()->PrimaryElementTypeClassDBId(),
                                              List()->PrimaryElementTypeClassId(),
                                              List()->PrimaryElementTypeClassName());
}

TKVListRow T_frmElementAnalog::MakeRow(const TKVElementAnalog& ARecord) const {
    return {ARecord.PKey(),
            {ARecord.PrimaryElementTypeName(), ARecord.AnalogElementTypeName(),
             SimilalFunctionalTypeToStr(ARecord.SimilalFunctionalTypeIndex()),
             SimilalFeaturesTypeToStr(ARecord.SimilalFeaturesTypeIndex()),
             SimilalCaseTypeToStr(ARecord.SimilalCaseTypeIndex()),
             SimilalPinoutTypeToStr(ARecord.SimilalPinoutTypeIndex()), ARecord.Text()},
            std::nullopt};
}

bool T_frmElementAnalog::RecordMatchesText(const TKVElementAnalog& ARecord) const {
    // A row passes the text filter when either type name matches.
    return MatchesFilter(ARecord.PrimaryElementTypeName()) ||
           MatchesFilter(ARecord.AnalogElementTypeName());
}

T_frmElementAnalog::TLayoutKey T_frmElementAnalog::LayoutContextKey() const {
    // Outside eansdmAnalogs every frame shares one empty layout key.
    if (FMode != eansdmAnalogs)
        return {};
    return FPrimary;
}

std::optional<int> T_frmElementAnalog::LayoutObjMode() const {
    if (FMode != eansdmAnalogs)
        return std::nullopt;
    return static_cast<int>(eansdmAnalogs);
}

QString T_frmElementAnalog::ExportDataSetName() const {
    // For example, primary type "K1" gives "K1 - Аналоги элемента".
    return PrimaryElementTypeName() + QStringLiteral(" - ") + AnalogsCaption();
}

// --------------------------------------------------------------------------- commands

bool T_frmElementAnalog::CopyName() {
    const std::optional<TKVListRow> row = SelectedRow();
    if (!row)
        return false;
    // QList::value gives an empty string for a missing index. Names "A" and "B" give "A - B", and
    // an empty analog name gives just "A".
    QString text = row->Texts.value(0);
    if (!row->Texts.value(1).isEmpty())
        text += QStringLiteral(" - ") + row->Texts.value(1);
    QApplication::clipboard()->setText(text);
    return true;
}

void T_frmElementAnalog::OpenCard(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    // In eansdmCurrAnalogFor a copy is refused, while opening an existing card still works.
    if (FMode == eansdmCurrAnalogFor && ACreateCopyFlag)
        return;
    // A new record (AId 0) is preset with the primary type in every mode. A copy keeps the primary
    // type only in eansdmAnalogs.
    if (AId == 0)
        OpenCardElementAnalog(0, 0, false, FPrimary.DBId, FPrimary.Id, 0, 0);
    else if (ACreateCopyFlag)
        OpenCardElementAnalog(ADBId, AId, true, FMode == eansdmAnalogs ? FPrimary.DBId : 0,
                              FMode == eansdmAnalogs ? FPrimary.Id : 0, 0, 0);
    else
        OpenCardElementAnalog(ADBId, AId, false, 0, 0, 0, 0);
}
