// A database whose DBID lies above 2^31 - 1, made by kv-createdb as a user makes one: its own
// records are saved and read again through the real cards, shown in the lists and the record
// details, and referred to by the records that are saved after them.

#include "tests/windows/DemoWindowTest.h"

#include "catalogue/KVCatalogue.h"
#include "catalogue/frmElementType.h"
#include "catalogue/frmElementTypeEdit.h"
#include "catalogue/frmParam.h"
#include "catalogue/frmParamEdit.h"
#include "catalogue/frmPin.h"
#include "catalogue/frmPinEdit.h"
#include "refbooks/frmBaseParamEdit.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmClassEdit.h"
#include "refbooks/frmMakerEdit.h"
#include "refbooks/frmUnit.h"
#include "shell/KVButtonEdit.h"
#include "shell/frmItemInfo.h"
#include "views/KVListFrame.h"
#include "views/KVListModel.h"

#include <QProcess>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr quint32 kDBId = 3000000000u;

} // namespace

class LargeDBIdTest : public TDemoWindowTest {
protected:
    void SetUp() override {
        TDemoWindowTest::SetUp();
        RegisterCatalogueWindows();
        FDemoFile = FDemoDir->filePath(QStringLiteral("large.fdb"));
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(KV_CREATEDB),
                   {QStringLiteral("--dbid"), QString::number(kDBId),
                    QStringLiteral("--description"), QStringLiteral("Большая"), FDemoFile});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        Connect(true);
    }

    // The first column of a query's first row, as a text.
    QString Value(const QString& ASQL) {
        QString value;
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        dmMain->ExecuteInTransaction([&] {
            query.SetSQL(ASQL);
            query.Open();
            if (!query.Eof())
                value = query.Fields(0).AsString();
            query.Close();
        });
        return value;
    }

    // Saves ACard, whose key must then be one of the open database, and closes it.
    template <class TCard> TKVDBKey Save(TCard* ACard) {
        TKVDBKey key;
        EXPECT_TRUE(ACard->SaveItem()) << ACard->windowTitle().toStdString() << ": "
                                       << Messages.join(u'|').toStdString() << Errors();
        key = {ACard->DBId(), ACard->Id()};
        EXPECT_EQ(key.DBId, kDBId);
        EXPECT_NE(key.Id, 0u);
        ACard->ForciblyCloseItem();
        Settle();
        return key;
    }

    // The texts of the error boxes shown so far.
    std::string Errors() const {
        QStringList texts;
        for (const auto& error : FUI.Errors)
            texts << error.Text;
        return texts.join(u'|').toStdString();
    }

    static QString Text(QWidget* ACard, const char* AEditor) {
        return Find<TKVButtonEdit>(ACard, AEditor)->text();
    }

    // The texts of the first column of a list frame's rows.
    static QStringList Names(TKVListFrame* AFrame) {
        QStringList names;
        for (int i = 0; i < AFrame->Model()->Count(); ++i)
            names << AFrame->Model()->Row(i).Texts.value(0);
        return names;
    }
};

