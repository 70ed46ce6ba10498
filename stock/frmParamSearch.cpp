/*
 * Runs the parametric search by class. The user picks a class, gathers per-parameter conditions in
 * FConditions (kept row for row with FListView) and chooses whether all or any must match. The
 * whole set can be saved, loaded, renamed or deleted as a search profile in the database. FPSPList
 * matches FProfileCombo index for index, and FPSPLoading silences the combo handlers while the
 * code changes the widgets itself. On OK, done builds ParamSearchResultList from the conditions;
 * RunParamSearch takes it out of the global and opens the element type list on it.
 */
#include "stock/frmParamSearch.h"

#include "catalogue/KVElementTypeParams.h"
#include "catalogue/frmElementType.h"
#include "core/udmMain.h"
#include "refbooks/frmClass.h"
#include "resources/KVResources.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVStorableText.h"
#include "shell/KVWidgets.h"
#include "shell/frmInputText.h"
#include "shell/frmListItemSelect.h"
#include "shell/uMessage.h"
#include "stock/frmParamSearchItemEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// It holds a value only between an accepted dialog and RunParamSearch, which moves it out.
// BuildParamSearchList refuses to build while it is non-null.
std::unique_ptr<TKVParamSearchList> ParamSearchResultList;

namespace {

// Without auto-default, a focused button never takes the default role from Find. A negative glyph,
// or no data module, leaves the button without an icon.
QPushButton* MakeButton(QWidget* AParent, const char* AName, const QString& AText,
                        const QString& AHint, int AGlyph) {
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(QLatin1String(AName));
    button->setToolTip(AHint);
    button->setAutoDefault(false);
    if (AGlyph >= 0 && dmMain)
        button->setIcon(dmMain->MainToolImgList.Icon(AGlyph));
    return button;
}

// The width the parameters' column opens with.
constexpr int kParamColumnWidth = 120;

QString ProfileNameCaption() {
    return TfrmParamSearch::tr("Название профайла поиска");
}

} // namespace

