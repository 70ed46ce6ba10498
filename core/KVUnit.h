#pragma once

// Units of measure (T_UNIT).

#include "core/KVList.h"
#include "core/KVTextBlock.h"

class TKVUnit : public TKVDBRow {
public:
    TKVUnit(quint32 ADBId, quint32 AId) : TKVDBRow(ADBId, AId) {}

    enum TText { tPrefix, tNameDef, tName, tDescription, tTextCount };

    void UpdateData(const QString& APrefix, const QString& ANameDef, const QString& AName,
                    const QString& ADescription, double AFactor, TDateTime ACreateDateTime,
                    TDateTime AUpdateDateTime, TDateTime AReplDateTime);
    // The same with the texts as Windows-1251 bytes, in TText order.
    void UpdateData(const QByteArrayView (&ATexts)[tTextCount], double AFactor,
                    TDateTime ACreateDateTime, TDateTime AUpdateDateTime,
                    TDateTime AReplDateTime);

    // The short text shown after a value in this unit.
    TKVSmallName Prefix() const { return FTexts.Text(tPrefix); }
    TKVSmallName NameDef() const { return FTexts.Text(tNameDef); }
    TKVName Name() const { return FTexts.Text(tName); }
    QString Description() const { return FTexts.Text(tDescription); }
    // The texts themselves, to be read without copies (TKVTextBlock::UseText).
    const TKVTextBlock& Texts() const { return FTexts; }
    // Multiplier to the base unit.
    double Factor() const { return FFactor; }
    TDateTime CreateDateTime() const { return FCreateDateTime; }
    TDateTime UpdateDateTime() const { return FUpdateDateTime; }
    TDateTime ReplDateTime() const { return FReplDateTime; }

private:
    TKVTextBlock FTexts; // the TText texts
    double FFactor = 0;
    TDateTime FCreateDateTime = 0;
    TDateTime FUpdateDateTime = 0;
    TDateTime FReplDateTime = 0;
};

class TKVUnitList : public TKVList<TKVUnit> {
public:
    void AddData(quint32 ADBId, quint32 AId, const QString& APrefix, const QString& ANameDef,
                 const QString& AName, const QString& ADescription, double AFactor,
                 TDateTime ACreateDateTime, TDateTime AUpdateDateTime, TDateTime AReplDateTime);
    bool UpdateDataByPKey(quint32 ADBId, quint32 AId, const QString& APrefix,
                          const QString& ANameDef, const QString& AName,
                          const QString& ADescription, double AFactor, TDateTime ACreateDateTime,
                          TDateTime AUpdateDateTime, TDateTime AReplDateTime);
};
