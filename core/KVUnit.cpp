/*
 * Fills unit rows from Qt strings or from Windows-1251 byte views, and adds or refills them in a
 * unit list keyed by database id and id. Both UpdateData overloads cut the prefix and the default
 * name to KVSmallNameLength and the name to KVNameLength, keep the description whole, then store
 * the factor and the three timestamps. The list methods make a row with AppendNew, or reach one
 * through UpdateByPKey, and hand the same values to the string overload.
 */
#include "core/KVUnit.h"

void TKVUnit::UpdateData(const QString& APrefix, const QString& ANameDef, const QString& AName,
                         const QString& ADescription, double AFactor, TDateTime ACreateDateTime,
                         TDateTime AUpdateDateTime, TDateTime AReplDateTime) {
    // The texts go in TText order (prefix, default name, name, description), the order the
    // accessors read them by index.
    FTexts.Assign({KVCutView(APrefix, KVSmallNameLength), KVCutView(ANameDef, KVSmallNameLength),
                   KVCutView(AName, KVNameLength), ADescription});
    FFactor = AFactor;
    FCreateDateTime = ACreateDateTime;
    FUpdateDateTime = AUpdateDateTime;
    FReplDateTime = AReplDateTime;
}

void TKVUnit::UpdateData(const QByteArrayView (&ATexts)[tTextCount], double AFactor,
                         TDateTime ACreateDateTime, TDateTime AUpdateDateTime,
                         TDateTime AReplDateTime) {
    // Each text cut as its string is cut; a character is a byte.
    const QByteArrayView texts[tTextCount] = {
        KVCutBytes(ATexts[tPrefix], KVSmallNameLength),
        KVCutBytes(ATexts[tNameDef], KVSmallNameLength), KVCutBytes(ATexts[tName], KVNameLength),
        ATexts[tDescription]};
    // The views were cut by byte count above, which in this single-byte encoding is the same as a
    // character count.
    FTexts.AssignWin1251(texts);
    FFactor = AFactor;
    FCreateDateTime = ACreateDateTime;
    FUpdateDateTime = AUpdateDateTime;
    FReplDateTime = AReplDateTime;
}

void TKVUnitList::AddData(quint32 ADBId, quint32 AId, const QString& APrefix,
                          const QString& ANameDef, const QString& AName,
                          const QString& ADescription, double AFactor, TDateTime ACreateDateTime,
                          TDateTime AUpdateDateTime, TDateTime AReplDateTime) {
    // AppendNew gives the new row for the key, and it is filled at once.
    AppendNew(ADBId, AId)
        ->UpdateData(APrefix, ANameDef, AName, ADescription, AFactor, ACreateDateTime,
                     AUpdateDateTime, AReplDateTime);
}

bool TKVUnitList::UpdateDataByPKey(quint32 ADBId, quint32 AId, const QString& APrefix,
                                   const QString& ANameDef, const QString& AName,
                                   const QString& ADescription, double AFactor,
                                   TDateTime ACreateDateTime, TDateTime AUpdateDateTime,
                                   TDateTime AReplDateTime) {
    // The result is whatever UpdateByPKey reports; the lambda refills the row with the key {ADBId,
    // AId} through the string overload.
    return UpdateByPKey({ADBId, AId}, [&](TKVUnit& ARow) {
        ARow.UpdateData(APrefix, ANameDef, AName, ADescription, AFactor, ACreateDateTime,
                        AUpdateDateTime, AReplDateTime);
    });
}
