/*
 * Builds and runs the card that edits one T_PARAM row of an element type. The constructor lays out
 * the text editors, three number rows with in-use boxes, a three-state logical combo, a strip of
 * flag panels, the unit and base-parameter link editors, and a "Доп." tool button with its menu.
 * Init records the element type and an optional starting base parameter, which ReadNewRecord uses
 * to prefill a new row. FillEditors copies the row into the editors, CheckEditors parses the
 * numbers into FCheckedValues, and StoreEditors writes those cached numbers back, so CheckEditors
 * must run before StoreEditors. FFlags and FChecks hold the option bits and menu checkmarks;
 * SetFlags and ApplyFlagChecks push them to the strip and the menu.
 */
#include "catalogue/frmParamEdit.h"

#include "catalogue/frmValPrec.h"
#include "core/KVTypedValue.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmBaseParam.h"
#include "refbooks/frmUnit.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/KVRecordNotice.h"
#include "shell/KVWidgets.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr quint32 kIcon = 2121;

// The SELECT joins the element type, base parameter, unit and the type's class only to fetch
// display names and the class key; UPDATE and SELECT are both keyed by the row's DBID and ID,
// while an insert goes through the INSERT_PARAM procedure, which alone takes the element-type key.
TKVCardBook ParamCardBook() {
    TKVCardBook book(itParam);
    book.ClientSize = QSize(377, 375);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TPR.BASEPARAMDBID, TPR.BASEPARAMID, TPR.UNITDBID, TPR.UNITID, "
        "TPR.S_NAME, TPR.S_DESCRIPTION, TPR.V_MINVAL, TPR.V_TYPEVAL, TPR.V_MAXVAL, TPR.S_STRVAL, "
        "TPR.V_BOOLVAL, TPR.S_TESTCOND, TPR.UPID, TPR.V_FLAG, TPR.C_TIMESTAMP, TPR.U_TIMESTAMP, "
        "TPR.R_TIMESTAMP, TET.S_TYPENAME AS ELEMENTTYPENAME, TBP.S_NAME AS BASEPARAMNAME, "
        "TU.S_PREFIX AS UNITPREFIX, TC.DBID AS ELEMENTTYPECLASSDBID, TC.ID AS "
        "ELEMENTTYPECLASSID FROM T_PARAM TPR LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = "
        "TPR.ELEMENTTYPEDBID AND TET.ID = TPR.ELEMENTTYPEID LEFT JOIN T_BASE_PARAM TBP ON "
        "TBP.DBID = TPR.BASEPARAMDBID AND TBP.ID = TPR.BASEPARAMID LEFT JOIN T_UNIT TU ON TU.DBID "
        "= TPR.UNITDBID AND TU.ID = TPR.UNITID LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID "
        "AND TC.ID = TET.CLASSID WHERE TPR.DBID = :VAR_DBID AND TPR.ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_PARAM SET BASEPARAMDBID = :VAR_BASEPARAMDBID, BASEPARAMID = :VAR_BASEPARAMID, "
        "UNITDBID = :VAR_UNITDBID, UNITID = :VAR_UNITID, S_NAME = :VAR_S_NAME, S_DESCRIPTION = "
        ":VAR_S_DESCRIPTION, V_MINVAL = :VAR_V_MINVAL, V_TYPEVAL = :VAR_V_TYPEVAL, V_MAXVAL = "
        ":VAR_V_MAXVAL, S_STRVAL = :VAR_S_STRVAL, V_BOOLVAL = :VAR_V_BOOLVAL, S_TESTCOND = "
        ":VAR_S_TESTCOND, UPID = :VAR_UPID, V_FLAG = :VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP "
        "WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_PARAM (:I_ELEMENTTYPEDBID, :I_ELEMENTTYPEID, "
        ":I_BASEPARAMDBID, :I_BASEPARAMID, :I_UNITDBID, :I_UNITID, :I_S_NAME, :I_S_DESCRIPTION, "
        ":I_V_MINVAL, :I_V_TYPEVAL, :I_V_MAXVAL, :I_S_STRVAL, :I_V_BOOLVAL, :I_S_TESTCOND, "
        ":I_UPID, :I_V_FLAG, :I_C_TIMESTAMP);");
    return book;
}

