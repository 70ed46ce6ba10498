// A read-only card locks the editors of other kinds that a book hands to AddEditorRow by their
// kind (combo boxes and buttons disabled; spin boxes, date editors and line editors read-only),
// leaves labels, panels and editors that are read-only from the start alone, and locks the
// editors a book names with LockEditor.

#include "tests/refbooks/RefBooksTestSupport.h"
#include "tests/refbooks/TreeTestBook.h"

#include "shell/KVDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

class TLockTestCard : public TTestClassCard {
public:
    TLockTestCard() {
        AddEditorRow(QStringLiteral("Combo"), Combo = new QComboBox(this));
        AddEditorRow(QStringLiteral("Spin"), Spin = new QSpinBox(this));
        AddEditorRow(QString(), Check = new QCheckBox(QStringLiteral("Check"), this));
        AddEditorRow(QStringLiteral("Date"), Date = new TKVDateEdit(this));
        Line = new QLineEdit(this);
        AddEditorRow(QStringLiteral("Line"), Line);
        Shown = new QLineEdit(this);
        Shown->setReadOnly(true);
        AddEditorRow(QStringLiteral("Shown"), Shown);
        AddEditorRow(QString(), Info = new QLabel(QStringLiteral("Info"), this));
        Panel = new QWidget(this);
        auto* layout = new QHBoxLayout(Panel);
        layout->addWidget(Inner = new QLineEdit(Panel));
        layout->addWidget(Loose = new QLineEdit(Panel));
        AddEditorRow(QStringLiteral("Panel"), Panel);
        LockEditor(Inner);
    }
    using TKVRecordCard::SetEditorsReadOnly;

    QComboBox* Combo;
    QSpinBox* Spin;
    QCheckBox* Check;
    TKVDateEdit* Date;
    QLineEdit* Line;
    QLineEdit* Shown;
    QLabel* Info;
    QWidget* Panel;
    QLineEdit* Inner;
    QLineEdit* Loose;
};

} // namespace

class CardEditorLockTest : public TRefBookTest {};

TEST_F(CardEditorLockTest, ReadOnlyCardLocksEditorsByKindAndLeavesTheRestAlone) {
    TLockTestCard card;
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        card.SetEditorsReadOnly(readOnly);
        EXPECT_EQ(card.Combo->isEnabled(), !readOnly);
        EXPECT_EQ(card.Check->isEnabled(), !readOnly);
        EXPECT_EQ(card.Spin->isReadOnly(), readOnly);
        EXPECT_EQ(card.Date->isReadOnly(), readOnly);
        EXPECT_EQ(card.Line->isReadOnly(), readOnly);
        EXPECT_EQ(card.Inner->isReadOnly(), readOnly);
        // Read-only editors, spin boxes and date editors stay enabled; labels and panels,
        // the editors read-only from the start and those a book did not name stay as made.
        EXPECT_TRUE(card.Spin->isEnabled());
        EXPECT_TRUE(card.Date->isEnabled());
        EXPECT_TRUE(card.Shown->isReadOnly());
        EXPECT_TRUE(card.Info->isEnabled());
        EXPECT_TRUE(card.Panel->isEnabled());
        EXPECT_FALSE(card.Loose->isReadOnly());
    }
}