TfrmParamSearch::TfrmParamSearch(QWidget* AParent)
    : TKVDialog(QStringLiteral("ElementParamSearch"), QStringLiteral("ParamSearch_PopupMenu"),
                AParent ? AParent : TKVDialog::OwnerWindow()) {
    setObjectName(QStringLiteral("frmParamSearch"));
    setWindowTitle(tr("Параметрический поиск по классу"));
    setWindowIcon(ResourceIcon(2221));

    FProfileCombo = new QComboBox(this);
    FProfileCombo->setObjectName(QStringLiteral("SelectPSP_ComboBox"));
    FClassEdit = new TKVButtonEdit(this);
    FClassEdit->setObjectName(QStringLiteral("ParamSearchClass_ButtonEdit"));
    FClassEdit->LineEdit()->setReadOnly(true);
    FUnionCombo = new QComboBox(this);
    FUnionCombo->setObjectName(QStringLiteral("ParamSearchType_ComboBox"));
    FAvailOnlyCheck = new QCheckBox(tr("Искать только элементы в наличии"), this);
    FAvailOnlyCheck->setObjectName(QStringLiteral("ParamSearchAvailOnly_CheckBox"));
    FListView = new QTreeWidget(this);
    FListView->setObjectName(QStringLiteral("ParamSearch_ListView"));
    FListView->setRootIsDecorated(false);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setHeaderLabels({tr("Параметр"), tr("Условие")});
    FListView->header()->resizeSection(0, kParamColumnWidth);
    FListView->header()->resizeSection(1, 240);
    FListView->setMinimumWidth(370);

    FSaveButton = MakeButton(this, "SaveToDB_Button", tr("Со&хр. в БД"),
                             tr("Сохранить в профиль происка в БД"), 79);
    FDeleteFromDBButton = MakeButton(this, "DeleteFromDB_Button", tr("&Удал. из БД"),
                                     tr("Удалить профиль происка из БД"), 68);
    FRenameButton = MakeButton(this, "RenamePSP_Button", tr("&Переименовать"),
                               tr("Переименовать профиль поиска"), -1);
    FAddButton = MakeButton(this, "Add_Button", tr("&Добавить"), tr("Добавить условие"), 26);
    FEditButton = MakeButton(this, "Edit_Button", tr("&Изменить"), tr("Изменить условие"), 27);
    FDeleteButton = MakeButton(this, "Delete_Button", tr("&Удалить"), tr("Удалить условие"), 28);
    FFindButton = MakeButton(this, "Find_Button", tr("&Поиск"), tr("Выполнить поиск"), 54);
    FFindButton->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(tr("Профиль поиска"), FProfileCombo);
    form->addRow(tr("Класс элементов"), FClassEdit);
    form->addRow(tr("Условие отбора"), FUnionCombo);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(FAvailOnlyCheck);
    left->addWidget(FListView, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button :
         {FSaveButton, FDeleteFromDBButton, FRenameButton, FAddButton, FEditButton, FDeleteButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(FFindButton);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(513, 273);
    CenterOnScreen(this);

    // The match rule, preset to "any".
    FUnionCombo->addItems(
        {tr("Совпадение всех параметров"), tr("Совпадение любого из параметров")});
    // The enum value is the item index. BuildParamSearchList maps index 0 to psuMatchAll and any
    // other index to psuAny.
    FUnionCombo->setCurrentIndex(static_cast<int>(psuAny));
    // The profiles load with nothing selected, and FPSPLoading keeps the clear and fill from
    // reaching the handler below.
    LoadParamSearchProfileList();
    // With no class and no conditions yet, every button starts disabled. CheckParamSearchData and
    // EnableProfileButtons enable them as a class, conditions or a loaded profile appear.
    for (QPushButton* button : {FDeleteFromDBButton, FSaveButton, FRenameButton, FAddButton,
                                FEditButton, FDeleteButton, FFindButton})
        button->setEnabled(false);

    connect(FClassEdit, &TKVButtonEdit::ButtonClick, this, &TfrmParamSearch::SelectClassClick);
    connect(FProfileCombo, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        // Ignored while the code itself changes the combo, and for the -1 index that deselecting
        // or clearing produces.
        if (FPSPLoading || AIndex < 0 || FProfileCombo->count() == 0)
            return;
        LoadParamSearchProfileFromDB(AIndex);
        CheckParamSearchData();
    });
    connect(FUnionCombo, &QComboBox::currentIndexChanged, this, [this] {
        // Changing the match rule by hand detaches the loaded profile; during a load the change
        // comes from the profile itself and is kept.
        if (!FPSPLoading)
            ClearSelectedPSProfile();
    });
    connect(FListView, &QTreeWidget::itemSelectionChanged, this,
            &TfrmParamSearch::UpdateRowButtons);
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] { EditItem(); });
    connect(FSaveButton, &QPushButton::clicked, this, &TfrmParamSearch::SaveToDBClick);
    connect(FDeleteFromDBButton, &QPushButton::clicked, this, &TfrmParamSearch::DeleteFromDBClick);
    connect(FRenameButton, &QPushButton::clicked, this, &TfrmParamSearch::RenameClick);
    connect(FAddButton, &QPushButton::clicked, this, &TfrmParamSearch::AddItem);
    connect(FEditButton, &QPushButton::clicked, this, &TfrmParamSearch::EditItem);
    connect(FDeleteButton, &QPushButton::clicked, this, &TfrmParamSearch::DeleteItem);
    connect(FFindButton, &QPushButton::clicked, this, [this] { done(mrOk); });

    // Each focusable child is filtered, so Enter, Escape and Delete reach eventFilter whichever
    // widget has the focus.
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget->focusPolicy() != Qt::NoFocus)
            widget->installEventFilter(this);
    FClassEdit->LineEdit()->installEventFilter(this);
}

bool TfrmParamSearch::ReadOnlyDB() const {
    // No data module, no connection or a read-only database all count as read-only. This disables
    // saving and the profile buttons.
    return !dmMain || !dmMain->DBConnected() || dmMain->CurrentDBReadOnly();
}

// --------------------------------------------------------------------------- state

void TfrmParamSearch::CheckParamSearchData() {
    // Add needs a class. Save needs conditions and a writable database. Find needs at least one
    // condition, and Edit and Delete follow the selection.
    FAddButton->setEnabled(FPSClassId != 0);
    FSaveButton->setEnabled(!FConditions.empty() && !ReadOnlyDB());
    FFindButton->setEnabled(!FConditions.empty());
    UpdateRowButtons();
}

void TfrmParamSearch::UpdateRowButtons() {
    const bool selected = SelectedRow() >= 0;
    FEditButton->setEnabled(selected);
    FDeleteButton->setEnabled(selected);
}

void TfrmParamSearch::EnableProfileButtons(bool AEnable) {
    FDeleteFromDBButton->setEnabled(AEnable);
    FRenameButton->setEnabled(AEnable);
}