// The menu items of the commands, in the order of TKVParamFlagCommand.
struct TFlagItem {
    const char* Name;
    const char* Caption;
    bool Checkable;
};
// Only the default-show-mode entry is not checkable, so ApplyFlagChecks never sets a checkmark on
// it.
constexpr TFlagItem kFlagItems[6] = {
    {"pmiAddFunct_SetValNum", "&Отображать как набор значений", true},
    {"pmiAddFunct_DefShowMode", "&Режим отображения по умолчанию", false},
    {"pmiAddFunct_NoLinkToBP", "&Запретить связывание с базовым параметром", true},
    {"pmiAddFunct_UsageParamAsNominal", "&Использовать параметр как номинал", true},
    {"pmiAddFunct_AbsValue", "&Абсолютные значения", true},
    {"pmiAddFunct_ValTypePrefix", "О&бязательное указание префикса по типу значения (>, <, ~)",
     true}};

// Widths of the strip's panels.
constexpr int kPanelWidths[6] = {30, 30, 46, 26, 30, 30};

// Turns a number that is not in use (nullopt) into a null QVariant, so StoreEditors passes
// "absent" rather than 0 for that value.
QVariant OptionalNumber(const std::optional<double>& AValue) {
    return AValue ? QVariant(*AValue) : QVariant();
}

} // namespace

