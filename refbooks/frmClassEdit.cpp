/*
 * Builds the card of an element class: name, description, a parent class picked through a link,
 * and an icon from dmMain's class image list. Each icon line stores its image index, so the row's
 * IconId and the combo index are the same number, with -1 meaning no icon. The parent picker keeps
 * the class and its subtree out of the choice. The event filter handles Del on the icon combo by
 * clearing the icon.
 */
#include "refbooks/frmClassEdit.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmClass.h"
#include "shell/KVButtonEdit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

TKVCardBook ClassCardBook() {
    TKVCardBook book(itClass);
    book.ClientSize = QSize(377, 158);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TCL.PARENTDBID, TCL.PARENTID, TCL.S_NAME, TCL.S_DESCRIPTION, "
        "TCL.ICONID, TCL2.S_NAME AS PARENTCLASSNAME, TCL.C_TIMESTAMP, TCL.U_TIMESTAMP, "
        "TCL.R_TIMESTAMP FROM T_CLASS TCL LEFT JOIN T_CLASS TCL2 ON TCL2.DBID = TCL.PARENTDBID "
        "AND TCL2.ID = TCL.PARENTID WHERE TCL.DBID = :VAR_DBID AND TCL.ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_CLASS SET PARENTDBID = :VAR_PARENTDBID, PARENTID = :VAR_PARENTID, S_NAME = "
        ":VAR_S_NAME, S_DESCRIPTION = :VAR_S_DESCRIPTION, ICONID = :VAR_ICONID, V_FLAG = "
        ":VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    book.InsertSQL =
        QStringLiteral("EXECUTE PROCEDURE INSERT_CLASS (:I_PARENTDBID, :I_PARENTID, :I_S_NAME, "
                       ":I_S_DESCRIPTION, :I_ICONID, :I_V_FLAG, :I_C_TIMESTAMP);");
    book.OpenCopy = [](quint32 ADBId, quint32 AId) { OpenCardClass(ADBId, AId, true); };
    return book;
}

} // namespace

TfrmClassEdit::TfrmClassEdit(QWidget* AParent) : TKVBookCard(ClassCardBook(), AParent) {
    FNameEdit = AddTextEditor("ClassName_TextEdit", tr("Наименование"), KVNameLength, true);
    FDescEdit = AddTextEditor("ClassDesc_TextEdit", tr("Описание"), KVDescriptionLength);
    TKVCardLink parent;
    parent.Pick = [this](TKVSelectedItemDBData& AResult) {
        // The current parent preselected; the class itself and its subtree are not offered,
        // so a class never becomes its own ancestor.
        SelectClass(Row()->ParentDBId(), Row()->ParentId(), DBId(), Id(), AResult);
    };
    parent.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateParentClassData(ADBId, AId, AName);
    };
    FParentEdit = AddLinkEditor("ClassParentClass_ButtonEdit", tr("Базовый класс"), parent);
    FIconCombo = new QComboBox(this);
    FIconCombo->setObjectName(QStringLiteral("ClassIcon_ImageComboBox"));
    AddEditorRow(tr("Иконка класса"), FIconCombo);
    FillIconList();
    connect(FIconCombo, &QComboBox::currentIndexChanged, this,
            &TfrmClassEdit::TextEditPropertiesChange);
}

QString TfrmClassEdit::IconDescription(int AIndex) {
    // Falls back to "Иконка N" when dmMain is missing, the index is past the descriptions, or the
    // description is empty. For example, index 7 with five descriptions gives "Иконка 7".
    if (dmMain && AIndex >= 0 && AIndex < dmMain->ClassIconDesc.size()) {
        const QString description = dmMain->ClassIconDesc.at(AIndex);
        if (!description.isEmpty())
            return description;
    }
    return tr("Иконка ") + QString::number(AIndex);
}

void TfrmClassEdit::FillIconList() {
    // Without dmMain the combo stays empty, so FillEditors can only show no icon.
    if (!dmMain)
        return;
    const TKVImageList& images = dmMain->ElementClassImgList;
    FIconCombo->setIconSize(images.TileSize());
    for (int i = 0; i < images.Count(); ++i)
        FIconCombo->addItem(images.Icon(i), IconDescription(i), i);
    // No icon is selected until FillEditors sets the row's icon.
    FIconCombo->setCurrentIndex(-1);
}

void TfrmClassEdit::FillEditors() {
    FNameEdit->setText(Row()->Name());
    FDescEdit->setText(Row()->Description());
    FParentEdit->setText(Row()->ParentClassName());
    const int icon = Row()->IconId();
    // An IconId outside the list, such as 40 with 20 icons, shows no icon rather than the wrong
    // one.
    FIconCombo->setCurrentIndex(icon >= 0 && icon < FIconCombo->count() ? icon : -1);
}

void TfrmClassEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // The combo's -1 is stored as the IconId for no icon, and the element type count is passed
    // back unchanged.
    Row()->UpdateData(FNameEdit->text(), FDescEdit->text(), FIconCombo->currentIndex(),
                      ACreateDateTime, AUpdateDateTime, Row()->ReplDateTime(),
                      Row()->ElementTypesCount());
}

bool TfrmClassEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == FIconCombo && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // Del clears the icon; the combo's change marks the card.
            if (!ReadOnly())
                FIconCombo->setCurrentIndex(-1);
            // Del without modifiers is consumed even on a read-only card, so the combo never
            // handles it; other keys and other objects go on to the base filter.
            return true;
        }
    }
    return TKVBookCard::eventFilter(AObject, AEvent);
}

TfrmClassEdit* OpenCardClass(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    return OpenRecordCard<TfrmClassEdit>(2110, ADBId, AId, ACreateCopyFlag);
}