void TfrmParamSearch::SelectProfileSilently(int APSPIndex) {
    // The flag is restored, not cleared, so a call made during a load leaves it set for the rest
    // of that load.
    const bool loading = FPSPLoading;
    FPSPLoading = true;
    FProfileCombo->setCurrentIndex(APSPIndex);
    FPSPLoading = loading;
}

void TfrmParamSearch::ClearSelectedPSProfile() {
    // Index -1 shows no profile. Rename and Delete-from-DB act on the combo's current index, so
    // they are disabled with it.
    SelectProfileSilently(-1);
    EnableProfileButtons(false);
}

void TfrmParamSearch::SetClass(quint32 ADBId, quint32 AId, const QString& AName) {
    FPSClassDBId = ADBId;
    FPSClassId = AId;
    FClassEdit->setText(AName);
}

// --------------------------------------------------------------------------- rows

int TfrmParamSearch::SelectedRow() const {
    const QList<QTreeWidgetItem*> items = FListView->selectedItems();
    // Single selection, so the first selected item is the only one. The result is -1 when nothing
    // is selected.
    return items.isEmpty() ? -1 : FListView->indexOfTopLevelItem(items.first());
}

// A parameter is matched on both its database id and its id. AddItem and EditItem keep at most one
// condition per parameter, so the first match is the only one.
int TfrmParamSearch::FindItemByBaseParam(quint32 ADBId, quint32 AId) const {
    for (size_t i = 0; i < FConditions.size(); ++i)
        if (FConditions[i].BaseParamDBId == ADBId && FConditions[i].BaseParamId == AId)
            return static_cast<int>(i);
    return -1;
}

void TfrmParamSearch::AppendRow(const TKVParamSearchData& AData, const QString& ACaption) {
    FConditions.push_back(AData);
    // The item is added before SetRow, which writes FConditions and the tree item at the same
    // index, so the two stay aligned.
    FListView->addTopLevelItem(new QTreeWidgetItem);
    SetRow(static_cast<int>(FConditions.size()) - 1, AData, ACaption);
}

void TfrmParamSearch::SetRow(int ARow, const TKVParamSearchData& AData, const QString& ACaption) {
    FConditions[static_cast<size_t>(ARow)] = AData;
    QTreeWidgetItem* item = FListView->topLevelItem(ARow);
    item->setText(0, ACaption);
    item->setText(1, KVElementTypeParams::CriterionText(AData));
    FitConditionColumns();
}

void TfrmParamSearch::RemoveRow(int ARow) {
    FConditions.erase(FConditions.begin() + ARow);
    // takeTopLevelItem hands the item over, so it is deleted here after the condition at the same
    // index is erased.
    delete FListView->takeTopLevelItem(ARow);
    FitConditionColumns();
}

void TfrmParamSearch::ClearRows() {
    FConditions.clear();
    FListView->clear();
    FitConditionColumns();
}

void TfrmParamSearch::FitConditionColumns() {
    QHeaderView* header = FListView->header();
    // The parameter column goes back to its opening width before fitting, so each fit starts from
    // the same width.
    header->resizeSection(0, kParamColumnWidth);
    FitHeaderSections(header);
    FitColumnsToWidth(FListView, FitColumnsToContent(FListView, {0, 1}));
}

void TfrmParamSearch::showEvent(QShowEvent* AEvent) {
    TKVDialog::showEvent(AEvent);
    // The list has its width now.
    FitConditionColumns();
}

// --------------------------------------------------------------------------- class

void TfrmParamSearch::SelectClassClick() {
    TKVSelectedItemDBData selected;
    // If the picker is cancelled, everything stays as it was, buttons included.
    SelectClass(FPSClassDBId, FPSClassId, 0, 0, selected);
    if (!selected.Select)
        return;
    // Choosing the same class again keeps the conditions. Choosing another class while conditions
    // exist asks first; Yes resets the class, the profile selection and the rows, and No changes
    // nothing. With no conditions the class is simply set and the profile detached.
    const bool other = selected.DBId != FPSClassDBId || selected.Id != FPSClassId;
    if (other && !FConditions.empty()) {
        if (ShowMessageDlg(tr("Будут удалены все уже добавленные условия поиска. Продожить?"),
                           mdkConfirmation, mdbYes | mdbNo) == mrYes) {
            SetClass(selected.DBId, selected.Id, selected.Name);
            ClearSelectedPSProfile();
            ClearRows();
        }
    } else {
        SetClass(selected.DBId, selected.Id, selected.Name);
        ClearSelectedPSProfile();
    }
    CheckParamSearchData();
}