TfrmParamEdit::TfrmParamEdit(QWidget* AParent) : TKVBookCard(ParamCardBook(), AParent) {
    FNameEdit = AddTextEditor("ParamName_TextEdit", tr("Обозначение"), KVNameLength, true);
    FDescEdit = AddTextEditor("ParamDesc_TextEdit", tr("Описание"), KVDescriptionLength);

    const char* names[3][2] = {{"ParamMinVal_CheckBox", "ParamMinVal_SpinEdit"},
                               {"ParamTypeVal_CheckBox", "ParamTypeVal_SpinEdit"},
                               {"ParamMaxVal_CheckBox", "ParamMaxVal_SpinEdit"}};
    const QString captions[3] = {tr("Использовать минимальное значение"),
                                 tr("Использовать типовое значение"),
                                 tr("Использовать максимальное значение")};
    const QString fields[3] = {tr("Минимальное значение"), tr("Типовое значение"),
                               tr("Максимальное значение")};
    // Each pass builds one row: i = 0, 1 and 2 are the minimum, typical and maximum, the same
    // order as FValues, FCheckedValues and the Row() getters used elsewhere.
    for (int i = 0; i < 3; ++i) {
        TValueEditor& value = FValues[i];
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        value.Check = new QCheckBox(captions[i], row);
        value.Check->setObjectName(QLatin1String(names[i][0]));
        value.Edit = new QLineEdit(row);
        value.Edit->setObjectName(QLatin1String(names[i][1]));
        value.Field = fields[i];
        layout->addWidget(value.Check, 1);
        layout->addWidget(value.Edit);
        connect(value.Check, &QCheckBox::toggled, this, &TfrmParamEdit::TextEditPropertiesChange);
        // i is captured by value, so each line edit reports its own slot to ValueChanged; typing a
        // positive number ticks that row's box.
        connect(value.Edit, &QLineEdit::textChanged, this, [this, i] { ValueChanged(FValues[i]); });
        AddEditorRow(QString(), row);
        LockEditor(value.Check);
        LockEditor(value.Edit);
        value.Edit->installEventFilter(this);
    }
    FStrValEdit = AddTextEditor("ParamStrVal_TextEdit", tr("Текст. знач."), KVDescriptionLength);
    FBoolCombo = new QComboBox(this);
    FBoolCombo->setObjectName(QStringLiteral("ParamBoolVal_ComboBox"));
    // Index 0 (blank) means no logical value, 1 is true and 2 is false; FillEditors and
    // StoreEditors both rely on this mapping.
    FBoolCombo->addItems({QString(), tr("Да"), tr("Нет")});
    connect(FBoolCombo, &QComboBox::currentIndexChanged, this,
            &TfrmParamEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Логическое значение"), FBoolCombo);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("SetValType_StatusBar"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(2);
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(strip);
        panel->setObjectName(QStringLiteral("SetValType_Panel%1").arg(i));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The least width, or what the bit's name needs at the user's font.
        panel->setMinimumWidth(std::max(
            kPanelWidths[i],
            panel->fontMetrics().horizontalAdvance(QLatin1String(KVParamFlagNames[i].Name)) + 8));
        stripLayout->addWidget(panel);
        FFlagPanels[i] = panel;
    }
    stripLayout->addStretch(1);
    AddEditorRow(tr("Режим отображения"), strip);

    TKVCardLink unitLink;
    unitLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectUnit(Row()->UnitDBId(), Row()->UnitId(), AResult);
        // The unit picker's name is shortened with KVSmallName, the same treatment SetUnit gives
        // the prefix, so both routes show the prefix alike.
        AResult.Name = KVSmallName(AResult.Name);
    };
    unitLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        SetUnit(ADBId, AId, AName);
    };
    FUnitEdit = AddLinkEditor("ParamUnit_ButtonEdit", tr("Единица измерения"), unitLink);
    FTestCondEdit =
        AddTextEditor("ParamTestCond_TextEdit", tr("Условия изм."), KVDescriptionLength);
    TKVCardLink baseParamLink;
    baseParamLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        // The base-parameter picker gets the class of the value's element type along with the
        // current link, so it can offer that class's base parameters.
        SelectBaseParam(Row()->ElementTypeClassDBId(), Row()->ElementTypeClassId(),
                        Row()->BaseParamDBId(), Row()->BaseParamId(), AResult);
    };
    baseParamLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        SetBaseParam(ADBId, AId, AName);
    };
    FBPEdit = AddLinkEditor("ParamBP_ButtonEdit", tr("Базовый параметр"), baseParamLink);
    FUPIDEdit = AddTextEditor("ParamParamUPID_TextEdit", tr("Униф. парам. индекс (UPID)"),
                              KVSmallNameLength);
    // UPID is kept upper case as the user types. setText fires textChanged again, but the second
    // pass finds the text already upper case and stops. The cursor is restored because setText
    // would move it to the end.
    connect(FUPIDEdit, &QLineEdit::textChanged, this, [this](const QString& AText) {
        const QString upper = AText.toUpper();
        if (upper != AText) {
            const int cursor = FUPIDEdit->cursorPosition();
            FUPIDEdit->setText(upper);
            FUPIDEdit->setCursorPosition(cursor);
        }
    });

    // "Доп." between the close button and the record details.
    auto* addFunctMenu = new QMenu(this);
    addFunctMenu->setObjectName(QStringLiteral("AddFunct_PopupMenu"));
    for (int i = 0; i < 6; ++i) {
        QAction* item = addFunctMenu->addAction(tr(kFlagItems[i].Caption));
        item->setObjectName(QLatin1String(kFlagItems[i].Name));
        item->setCheckable(kFlagItems[i].Checkable);
        const auto command = static_cast<TKVParamFlagCommand>(i);
        connect(item, &QAction::triggered, this, [this, command] { RunFlagCommand(command); });
        FCommandItems[i] = item;
        // The precision item is added right after the "set of values" item, so menu order is not
        // command order. FCommandItems is indexed by command, and the precision item is kept apart
        // in FValPrecItem.
        if (command == pfcSetValNum) {
            FValPrecItem = addFunctMenu->addAction(tr("&Указать точность параметра"));
            FValPrecItem->setObjectName(QStringLiteral("pmiAddFunct_ValPrec"));
            FValPrecItem->setCheckable(true);
            connect(FValPrecItem, &QAction::triggered, this,
                    &TfrmParamEdit::pmiAddFunct_ValPrecClick);
        }
    }
    QToolButton* info = ToolButton(QStringLiteral("ItemInfo_ToolButton"));
    QAction* before = nullptr;
    // Finds the toolbar action that holds the info button. If there is none, before stays nullptr
    // and the insertions below append at the end.
    for (QAction* action : ToolBar()->actions())
        if (ToolBar()->widgetForAction(action) == info)
            before = action;
    const QToolButton* close = ToolButton(QStringLiteral("Close_ToolButton"));
    FAddFunctButton = new QToolButton(ToolBar());
    FAddFunctButton->setObjectName(QStringLiteral("AddFunct_ToolButton"));
    FAddFunctButton->setText(tr("Доп."));
    FAddFunctButton->setToolTip(tr("Дополнительно"));
    FAddFunctButton->setIcon(MainToolIcon(33));
    FAddFunctButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The new button takes the close button's minimum size so the toolbar buttons line up; the
    // fixed size is used only when no close button is found.
    FAddFunctButton->setMinimumSize(close ? close->minimumSize() : QSize(75, 36));
    FAddFunctButton->setAutoRaise(true);
    FAddFunctButton->setMenu(addFunctMenu);
    FAddFunctButton->setPopupMode(QToolButton::InstantPopup);
    auto* divider = new QWidget(ToolBar());
    divider->setObjectName(QStringLiteral("Div1_Tools"));
    divider->setFixedWidth(8);
    ToolBar()->insertWidget(before, FAddFunctButton);
    ToolBar()->insertWidget(before, divider);
}