TEST_F(LargeDBIdTest, OwnRecordsAreSavedAndReadThroughTheCards) {
    EXPECT_EQ(dmMain->CurrentDBId(), kDBId);
    EXPECT_EQ(dmMain->CurrentDBDescription(), QStringLiteral("Большая"));
    // Stored as the INTEGER of the same 32 bits.
    EXPECT_EQ(Value(QStringLiteral("SELECT V_INTEGER FROM SYS_VAR WHERE S_PARAM = 'DBID'")),
              QStringLiteral("-1294967296"));
    const quint32 baseClass =
        Value(QStringLiteral("SELECT FIRST 1 ID FROM T_CLASS WHERE DBID = 0 ORDER BY ID")).toUInt();
    ASSERT_NE(baseClass, 0u);
    const QString baseClassName = Value(
        QStringLiteral("SELECT S_NAME FROM T_CLASS WHERE DBID = 0 AND ID = %1").arg(baseClass));

    // A class under a class of the base level, and one under it: the pickers find both.
    const auto pickClass = [](TfrmClassEdit* ACard, quint32 ADBId, quint32 AId) {
        AnswerModal<TfrmSelectClass>([ADBId, AId](TfrmSelectClass* ADialog) {
            ADialog->BookFrame()->SelectRecord(ADBId, AId);
            ADialog->accept();
        });
        Find<TKVButtonEdit>(ACard, "ClassParentClass_ButtonEdit")->Button()->click();
        Settle();
    };
    TfrmClassEdit* classCard = OpenCardClass(0, 0, false);
    ASSERT_NE(classCard, nullptr);
    Find<QLineEdit>(classCard, "ClassName_TextEdit")->setText(QStringLiteral("Свои микросхемы"));
    pickClass(classCard, 0, baseClass);
    EXPECT_EQ(Text(classCard, "ClassParentClass_ButtonEdit"), baseClassName);
    const TKVDBKey ownClass = Save(classCard);
    classCard = OpenCardClass(0, 0, false);
    ASSERT_NE(classCard, nullptr);
    Find<QLineEdit>(classCard, "ClassName_TextEdit")->setText(QStringLiteral("Логика"));
    pickClass(classCard, ownClass.DBId, ownClass.Id);
    EXPECT_EQ(Text(classCard, "ClassParentClass_ButtonEdit"), QStringLiteral("Свои микросхемы"));
    const TKVDBKey subClass = Save(classCard);
    // Neither pick broke the rule of which DBID may refer to which.
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    classCard = OpenCardClass(subClass.DBId, subClass.Id, false);
    ASSERT_NE(classCard, nullptr);
    EXPECT_EQ(Find<QLineEdit>(classCard, "ClassName_TextEdit")->text(), QStringLiteral("Логика"));
    EXPECT_EQ(Text(classCard, "ClassParentClass_ButtonEdit"), QStringLiteral("Свои микросхемы"));
    classCard->ForciblyCloseItem();

    TfrmMakerEdit* makerCard = OpenCardMaker(0, 0, false);
    ASSERT_NE(makerCard, nullptr);
    Find<QLineEdit>(makerCard, "MakerName_TextEdit")->setText(QStringLiteral("Свой завод"));
    const TKVDBKey maker = Save(makerCard);

    // An element type of the own class and maker, named by both when it is read again.
    TfrmElementTypeEdit* typeCard =
        OpenCardElementType(0, 0, false, subClass.DBId, subClass.Id, maker.DBId, maker.Id);
    ASSERT_NE(typeCard, nullptr);
    Find<QLineEdit>(typeCard, "ElementTypeName_TextEdit")->setText(QStringLiteral("К1533ЛА3"));
    const TKVDBKey type = Save(typeCard);
    typeCard = OpenCardElementType(type.DBId, type.Id, false, 0, 0, 0, 0);
    ASSERT_NE(typeCard, nullptr);
    EXPECT_EQ(Find<QLineEdit>(typeCard, "ElementTypeName_TextEdit")->text(),
              QStringLiteral("К1533ЛА3"));
    EXPECT_EQ(Text(typeCard, "ElementTypeClass_ButtonEdit"), QStringLiteral("Логика"));
    EXPECT_EQ(Text(typeCard, "ElementTypeMaker_ButtonEdit"), QStringLiteral("Свой завод"));
    typeCard->ForciblyCloseItem();

    // A base parameter of the class, a parameter value bound to it, and a pin.
    TfrmBaseParamEdit* baseParamCard = OpenCardBaseParam(0, 0, false, subClass.DBId, subClass.Id);
    ASSERT_NE(baseParamCard, nullptr);
    Find<QLineEdit>(baseParamCard, "BaseParamName_TextEdit")
        ->setText(QStringLiteral("Напряжение питания"));
    Find<QLineEdit>(baseParamCard, "BaseParamParamUPID_TextEdit")->setText(QStringLiteral("UCC"));
    // Its unit is one of the base level.
    const quint32 volt =
        Value(QStringLiteral("SELECT ID FROM T_UNIT WHERE DBID = 0 AND S_PREFIX = 'В'")).toUInt();
    ASSERT_NE(volt, 0u);
    AnswerModal<TfrmSelectUnit>([volt](TfrmSelectUnit* ADialog) {
        ADialog->BookFrame()->SelectRecord(0, volt);
        ADialog->accept();
    });
    Find<TKVButtonEdit>(baseParamCard, "BaseParamUnit_ButtonEdit")->Button()->click();
    Settle();
    const TKVDBKey baseParam = Save(baseParamCard);
    TfrmParamEdit* paramCard =
        OpenCardParam(0, 0, false, type.DBId, type.Id, baseParam.DBId, baseParam.Id);
    ASSERT_NE(paramCard, nullptr);
    Find<QLineEdit>(paramCard, "ParamName_TextEdit")->setText(QStringLiteral("Uпит"));
    const TKVDBKey param = Save(paramCard);
    paramCard = OpenCardParam(param.DBId, param.Id, false, type.DBId, type.Id, 0, 0);
    ASSERT_NE(paramCard, nullptr);
    EXPECT_EQ(Find<QLineEdit>(paramCard, "ParamName_TextEdit")->text(), QStringLiteral("Uпит"));
    EXPECT_EQ(Text(paramCard, "ParamBP_ButtonEdit"), QStringLiteral("Напряжение питания"));
    EXPECT_EQ(Text(paramCard, "ParamUnit_ButtonEdit"), QStringLiteral("В"));
    paramCard->ForciblyCloseItem();

    TfrmPinEdit* pinCard = OpenCardPin(0, 0, false, type.DBId, type.Id);
    ASSERT_NE(pinCard, nullptr);
    Find<TKVButtonEdit>(pinCard, "PinName_MRUEdit")->setText(QStringLiteral("Вход A"));
    const TKVDBKey pin = Save(pinCard);
    pinCard = OpenCardPin(pin.DBId, pin.Id, false, type.DBId, type.Id);
    ASSERT_NE(pinCard, nullptr);
    EXPECT_EQ(Text(pinCard, "PinName_MRUEdit"), QStringLiteral("Вход A"));
    pinCard->ForciblyCloseItem();
    Settle();

    // The lists of the class and of the type show them.
    TfrmElementType* types = OpenRBElementTypeOnClass(subClass.DBId, subClass.Id, true);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(Names(types->BookFrame()), QStringList{QStringLiteral("К1533ЛА3")});
    EXPECT_EQ(types->BookFrame()->Model()->RowKey(0), type);
    TfrmParam* params = OpenRBParam(type.DBId, type.Id);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(Names(params->BookFrame()), QStringList{QStringLiteral("Uпит (В)")});
    TfrmPin* pins = OpenRBPin(type.DBId, type.Id);
    ASSERT_NE(pins, nullptr);
    EXPECT_EQ(pins->BookFrame()->Model()->RowKey(0), pin);

    // The record details read the type by its key and name its DBID as a user's.
    TfrmItemInfo info;
    info.LoadItemInfo(itElementType, type.DBId, type.Id);
    QStringList details;
    for (int i = 0; i < info.ListView()->topLevelItemCount(); ++i)
        details << info.ListView()->topLevelItem(i)->text(0) + QLatin1Char('=') +
                       info.ListView()->topLevelItem(i)->text(1);
    EXPECT_TRUE(details.contains(QStringLiteral("DBID=3000000000")))
        << details.join(u'|').toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Название записи=К1533ЛА3")))
        << details.join(u'|').toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Object type=User Object")))
        << details.join(u'|').toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Возможность изменения=Да")))
        << details.join(u'|').toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_TRUE(FUI.Errors.empty()) << Errors();
}