void TfrmParamSearch::ClearClass() {
    // Reached by Delete in the class field. With conditions present it asks first, and anything
    // but Yes keeps the class and the rows.
    if (!FConditions.empty()) {
        if (ShowMessageDlg(tr("Будут удалены все уже добавленные условия поиска. Продожить?"),
                           mdkConfirmation, mdbYes | mdbNo) != mrYes)
            return;
        ClearRows();
    }
    SetClass(0, 0, QString());
    ClearSelectedPSProfile();
    CheckParamSearchData();
}

// --------------------------------------------------------------------------- conditions

void TfrmParamSearch::AddItem() {
    // Conditions refer to parameters of the class, so none can be added without one.
    if (FPSClassId == 0)
        return;
    TKVParamSearchItemValue value;
    value.PSClassDBId = FPSClassDBId;
    value.PSClassId = FPSClassId;
    if (ShowParamSearchItemDlg(value) == mrOk) {
        // The item dialog leaves its accepted value in the global ParamSearchItemValue.
        const TKVParamSearchItemValue& result = ParamSearchItemValue;
        const int row = FindItemByBaseParam(result.BaseParamDBId, result.BaseParamId);
        // A new parameter is appended. One already present is replaced in its own row, but only
        // after Yes.
        if (row < 0) {
            AppendRow(result, result.BaseParamName);
            ClearSelectedPSProfile();
        } else if (ShowMessageDlg(
                       tr("Условия поиска по этому параметру уже заданы, заменить их на новые?"),
                       mdkConfirmation, mdbYes | mdbNo) == mrYes) {
            SetRow(row, result, result.BaseParamName);
            ClearSelectedPSProfile();
        }
    }
    CheckParamSearchData();
}

void TfrmParamSearch::EditItem() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    TKVParamSearchItemValue value;
    // The stored condition fills the base part of the value; the class and the row's caption are
    // added for the item dialog.
    static_cast<TKVParamSearchData&>(value) = FConditions[static_cast<size_t>(row)];
    value.PSClassDBId = FPSClassDBId;
    value.PSClassId = FPSClassId;
    value.BaseParamName = FListView->topLevelItem(row)->text(0);
    if (ShowParamSearchItemDlg(value) == mrOk) {
        const TKVParamSearchItemValue& result = ParamSearchItemValue;
        const int found = FindItemByBaseParam(result.BaseParamDBId, result.BaseParamId);
        // A result for the same parameter, or for one no row uses, rewrites this row. A parameter
        // already held by another row asks first.
        if (found < 0 || found == row) {
            SetRow(row, result, result.BaseParamName);
        } else if (ShowMessageDlg(
                       tr("Условия поиска по этому параметру уже заданы, заменить их на новые?"),
                       mdkConfirmation, mdbYes | mdbNo) == mrYes) {
            // The other row is set before this one is removed. Removing first would shift the rows
            // above: with row 0 edited and the match at 2, index 2 would then name the wrong row.
            SetRow(found, result, result.BaseParamName);
            RemoveRow(row);
        }
    }
    // The profile is detached even when the item dialog was cancelled.
    ClearSelectedPSProfile();
    CheckParamSearchData();
}

void TfrmParamSearch::DeleteItem() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    RemoveRow(row);
    ClearSelectedPSProfile();
    CheckParamSearchData();
}

// --------------------------------------------------------------------------- profiles

void TfrmParamSearch::LoadParamSearchProfileList() {
    // The list and the combo are filled in the same order, so a combo index is also an FPSPList
    // index.
    FPSPLoading = true;
    FProfileCombo->clear();
    FPSPList.clear();
    TKVSearchProfiles::LoadList(FPSPList);
    for (const TKVSearchProfileEntry& entry : FPSPList)
        FProfileCombo->addItem(entry.Name);
    FProfileCombo->setCurrentIndex(-1);
    FPSPLoading = false;
}