bool TfrmParamEdit::Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AElementTypeDBId,
                         quint32 AElementTypeId, quint32 ABaseParamDBId, quint32 ABaseParamId) {
    // ReadNewRecord and NewRecordEditor read these keys, so they are set before the base Init.
    FInitElementType = {AElementTypeDBId, AElementTypeId};
    SetOwner(FInitElementType);
    // The starting base parameter counts only for a new row (AId 0). When opening or copying an
    // existing row, FInitBaseParam stays empty, so ReadNewRecord takes the plain element-type
    // path.
    const bool newOnBaseParam = AId == 0 && ABaseParamId != 0;
    FInitBaseParam = newOnBaseParam ? TKVDBKey{ABaseParamDBId, ABaseParamId} : TKVDBKey();
    if (!TKVBookCard::Init(ADBId, AId, ACreateCopyFlag))
        return false;
    // The "Доп." menu is unreachable on a read-only card; RunFlagCommand and the precision handler
    // also check ReadOnly themselves.
    FAddFunctButton->setEnabled(!ReadOnly());
    return true;
}

bool TfrmParamEdit::LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    switch (AItemType) {
    case itElementType:
        // The element type is compared key by key here, while unit and base parameter go through
        // LinkIs. Any other item type never binds the card.
        return Row()->ElementTypeId() == AId && Row()->ElementTypeDBId() == ADBId;
    case itUnit:
        return LinkIs(Row()->UnitDBId(), Row()->UnitId(), ADBId, AId);
    case itBaseParam:
        return LinkIs(Row()->BaseParamDBId(), Row()->BaseParamId(), ADBId, AId);
    default:
        return false;
    }
}

// ------------------------------------------------------------------------- the record