bool TfrmParamSearch::LoadParamSearchProfileFromDB(int APSPIndex) {
    if (APSPIndex < 0 || APSPIndex >= static_cast<int>(FPSPList.size()))
        return false;
    FPSPLoading = true;
    // Rows are cleared before the load, so a failed load leaves no conditions, keeps the class and
    // returns false.
    ClearRows();
    TKVSearchProfile profile;
    const bool ok = TKVSearchProfiles::Load(FPSPList[static_cast<size_t>(APSPIndex)].Id, profile);
    if (ok) {
        // A negative union index keeps the current match rule.
        if (profile.UnionIndex >= 0)
            FUnionCombo->setCurrentIndex(profile.UnionIndex);
        FProfileCombo->setCurrentIndex(APSPIndex);
        EnableProfileButtons(!ReadOnlyDB());
        SetClass(profile.ClassDBId, profile.ClassId, profile.ClassName);
        for (const TKVSearchProfileCondition& condition : profile.Conditions)
            AppendRow(condition.Data, condition.Caption);
    }
    FPSPLoading = false;
    return ok;
}

QString TfrmParamSearch::AskProfileName(const QString& APreset, quint32 AExceptId) {
    // An empty result means refused. That covers cancel, a blank name, a failed storable-text
    // check, or a name already used by another profile. AExceptId lets a rename keep its own name,
    // and an accepted name is returned untrimmed.
    if (ShowInputTextDlg(ProfileNameCaption(), APreset, TKVSearchProfiles::NameMaxLength, false) !=
        mrOk)
        return QString();
    const QString name = InputTextValue;
    if (name.trimmed().isEmpty()) {
        ShowMessageDlg(tr("Название профайла поиска не задано."), mdkWarning, mdbOK);
        return QString();
    }
    if (!CheckStorableFieldText(name, ProfileNameCaption()))
        return QString();
    if (TKVSearchProfiles::NameInUse(name, AExceptId)) {
        ShowMessageDlg(tr("Профайл поиска с названием «%1» уже есть. Задайте другое название.")
                           .arg(name.trimmed()),
                       mdkWarning, mdbOK);
        return QString();
    }
    return name;
}

void TfrmParamSearch::SaveToDBClick() {
    if (ReadOnlyDB())
        return;
    // With no profiles yet, saving always makes a new one. Otherwise Yes makes a new profile, No
    // picks one to overwrite, and any other answer cancels.
    bool asNew = FPSPList.empty();
    if (!asNew) {
        const int answer = ShowMessageDlg(tr("Сохранить условия поиска в новом профайле?"),
                                          mdkConfirmation, mdbYes | mdbNo);
        if (answer == mrYes) {
            asNew = true;
        } else if (answer == mrNo) {
            QStringList names;
            for (int i = 0; i < FProfileCombo->count(); ++i)
                names << FProfileCombo->itemText(i);
            // The names come from the combo in order, so SelectedListItemIndex is also the
            // FPSPList index.
            if (SelectListItemFromStrings(tr("Список профайлов поиска"), &names, -1, true) == mrOk)
                UpdateParamSearchProfileInDB(SelectedListItemIndex);
            CheckParamSearchData();
            return;
        } else {
            return;
        }
    }
    // The class name is offered as the name, and id 0 checks it against every profile.
    const QString name = AskProfileName(FClassEdit->text(), 0);
    if (!name.isEmpty())
        SaveParamSearchProfileToDB(name);
    CheckParamSearchData();
}

bool TfrmParamSearch::SaveParamSearchProfileToDB(const QString& APSPName) {
    if (APSPName.isEmpty() || FPSClassId == 0 || ReadOnlyDB())
        return false;
    quint32 id = 0;
    if (!TKVSearchProfiles::SaveNew(APSPName, FPSClassDBId, FPSClassId, FUnionCombo->currentIndex(),
                                    FConditions, id))
        return false;
    // The list and the combo keep the name cut to NameMaxLength.
    FPSPList.push_back({id, APSPName.left(TKVSearchProfiles::NameMaxLength)});
    FPSPLoading = true;
    FProfileCombo->addItem(FPSPList.back().Name);
    // The new profile is selected with the flag set, so the combo handler does not reload what was
    // just saved.
    FProfileCombo->setCurrentIndex(FProfileCombo->count() - 1);
    FPSPLoading = false;
    EnableProfileButtons(!ReadOnlyDB());
    // A class is set, since FPSClassId was checked above, so Add can be enabled.
    FAddButton->setEnabled(true);
    return true;
}

bool TfrmParamSearch::UpdateParamSearchProfileInDB(int APSPIndex) {
    if (APSPIndex < 0 || APSPIndex >= static_cast<int>(FPSPList.size()) || ReadOnlyDB())
        return false;
    if (!TKVSearchProfiles::Overwrite(FPSPList[static_cast<size_t>(APSPIndex)].Id, FPSClassDBId,
                                      FPSClassId, FUnionCombo->currentIndex(), FConditions))
        return false;
    // The overwritten profile is shown as selected without reloading it.
    SelectProfileSilently(APSPIndex);
    return true;
}

void TfrmParamSearch::RenameClick() {
    const int index = FProfileCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(FPSPList.size()))
        return;
    const QString name = AskProfileName(FPSPList[static_cast<size_t>(index)].Name,
                                        FPSPList[static_cast<size_t>(index)].Id);
    if (!name.isEmpty())
        RenameParamSearchProfileInDB(name, index);
}

bool TfrmParamSearch::RenameParamSearchProfileInDB(const QString& APSPName, int APSPIndex) {
    if (APSPIndex < 0 || APSPIndex >= static_cast<int>(FPSPList.size()) || ReadOnlyDB())
        return false;
    TKVSearchProfileEntry& entry = FPSPList[static_cast<size_t>(APSPIndex)];
    if (!TKVSearchProfiles::Rename(entry.Id, APSPName))
        return false;
    // The entry changes only after the database rename succeeds, cut to the same limit as on save.
    entry.Name = APSPName.left(TKVSearchProfiles::NameMaxLength);
    FPSPLoading = true;
    FProfileCombo->setItemText(APSPIndex, entry.Name);
    FPSPLoading = false;
    SelectProfileSilently(APSPIndex);
    return true;
}

void TfrmParamSearch::DeleteFromDBClick() {
    const int index = FProfileCombo->currentIndex();
    if (index < 0)
        return;
    // The form is reset below whatever this call returns.
    DeleteParamSearchProfileFromDB(index);
    SetClass(0, 0, QString());
    ClearRows();
    ClearSelectedPSProfile();
    CheckParamSearchData();
}

bool TfrmParamSearch::DeleteParamSearchProfileFromDB(int APSPIndex) {
    if (APSPIndex < 0 || APSPIndex >= static_cast<int>(FPSPList.size()) || ReadOnlyDB())
        return false;
    if (!TKVSearchProfiles::Delete(FPSPList[static_cast<size_t>(APSPIndex)].Id))
        return false;
    // Erasing from the list and removing from the combo at the same index keep them aligned; the
    // flag keeps the removal from loading another profile.
    FPSPList.erase(FPSPList.begin() + APSPIndex);
    FPSPLoading = true;
    FProfileCombo->removeItem(APSPIndex);
    FPSPLoading = false;
    return true;
}

// --------------------------------------------------------------------------- search

bool TfrmParamSearch::BuildParamSearchList() {
    // It refuses when there are no conditions, or when a list from an earlier OK has not yet been
    // taken by RunParamSearch. done then keeps the dialog open.
    if (FConditions.empty() || ParamSearchResultList)
        return false;
    ParamSearchResultList = std::make_unique<TKVParamSearchList>();
    ParamSearchResultList->SetPSClassData(FPSClassDBId, FPSClassId);
    ParamSearchResultList->SetAvailOnly(FAvailOnlyCheck->isChecked());
    // Index 0 is "all parameters" and any other index is "any parameter".
    ParamSearchResultList->SetParamSearchUnion(FUnionCombo->currentIndex() == 0 ? psuMatchAll
                                                                                : psuAny);
    for (const TKVParamSearchData& data : FConditions)
        ParamSearchResultList->AddData(data);
    return true;
}

void TfrmParamSearch::done(int AResult) {
    if (AResult == mrOk && !BuildParamSearchList())
        return;
    TKVDialog::done(AResult);
}

bool TfrmParamSearch::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (CloseOnEnterOrEscape(AEvent))
        return true;
    // Delete clears the class in the class field and removes the selected condition in the list.
    // Elsewhere it goes on to the base filter.
    if (AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete) {
        if (AObject == FClassEdit->LineEdit()) {
            ClearClass();
            return true;
        }
        if (AObject == FListView) {
            DeleteItem();
            return true;
        }
    }
    return TKVDialog::eventFilter(AObject, AEvent);
}

void RunParamSearch() {
    if (!ParamSearchResultList)
        return;
    // Moving the list out empties the global before the search opens, so the next dialog can build
    // again. The list lives until this function returns.
    const std::unique_ptr<TKVParamSearchList> list = std::move(ParamSearchResultList);
    OpenRBElementTypeOnParamSearch(*list);
}

int ShowParamSearchDlg() {
    TfrmParamSearch dialog;
    const int result = dialog.exec();
    // Only OK runs the search, on the list that done built.
    if (result == mrOk)
        RunParamSearch();
    return result;
}