bool TfrmParamEdit::ReadNewRecord(TIBQuery& AQuery) {
    // Both queries filter by the element type, so its two keys are bound the same way in both
    // branches.
    const auto bindType = [&] {
        AQuery.ParamByName("VAR_ELEMENTTYPEDBID").SetAsKey(FInitElementType.DBId);
        AQuery.ParamByName("VAR_ELEMENTTYPEID").SetAsKey(FInitElementType.Id);
    };
    if (FInitBaseParam.Id == 0) {
        AQuery.SetSQL(QStringLiteral(
            "SELECT FIRST 1 SKIP 0 TET.S_TYPENAME, TC.DBID AS ELEMENTTYPECLASSDBID, TC.ID AS "
            "ELEMENTTYPECLASSID FROM T_ELEMENT_TYPE TET LEFT JOIN T_CLASS TC ON TC.DBID = "
            "TET.CLASSDBID AND TC.ID = TET.CLASSID WHERE TET.DBID = :VAR_ELEMENTTYPEDBID AND "
            "TET.ID = :VAR_ELEMENTTYPEID;"));
        bindType();
        AQuery.Open();
        // No row means the element type no longer exists, and the new card is not opened.
        if (AQuery.Eof())
            return false;
        Row()->UpdateElementTypeData(FInitElementType.DBId, FInitElementType.Id,
                                     AQuery.FieldByName("S_TYPENAME").AsString());
        Row()->UpdateElementTypeClassData(FieldKey(AQuery, "ELEMENTTYPECLASSDBID"),
                                          FieldKey(AQuery, "ELEMENTTYPECLASSID"), QString());
        return true;
    }
    // The base parameter is LEFT JOINed on the bound keys rather than through the type, so a row
    // comes back whenever the element type exists; a missing base parameter then shows up as a
    // null BASEPARAMID.
    AQuery.SetSQL(QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TET.S_TYPENAME, TC.DBID AS ELEMENTTYPECLASSDBID, TC.ID AS "
        "ELEMENTTYPECLASSID, TBP.ID AS BASEPARAMID, TBP.S_NAME AS BASEPARAMNAME, "
        "TBP.S_DESCRIPTION AS BASEPARAMDESCRIPTION, TBP.UPID AS BASEPARAMUPID, TU.DBID AS "
        "UNITDBID, TU.ID AS UNITID, TU.S_PREFIX AS UNITPREFIX FROM T_ELEMENT_TYPE TET LEFT JOIN "
        "T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID LEFT JOIN T_BASE_PARAM "
        "TBP ON TBP.DBID = :VAR_BASEPARAMDBID AND TBP.ID = :VAR_BASEPARAMID LEFT JOIN T_UNIT TU "
        "ON TU.DBID = TBP.UNITDBID AND TU.ID = TBP.UNITID WHERE TET.DBID = :VAR_ELEMENTTYPEDBID "
        "AND TET.ID = :VAR_ELEMENTTYPEID;"));
    bindType();
    AQuery.ParamByName("VAR_BASEPARAMDBID").SetAsKey(FInitBaseParam.DBId);
    AQuery.ParamByName("VAR_BASEPARAMID").SetAsKey(FInitBaseParam.Id);
    AQuery.Open();
    // A value prefilled from a base parameter that is gone would be bound to nothing.
    if (AQuery.Eof() || AQuery.FieldByName("BASEPARAMID").IsNull())
        return false;
    const auto key = [&AQuery](const char* AName) { return FieldKey(AQuery, AName); };
    const QString name = AQuery.FieldByName("BASEPARAMNAME").AsString();
    // The new row is bound to the base parameter and takes its unit, description and UPID. Its
    // name is both the value's designation and the base-parameter name. Numbers, text, logical
    // value, condition, flags and timestamps start empty or 0.
    Row()->UpdateData(FInitBaseParam.DBId, FInitBaseParam.Id, key("UNITDBID"), key("UNITID"), name,
                      AQuery.FieldByName("BASEPARAMDESCRIPTION").AsString(), QVariant(), QVariant(),
                      QVariant(), QString(), QVariant(), QString(),
                      AQuery.FieldByName("BASEPARAMUPID").AsString(), 0, 0, 0, 0,
                      AQuery.FieldByName("S_TYPENAME").AsString(), key("ELEMENTTYPECLASSDBID"),
                      key("ELEMENTTYPECLASSID"), QString(),
                      AQuery.FieldByName("UNITPREFIX").AsString(), name, 0, 0, QString());
    return true;
}

void TfrmParamEdit::RecordCommitted() {
    // The element-type lists show the type's values.
    AddCommittedChange({itElementType, Row()->ElementTypeDBId(), Row()->ElementTypeId()});
}

// ------------------------------------------------------------------------------- editors

void TfrmParamEdit::FillEditors() {
    FNameEdit->setText(Row()->Name());
    FDescEdit->setText(Row()->Description());
    const bool usage[3] = {Row()->UsageMinVal(), Row()->UsageTypeVal(), Row()->UsageMaxVal()};
    const double values[3] = {Row()->MinVal(), Row()->TypeVal(), Row()->MaxVal()};
    for (int i = 0; i < 3; ++i) {
        // The text is set before the box, because textChanged ticks the box for a positive number.
        // Setting the box last leaves it at the stored usage even when that is off.
        FValues[i].Edit->setText(usage[i] ? ParamNumberText(values[i]) : QString());
        FValues[i].Check->setChecked(usage[i]);
    }
    FStrValEdit->setText(Row()->TextVal());
    // Mapping: no logical value gives index 0, true gives 1, false gives 2.
    FBoolCombo->setCurrentIndex(Row()->UsageBoolVal() ? (Row()->BoolVal() ? 1 : 2) : 0);
    FUnitEdit->setText(Row()->UnitPrefix());
    FTestCondEdit->setText(Row()->TestCond());
    FBPEdit->setText(Row()->BaseParamName());
    FUPIDEdit->setText(Row()->UPId());
    SetFlags(Row()->Flag());
    // FChecks is rebuilt from the loaded bits before ApplyFlagChecks copies it to the menu.
    FChecks = LoadedParamFlagChecks(FFlags);
    ApplyFlagChecks();
}

void TfrmParamEdit::ValueChanged(const TValueEditor& AEditor) {
    SetModifedData(true);
    // Only a parsed value above 0 ticks the box. Worked example: "5" ticks it, while "0", "-2" or
    // "abc" leave it unchanged. This handler never clears the box.
    const std::optional<double> value = StrToFloatKV(AEditor.Edit->text());
    if (value && *value > 0)
        AEditor.Check->setChecked(true);
}

bool TfrmParamEdit::CheckEditors() {
    for (int i = 0; i < 3; ++i) {
        // Every slot is cleared first, so an unticked row ends as nullopt and StoreEditors stores
        // it as absent.
        FCheckedValues[i].reset();
        const TValueEditor& value = FValues[i];
        if (!value.Check->isChecked())
            continue;
        // An untouched number keeps its stored value, digits beyond those shown included.
        const bool usage[3] = {Row()->UsageMinVal(), Row()->UsageTypeVal(), Row()->UsageMaxVal()};
        const double stored[3] = {Row()->MinVal(), Row()->TypeVal(), Row()->MaxVal()};
        // Example: if the stored minimum was in use and the editor still shows exactly
        // ParamNumberText of it, the stored double is kept rather than re-parsed from the shown
        // text.
        if (usage[i] && value.Edit->text() == ParamNumberText(stored[i])) {
            FCheckedValues[i] = stored[i];
            continue;
        }
        FCheckedValues[i] = ReadNumberEdit(value.Edit, value.Field);
        // An unreadable number in a ticked row stops the check, and nothing is stored.
        if (!FCheckedValues[i])
            return false;
    }
    // The order test applies only when both minimum and maximum are in use; the typical value is
    // not compared with either.
    if (FCheckedValues[0] && FCheckedValues[2] && *FCheckedValues[0] > *FCheckedValues[2]) {
        FValues[0].Edit->setFocus();
        ShowMessageDlg(tr("Минимальное значение больше максимального"), mdkWarning, mdbOK);
        return false;
    }
    return true;
}

void TfrmParamEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    const int boolIndex = FBoolCombo->currentIndex();
    // Combo index 1 stores 1, index 2 stores 0, and the blank entry stores a null value.
    const QVariant boolVal = boolIndex == 1   ? QVariant(1)
                             : boolIndex == 2 ? QVariant(0)
                                              : QVariant();
    // The numbers come from FCheckedValues, not from the editors, so they are what CheckEditors
    // last accepted. The replication timestamp is passed through unchanged.
    Row()->UpdateData(FNameEdit->text(), FDescEdit->text(), OptionalNumber(FCheckedValues[0]),
                      OptionalNumber(FCheckedValues[1]), OptionalNumber(FCheckedValues[2]),
                      FStrValEdit->text(), boolVal, FTestCondEdit->text(),
                      FUPIDEdit->text().trimmed(), FFlags, ACreateDateTime, AUpdateDateTime,
                      Row()->ReplDateTime());
    // With NLTBP set, the base-parameter link and its class are dropped from the row and the
    // editor is emptied, so a saved value with this bit never keeps a base parameter.
    if (TestBitMask(FFlags, pfNLTBP)) {
        Row()->UpdateBaseParamData(0, 0, QString());
        Row()->UpdateBaseParamClassData(0, 0, QString());
        FBPEdit->setText(QString());
    }
}

QLineEdit* TfrmParamEdit::NewRecordEditor() const {
    // A value prefilled from a base parameter shows that one's name.
    return FInitBaseParam.Id != 0 ? nullptr : TKVBookCard::NewRecordEditor();
}

void TfrmParamEdit::OpenCopy() {
    // A copy keeps the element type but passes 0, 0 as the base parameter, so it is never
    // prefilled from one.
    OpenCardParam(DBId(), Id(), true, Row()->ElementTypeDBId(), Row()->ElementTypeId(), 0, 0);
}

// ------------------------------------------------------------------- unit, base parameter

void TfrmParamEdit::SetUnit(quint32 ADBId, quint32 AId, const QString& APrefix) {
    Row()->UpdateUnitData(ADBId, AId, KVSmallName(APrefix));
    FUnitEdit->setText(Row()->UnitPrefix());
    // When the unit is cleared and UN is set, UN is removed and the nominal checkmark is turned
    // off with it, keeping FFlags, FChecks and the menu in step.
    if (AId == 0 && TestBitMask(FFlags, pfUN)) {
        // No nominal without a unit.
        SetFlags(ClearBitMask(FFlags, pfUN));
        FChecks.UsageParamAsNominal = false;
        ApplyFlagChecks();
    }
}

void TfrmParamEdit::SetBaseParam(quint32 ADBId, quint32 AId, const QString& AName) {
    Row()->UpdateBaseParamData(ADBId, AId, AName);
    FBPEdit->setText(AName);
    // The base-parameter name is always applied. Its UPID and unit are fetched only for a real
    // base parameter and while the database is connected.
    if (AId == 0 || !dmMain || !dmMain->DBConnected())
        return;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    std::optional<TKVBaseParamRef> ref;
    dmMain->ExecuteInTransaction([&] { ref = ReadBaseParamRef(query, ADBId, AId); });
    // If the base parameter can't be read, the current UPID and unit stay as they are.
    if (!ref)
        return;
    FUPIDEdit->setText(ref->UPID);
    // When the base parameter has no unit, both keys become 0. SetUnit then clears the unit and
    // drops UN.
    SetUnit(ref->Unit.Id != 0 ? ref->Unit.DBId : 0, ref->Unit.Id, ref->UnitPrefix);
}

// --------------------------------------------------------------------------- the flags

void TfrmParamEdit::SetFlags(quint32 AValue) {
    FFlags = AValue;
    // NLTBP disables the base-parameter editor; each panel shows its bit's name from
    // KVParamFlagNames when the bit is set and stays empty otherwise.
    FBPEdit->setEnabled(!TestBitMask(AValue, pfNLTBP));
    for (int i = 0; i < 6; ++i)
        FFlagPanels[i]->setText(TestBitMask(AValue, KVParamFlagNames[i].Flag)
                                    ? QLatin1String(KVParamFlagNames[i].Name)
                                    : QString());
    SetModifedData(true);
}

QString TfrmParamEdit::FlagPanelText(int AIndex) const {
    // An index outside 0 to 5 gives an empty string instead of reading past the panel array.
    return AIndex >= 0 && AIndex < 6 ? FFlagPanels[AIndex]->text() : QString();
}

QAction* TfrmParamEdit::FlagItem(std::optional<TKVParamFlagCommand> ACommand) const {
    return ACommand ? FCommandItems[*ACommand] : FValPrecItem;
}

void TfrmParamEdit::ApplyFlagChecks() {
    // Only the checkable items are synced; the default-show-mode item carries no checkmark.
    FCommandItems[pfcSetValNum]->setChecked(FChecks.SetValNum);
    FValPrecItem->setChecked(FChecks.ValPrec);
    FCommandItems[pfcNoLinkToBP]->setChecked(FChecks.NoLinkToBP);
    FCommandItems[pfcUsageParamAsNominal]->setChecked(FChecks.UsageParamAsNominal);
    FCommandItems[pfcAbsValue]->setChecked(FChecks.AbsValue);
    FCommandItems[pfcValTypePrefix]->setChecked(FChecks.ValTypePrefix);
}

void TfrmParamEdit::RunFlagCommand(TKVParamFlagCommand ACommand) {
    if (ReadOnly())
        return;
    // ApplyParamFlagCommand is told whether a unit is chosen, and it changes a copy of the bits
    // and FChecks; the result reaches the strip through SetFlags and the menu through
    // ApplyFlagChecks.
    const bool hasUnit = Row()->UnitId() != 0;
    quint32 flags = FFlags;
    ApplyParamFlagCommand(ACommand, hasUnit, flags, FChecks);
    SetFlags(flags);
    ApplyFlagChecks();
    // Asking for the nominal bit without a unit moves focus to the unit editor so one can be
    // chosen.
    if (ACommand == pfcUsageParamAsNominal && !hasUnit)
        FUnitEdit->LineEdit()->setFocus();
}

void TfrmParamEdit::pmiAddFunct_ValPrecClick() {
    if (ReadOnly()) {
        // Choosing the checkable item already flipped its checkmark, so it is restored from
        // FChecks before leaving.
        ApplyFlagChecks();
        return;
    }
    // The numbers as the editors hold them: one that is not a number is said before the dialog.
    double values[3] = {0, 0, 0};
    // A blank editor is passed to the dialog as 0. A non-blank one that fails to parse stops here,
    // before the dialog opens.
    for (int i = 0; i < 3; ++i) {
        if (FValues[i].Edit->text().trimmed().isEmpty())
            continue;
        const std::optional<double> value = ReadNumberEdit(FValues[i].Edit, FValues[i].Field);
        if (!value) {
            ApplyFlagChecks();
            return;
        }
        values[i] = *value;
    }
    // The dialog gets which of minimum and maximum are ticked, the view type from FFlags, and the
    // three numbers.
    if (ShowValPrecDlg(FValues[0].Check->isChecked(), FValues[2].Check->isChecked(),
                       ValPrecViewTypeOf(FFlags), values[0], values[1], values[2]) != mrOk) {
        ApplyFlagChecks(); // the item's own check flipped when it was chosen
        return;
    }
    const TKVValPrecData& result = ValPrecData;
    // On OK the typical value is always written and ticked. Minimum and maximum are written only
    // when the dialog's UseMinVal and UseMaxVal flags are set, and otherwise stay as typed.
    FValues[1].Edit->setText(ParamNumberText(result.TypeVal));
    FValues[1].Check->setChecked(true);
    if (result.UseMinVal) {
        FValues[0].Edit->setText(ParamNumberText(result.MinVal));
        FValues[0].Check->setChecked(true);
    }
    if (result.UseMaxVal) {
        FValues[2].Edit->setText(ParamNumberText(result.MaxVal));
        FValues[2].Check->setChecked(true);
    }
    quint32 flags = FFlags;
    // The dialog's view type becomes bits in a copy of FFlags and in FChecks, then goes to the
    // strip and the menu like a menu command.
    ApplyValPrecViewType(result.ViewType, flags, FChecks);
    SetFlags(flags);
    ApplyFlagChecks();
}

// ------------------------------------------------------------------------------- opener

TfrmParamEdit* OpenCardParam(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                             quint32 AElementTypeDBId, quint32 AElementTypeId,
                             quint32 ABaseParamDBId, quint32 ABaseParamId) {
    // Forwards every key to OpenRecordCard together with this card's icon number.
    return OpenRecordCard<TfrmParamEdit>(kIcon, ADBId, AId, ACreateCopyFlag, AElementTypeDBId,
                                         AElementTypeId, ABaseParamDBId, ABaseParamId);
}
