/*
 * Fills element-type records from QStrings or from Windows-1251 bytes, cutting each text to its
 * column length, and keeps a record's parameters in one realloc'd block. The block is a header
 * followed by variable-length parameter records, each with its unit prefix and string value stored
 * inline, so the records are reached only by walking from FirstParam with NextParam. AppendParam
 * reserves the space for a record, and AddParam or AddParamWin1251 then fill its fields and texts.
 * Parameter search tests those records against criteria and sets FShowing. The list builds itself
 * in one selection mode and passes renamed class, case, maker and supplier names on to its rows
 * and to its own fields.
 */
#include "core/KVElementType.h"

#include "platform/sys/Win1251.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// The full QString update: all seven texts are assigned to FTexts at once, in the order of the t…
// indices used by the byte overload, and SetFields then stores every key, time and type.
void TKVElementType::UpdateData(quint32 AETClassDBId, quint32 AETClassId, quint32 ACaseDBId,
                                quint32 ACaseId, quint32 AMakerDBId, quint32 AMakerId,
                                const QString& ATypeName, const QString& AMarking,
                                const QString& ADescription, const QString& ADataSheet,
                                TDateTime ACreateDateTime, TDateTime AUpdateDateTime,
                                TDateTime AReplDateTime, const QString& AETClassName,
                                const QString& ACaseName, TKVCaseMountType ACaseMountType,
                                const QString& AMakerName, qint32 AElementTypeIconId,
                                TKVCaseVisualType ACasePttVisualType, bool APinExists) {
    // The description is kept whole, the data sheet is cut to KVDescriptionLength and the other
    // five texts to KVNameLength UTF-16 units; a type name of KVNameLength + 3 units keeps only
    // its first KVNameLength.
    FTexts.Assign({QStringView(ATypeName).left(KVNameLength),
                   QStringView(AMarking).left(KVNameLength), ADescription,
                   QStringView(ADataSheet).left(KVDescriptionLength),
                   QStringView(AETClassName).left(KVNameLength),
                   QStringView(ACaseName).left(KVNameLength),
                   QStringView(AMakerName).left(KVNameLength)});
    SetFields(AETClassDBId, AETClassId, ACaseDBId, ACaseId, AMakerDBId, AMakerId, ACreateDateTime,
              AUpdateDateTime, AReplDateTime, ACaseMountType, AElementTypeIconId,
              ACasePttVisualType, APinExists);
}

// The byte overload expects ATexts indexed by tTypeName…tMakerName and passes the same lengths to
// KVCutBytes as the QString overload passes to left(), so a stored text has the same character
// count either way.
void TKVElementType::UpdateData(const QByteArrayView (&ATexts)[tTextCount], quint32 AETClassDBId,
                                quint32 AETClassId, quint32 ACaseDBId, quint32 ACaseId,
                                quint32 AMakerDBId, quint32 AMakerId, TDateTime ACreateDateTime,
                                TDateTime AUpdateDateTime, TDateTime AReplDateTime,
                                TKVCaseMountType ACaseMountType, qint32 AElementTypeIconId,
                                TKVCaseVisualType ACasePttVisualType, bool APinExists) {
    // Each text cut as its column's QString is cut; a character is a byte.
    const QByteArrayView texts[tTextCount] = {
        KVCutBytes(ATexts[tTypeName], KVNameLength),      KVCutBytes(ATexts[tMarking], KVNameLength),
        ATexts[tDescription],                      KVCutBytes(ATexts[tDataSheet], KVDescriptionLength),
        KVCutBytes(ATexts[tETClassName], KVNameLength),   KVCutBytes(ATexts[tCaseName], KVNameLength),
        KVCutBytes(ATexts[tMakerName], KVNameLength)};
    // SetFields is shared with the QString overload, so the two paths differ only in how the texts
    // reach FTexts.
    FTexts.AssignWin1251(texts);
    SetFields(AETClassDBId, AETClassId, ACaseDBId, ACaseId, AMakerDBId, AMakerId, ACreateDateTime,
              AUpdateDateTime, AReplDateTime, ACaseMountType, AElementTypeIconId,
              ACasePttVisualType, APinExists);
}

// Plain assignment of the non-text fields; no events are fired and nothing is checked.
void TKVElementType::SetFields(quint32 AETClassDBId, quint32 AETClassId, quint32 ACaseDBId,
                               quint32 ACaseId, quint32 AMakerDBId, quint32 AMakerId,
                               TDateTime ACreateDateTime, TDateTime AUpdateDateTime,
                               TDateTime AReplDateTime, TKVCaseMountType ACaseMountType,
                               qint32 AElementTypeIconId, TKVCaseVisualType ACasePttVisualType,
                               bool APinExists) {
    FCreateDateTime = ACreateDateTime;
    FUpdateDateTime = AUpdateDateTime;
    FReplDateTime = AReplDateTime;
    FElementTypeIconId = AElementTypeIconId;
    FPinExists = APinExists;
    FETClassDBId = AETClassDBId;
    FETClassId = AETClassId;
    FCaseDBId = ACaseDBId;
    FCaseId = ACaseId;
    FCaseMountType = ACaseMountType;
    FCasePttVisualType = ACasePttVisualType;
    FMakerDBId = AMakerDBId;
    FMakerId = AMakerId;
}

// The short update keeps the record's class, case and maker keys and names, its mount type and its
// visual type, and replaces the rest through the full overload.
void TKVElementType::UpdateData(const QString& ATypeName, const QString& AMarking,
                                const QString& ADescription, const QString& ADataSheet,
                                TDateTime ACreateDateTime, TDateTime AUpdateDateTime,
                                TDateTime AReplDateTime, qint32 AElementTypeIconId,
                                bool APinExists) {
    // The three names are read into locals before the full UpdateData reassigns every text, so
    // they are carried over unchanged.
    const QString className = ETClassName();
    const QString caseName = CaseName();
    const QString makerName = MakerName();
    UpdateData(FETClassDBId, FETClassId, FCaseDBId, FCaseId, FMakerDBId, FMakerId, ATypeName,
               AMarking, ADescription, ADataSheet, ACreateDateTime, AUpdateDateTime,
               AReplDateTime, className, caseName, FCaseMountType, makerName, AElementTypeIconId,
               FCasePttVisualType, APinExists);
}

// Only the class keys and the class name change; the icon is left as it is, and
// TKVElementTypeList::SetClassData sets it separately.
void TKVElementType::UpdateClassData(quint32 AETClassDBId, quint32 AETClassId,
                                     const QString& AETClassName) {
    FETClassDBId = AETClassDBId;
    FETClassId = AETClassId;
    FTexts.Set(tETClassName, QStringView(AETClassName).left(KVNameLength), tTextCount);
}

// Leaves the mount type and the visual type as they are; the five-argument overload also sets
// them.
void TKVElementType::UpdateCaseData(quint32 ACaseDBId, quint32 ACaseId, const QString& ACaseName) {
    FCaseDBId = ACaseDBId;
    FCaseId = ACaseId;
    FTexts.Set(tCaseName, QStringView(ACaseName).left(KVNameLength), tTextCount);
}

void TKVElementType::UpdateCaseData(quint32 ACaseDBId, quint32 ACaseId, const QString& ACaseName,
                                    TKVCaseMountType ACaseMountType,
                                    TKVCaseVisualType ACasePttVisualType) {
    UpdateCaseData(ACaseDBId, ACaseId, ACaseName);
    FCaseMountType = ACaseMountType;
    FCasePttVisualType = ACasePttVisualType;
}

void TKVElementType::UpdateMakerData(quint32 AMakerDBId, quint32 AMakerId,
                                     const QString& AMakerName) {
    FMakerDBId = AMakerDBId;
    FMakerId = AMakerId;
    FTexts.Set(tMakerName, QStringView(AMakerName).left(KVNameLength), tTextCount);
}

// Unlike the other texts, the description is stored without being cut, matching what UpdateData
// does with it.
void TKVElementType::SetDescription(const QString& ADescription) {
    FTexts.Set(tDescription, ADescription, tTextCount);
}

// --- Parameter records -----------------------------------------------------------------------
//
// The block: a header (the number of records, the bytes they take, the bytes the block holds),
// then the records, each followed by its texts and padded to the alignment of a record.

namespace {

// Sits at the start of the block; Count and Used let FirstParam and NextParam walk the records
// without a separate index.
struct TParamBlockHeader {
    quint32 Count;
    quint32 Used;     // bytes of records after the header
    quint32 Capacity; // bytes for records after the header
    quint32 Unused;
};
// Keeps the first record, placed directly after the header, at a valid alignment.
static_assert(sizeof(TParamBlockHeader) % alignof(TKVElementTypeParam) == 0);
// Seven keys and flags in 32 bytes, then the three numbers.
static_assert(sizeof(TKVElementTypeParam) == 56);

constexpr std::size_t kRecordAlign = alignof(TKVElementTypeParam);

// Rounds the fixed record plus its text bytes up to the record alignment, so the next record also
// starts aligned; with an alignment of 8, five text bytes give 56 + 5 = 61, rounded to 64.
std::size_t AlignedRecordSize(std::size_t ATextBytes) {
    const std::size_t size = sizeof(TKVElementTypeParam) + ATextBytes;
    return (size + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
}

// Precondition: ABlock is non-null; every caller checks FParams first.
TParamBlockHeader& HeaderOf(std::byte* ABlock) {
    return *reinterpret_cast<TParamBlockHeader*>(ABlock);
}

} // namespace

// Recomputes the record's size from its stored text lengths, in characters, doubled when the texts
// are UTF-16; NextParam depends on this equalling the size AppendParam reserved.
std::size_t TKVElementTypeParam::Size() const {
    const std::size_t chars = std::size_t(FUnitPrefixLength) + FStrValLength;
    return AlignedRecordSize(FWideTexts ? 2 * chars : chars);
}

// AStart and ALength count characters, so in wide mode the offset is in QChars; an empty text
// gives a null QString without reading the buffer.
QString TKVElementTypeParam::TextAt(qsizetype AStart, qsizetype ALength) const {
    if (ALength == 0)
        return QString();
    if (FWideTexts)
        return QString(reinterpret_cast<const QChar*>(TextData()) + AStart, ALength);
    return FromWin1251(TextData() + AStart, ALength);
}

// The unit prefix comes first in the text area and the string value follows it, as AddParam writes
// them.
TKVSmallName TKVElementTypeParam::UnitPrefix() const {
    return TextAt(0, FUnitPrefixLength);
}

TKVName TKVElementTypeParam::StrVal() const {
    return TextAt(FUnitPrefixLength, FStrValLength);
}

// Pairs with the std::realloc in GrowParams; the block is never released with delete.
void TKVElementType::TParamBlockFree::operator()(std::byte* ABlock) const noexcept {
    std::free(ABlock);
}

int TKVElementType::ParamCount() const {
    return FParams ? static_cast<int>(HeaderOf(FParams.get()).Count) : 0;
}

// Returns nullptr both with no block and with a block that has room reserved but no records yet,
// as ReserveParams can leave it.
const TKVElementTypeParam* TKVElementType::FirstParam() const {
    if (!FParams || HeaderOf(FParams.get()).Count == 0)
        return nullptr;
    return reinterpret_cast<const TKVElementTypeParam*>(FParams.get() +
                                                        sizeof(TParamBlockHeader));
}

// Precondition: FParams is non-null and ARecord lies in it; the walk ends with nullptr once the
// step reaches the end of the used bytes.
const TKVElementTypeParam* TKVElementType::NextParam(const TKVElementTypeParam* ARecord) const {
    const std::byte* next = reinterpret_cast<const std::byte*>(ARecord) + ARecord->Size();
    const std::byte* end =
        FParams.get() + sizeof(TParamBlockHeader) + HeaderOf(FParams.get()).Used;
    return next < end ? reinterpret_cast<const TKVElementTypeParam*>(next) : nullptr;
}

// ABytes counts record bytes only, without the header; realloc can move the block, so every record
// pointer or reference taken before a growth is invalid afterwards.
void TKVElementType::GrowParams(std::size_t ABytes) {
    const quint32 capacity = FParams ? HeaderOf(FParams.get()).Capacity : 0;
    if (ABytes <= capacity)
        return;
    void* block = std::realloc(FParams.get(), sizeof(TParamBlockHeader) + ABytes);
    // On failure realloc leaves the old block in place, and FParams still owns it unchanged.
    if (!block)
        throw std::bad_alloc();
    // The old pointer is released without being freed, because realloc has already moved or reused
    // that memory; freeing it through reset would free it twice.
    const bool fresh = !FParams;
    (void)FParams.release();
    FParams.reset(static_cast<std::byte*>(block));
    TParamBlockHeader& header = HeaderOf(FParams.get());
    // Memory from realloc of a null pointer is uninitialised, so only a new block gets a zeroed
    // header; a grown block keeps its Count and Used.
    if (fresh)
        header = {0, 0, 0, 0};
    header.Capacity = static_cast<quint32>(ABytes);
}

// Makes room for ACount more records that have no text; a negative count reserves nothing more.
// With Used 0, ACount 3 and an alignment of 8, it asks for 3 × 56 = 168 bytes.
void TKVElementType::ReserveParams(int ACount) {
    const std::size_t used = FParams ? HeaderOf(FParams.get()).Used : 0;
    GrowParams(used + static_cast<std::size_t>(std::max(ACount, 0)) * AlignedRecordSize(0));
}

// Places a zeroed-text record at the end and counts it; the caller must then write exactly
// ATextBytes of text after it. The reference stays valid only until the next growth.
TKVElementTypeParam& TKVElementType::AppendParam(std::size_t ATextBytes, bool AWide,
                                                 qsizetype APrefixChars, qsizetype AStrValChars) {
    const std::size_t recordSize = AlignedRecordSize(ATextBytes);
    const std::size_t used = FParams ? HeaderOf(FParams.get()).Used : 0;
    const std::size_t capacity = FParams ? HeaderOf(FParams.get()).Capacity : 0;
    // Growth is at least half the capacity again, so repeated appends rarely reallocate: with 112
    // used, capacity 112 and a 64-byte record, the block grows to max(176, 168) = 176.
    if (used + recordSize > capacity)
        GrowParams(std::max(used + recordSize, capacity + capacity / 2));
    // The record is constructed in place at the first unused byte after the header.
    auto* p = new (FParams.get() + sizeof(TParamBlockHeader) + used) TKVElementTypeParam;
    p->FWideTexts = AWide;
    p->FUnitPrefixLength = static_cast<quint8>(APrefixChars);
    p->FStrValLength = static_cast<quint8>(AStrValChars);
    TParamBlockHeader& header = HeaderOf(FParams.get());
    header.Used = static_cast<quint32>(used + recordSize);
    ++header.Count;
    return *p;
}

namespace {

// Copies the fixed fields shared by both append paths; the texts and their lengths are handled
// separately.
void SetParamFields(TKVElementTypeParam& p, quint32 ADBId, quint32 AId, quint32 ABaseParamDBId,
                    quint32 ABaseParamId, quint32 AUnitDBId, quint32 AUnitId, double AMinVal,
                    double ATypeVal, double AMaxVal, bool ABoolVal, quint32 AFlag,
                    bool AUsageMinVal, bool AUsageTypeVal, bool AUsageMaxVal, bool AUsageBoolVal) {
    p.DBId = ADBId;
    p.Id = AId;
    p.BaseParamDBId = ABaseParamDBId;
    p.BaseParamId = ABaseParamId;
    p.UnitDBId = AUnitDBId;
    p.UnitId = AUnitId;
    p.MinVal = AMinVal;
    p.TypeVal = ATypeVal;
    p.MaxVal = AMaxVal;
    p.BoolVal = ABoolVal;
    p.Flag = AFlag;
    p.UsageMinVal = AUsageMinVal;
    p.UsageTypeVal = AUsageTypeVal;
    p.UsageMaxVal = AUsageMaxVal;
    p.UsageBoolVal = AUsageBoolVal;
}

} // namespace

// Appends one parameter from QStrings, storing its texts narrow when possible to halve their size.
void TKVElementType::AddParam(quint32 ADBId, quint32 AId, quint32 ABaseParamDBId,
                              quint32 ABaseParamId, quint32 AUnitDBId, quint32 AUnitId,
                              const QString& AUnitPrefix, double AMinVal, double ATypeVal,
                              double AMaxVal, const QString& AStrVal, bool ABoolVal, quint32 AFlag,
                              bool AUsageMinVal, bool AUsageTypeVal, bool AUsageMaxVal,
                              bool AUsageBoolVal) {
    const QStringView prefix = QStringView(AUnitPrefix).left(KVSmallNameLength);
    const QStringView strVal = QStringView(AStrVal).left(KVNameLength);
    // The texts as Windows-1251 bytes when every character has one, else in UTF-16.
    const qsizetype chars = prefix.size() + strVal.size();
    // Sized for the two texts at their cut lengths, the prefix first and the string value after
    // it.
    char narrow[KVSmallNameLength + KVNameLength];
    // A result of 0 or more from either call marks the texts wide; once the prefix does, the value
    // is not encoded, since the narrow bytes are then not used.
    const bool wide = EncodeWin1251(prefix, narrow) >= 0 ||
                      EncodeWin1251(strVal, narrow + prefix.size()) >= 0;
    // A wide record takes two bytes a character: a 1-character prefix and a 3-character value take
    // 8 text bytes.
    TKVElementTypeParam& p =
        AppendParam(static_cast<std::size_t>(wide ? 2 * chars : chars), wide, prefix.size(),
                    strVal.size());
    SetParamFields(p, ADBId, AId, ABaseParamDBId, ABaseParamId, AUnitDBId, AUnitId, AMinVal,
                   ATypeVal, AMaxVal, ABoolVal, AFlag, AUsageMinVal, AUsageTypeVal, AUsageMaxVal,
                   AUsageBoolVal);
    // The texts begin directly after the fixed record, where TextAt reads them and where Size
    // counts them.
    char* text = reinterpret_cast<char*>(&p + 1);
    if (wide) {
        std::copy_n(prefix.utf16(), prefix.size(), reinterpret_cast<char16_t*>(text));
        std::copy_n(strVal.utf16(), strVal.size(),
                    reinterpret_cast<char16_t*>(text) + prefix.size());
    } else if (chars > 0) {
        std::memcpy(text, narrow, static_cast<std::size_t>(chars));
    }
}

// The bytes are taken as Windows-1251 already, so the record is never wide, and each text is cut
// by byte count to the same lengths AddParam uses.
void TKVElementType::AddParamWin1251(quint32 ADBId, quint32 AId, quint32 ABaseParamDBId,
                                     quint32 ABaseParamId, quint32 AUnitDBId, quint32 AUnitId,
                                     QByteArrayView AUnitPrefix, double AMinVal, double ATypeVal,
                                     double AMaxVal, QByteArrayView AStrVal, bool ABoolVal,
                                     quint32 AFlag, bool AUsageMinVal, bool AUsageTypeVal,
                                     bool AUsageMaxVal, bool AUsageBoolVal) {
    const QByteArrayView prefix = KVCutBytes(AUnitPrefix, KVSmallNameLength);
    const QByteArrayView strVal = KVCutBytes(AStrVal, KVNameLength);
    TKVElementTypeParam& p =
        AppendParam(static_cast<std::size_t>(prefix.size() + strVal.size()), false,
                    prefix.size(), strVal.size());
    SetParamFields(p, ADBId, AId, ABaseParamDBId, ABaseParamId, AUnitDBId, AUnitId, AMinVal,
                   ATypeVal, AMaxVal, ABoolVal, AFlag, AUsageMinVal, AUsageTypeVal, AUsageMaxVal,
                   AUsageBoolVal);
    char* text = reinterpret_cast<char*>(&p + 1);
    if (!prefix.isEmpty())
        std::memcpy(text, prefix.data(), static_cast<std::size_t>(prefix.size()));
    if (!strVal.isEmpty())
        std::memcpy(text + prefix.size(), strVal.data(), static_cast<std::size_t>(strVal.size()));
}

// A linear walk that returns the first record with that base parameter, or nullptr; the const_cast
// gives callers a changeable record from the const walk.
PKVElementTypeParam TKVElementType::GetParamByBaseParamPKey(quint32 ABaseParamDBId,
                                                            quint32 ABaseParamId) {
    for (const TKVElementTypeParam* p = FirstParam(); p; p = NextParam(p)) {
        if (p->BaseParamDBId == ABaseParamDBId && p->BaseParamId == ABaseParamId)
            return const_cast<PKVElementTypeParam>(p);
    }
    return nullptr;
}

namespace {

// Whether a used numeric value of ARecord passes ATest.
template <typename TTest> bool AnyUsedValue(const TKVElementTypeParam& ARecord, TTest&& ATest) {
    // Only the values whose usage flag is set are tested, and the test stops at the first that
    // passes.
    return (ARecord.UsageMinVal && ATest(ARecord.MinVal)) ||
           (ARecord.UsageTypeVal && ATest(ARecord.TypeVal)) ||
           (ARecord.UsageMaxVal && ATest(ARecord.MaxVal));
}

} // namespace

// False when the type has no parameter of the criterion's base parameter.
bool TKVElementType::TestParamOnPS(const TKVParamSearchData& AParamSearchData) const {
    const TKVElementTypeParam* record =
        GetParamByBaseParamPKey(AParamSearchData.BaseParamDBId, AParamSearchData.BaseParamId);
    return record && TestRecordOnPS(*record, AParamSearchData);
}

// Example for pstNumericInRange with Float1Val 10 and Float2Val 20: a record with a used MinVal of
// 5 and a used TypeVal of 15 passes on TypeVal.
bool TKVElementType::TestRecordOnPS(const TKVElementTypeParam& ARecord,
                                    const TKVParamSearchData& AParamSearchData) {
    const TKVParamSearchData& c = AParamSearchData;
    const TKVElementTypeParam& r = ARecord;
    switch (c.SearchType) {
    case pstNumeric:
        return AnyUsedValue(r, [&c](double AValue) { return AValue == c.Float1Val; });
    case pstGoENumeric:
        return AnyUsedValue(r, [&c](double AValue) { return AValue >= c.Float1Val; });
    case pstLoENumeric:
        return AnyUsedValue(r, [&c](double AValue) { return AValue <= c.Float1Val; });
    case pstNumericInRange:
        return AnyUsedValue(
            r, [&c](double AValue) { return c.Float1Val <= AValue && AValue <= c.Float2Val; });
    case pstSubString: {
        // An empty search text matches nothing, not everything.
        if (c.StrVal.isEmpty())
            return false;
        const QLocale locale;
        // Both sides are uppercased with the default locale, so the substring test ignores case.
        return locale.toUpper(r.StrVal()).contains(locale.toUpper(c.StrVal));
    }
    case pstLogic:
        return r.UsageBoolVal && r.BoolVal == c.LogicVal;
    case pstAny:
        // Passes when the record carries any used value or a non-empty string value.
        return r.UsageMinVal || r.UsageTypeVal || r.UsageMaxVal || r.UsageBoolVal ||
               r.FStrValLength > 0;
    }
    // Reached only for a search type outside the cases above.
    return false;
}

// An empty criteria list leaves FShowing as it was; a type without parameters is hidden by any
// criterion. Otherwise, with 3 criteria of which 2 pass, psuMatchAll hides the type and any other
// union shows it.
void TKVElementType::ApplyParamSearch(const TKVParamSearchList& AParamSearchList) {
    if (AParamSearchList.Empty())
        return;
    if (ParamEmpty()) {
        FShowing = false;
        return;
    }
    int passed = 0;
    AParamSearchList.ForEachCriterion([&](const TKVParamSearchData& AData) {
        if (TestParamOnPS(AData))
            ++passed;
    });
    FShowing = AParamSearchList.ParamSearchUnion() == psuMatchAll
                   ? passed == AParamSearchList.Count()
                   : passed > 0;
}

// --- List ------------------------------------------------------------------------------------

std::unique_ptr<TKVElementTypeList>
TKVElementTypeList::CreateOnTypeName(const QString& ATypeNameStr) {
    // Each factory sets the selection mode through the constructor and stores only the search
    // value that mode uses.
    auto list = std::make_unique<TKVElementTypeList>(etsdmOnElementTypeName);
    list->FTypeNameStr = ATypeNameStr;
    return list;
}

std::unique_ptr<TKVElementTypeList>
TKVElementTypeList::CreateOnClass(quint32 AETClassDBId, quint32 AETClassId, bool AViewBaseParam) {
    // AViewBaseParam only chooses between the two class modes; both store the same class key.
    auto list = std::make_unique<TKVElementTypeList>(AViewBaseParam ? etsdmOnClassWithBaseParam
                                                                    : etsdmOnClass);
    list->FETClassDBId = AETClassDBId;
    list->FETClassId = AETClassId;
    return list;
}

std::unique_ptr<TKVElementTypeList> TKVElementTypeList::CreateOnMaker(quint32 AMakerDBId,
                                                                      quint32 AMakerId) {
    auto list = std::make_unique<TKVElementTypeList>(etsdmOnMaker);
    list->FMakerDBId = AMakerDBId;
    list->FMakerId = AMakerId;
    return list;
}

std::unique_ptr<TKVElementTypeList> TKVElementTypeList::CreateOnSupplier(quint32 ASupplierId) {
    auto list = std::make_unique<TKVElementTypeList>(etsdmOnSupplier);
    list->FSupplierId = ASupplierId;
    return list;
}

// Parameter search stores no value here; the criteria are applied per record through
// ApplyParamSearch.
std::unique_ptr<TKVElementTypeList> TKVElementTypeList::CreateOnParamSearch() {
    return std::make_unique<TKVElementTypeList>(etsdmOnParamSearch);
}

std::unique_ptr<TKVElementTypeList>
TKVElementTypeList::CreateOnMarking(const QString& AMarkingStr) {
    auto list = std::make_unique<TKVElementTypeList>(etsdmOnMarking);
    list->FMarkingStr = AMarkingStr;
    return list;
}

void TKVElementTypeList::AddData(quint32 ADBId, quint32 AId, quint32 AETClassDBId,
                                 quint32 AETClassId, quint32 ACaseDBId, quint32 ACaseId,
                                 quint32 AMakerDBId, quint32 AMakerId, const QString& ATypeName,
                                 const QString& AMarking, const QString& ADescription,
                                 const QString& ADataSheet, TDateTime ACreateDateTime,
                                 TDateTime AUpdateDateTime, TDateTime AReplDateTime,
                                 const QString& AETClassName, const QString& ACaseName,
                                 TKVCaseMountType ACaseMountType, const QString& AMakerName,
                                 qint32 AElementTypeIconId, TKVCaseVisualType ACasePttVisualType,
                                 bool APinExists) {
    // The row is created with its key and class keys and then takes every other field through the
    // record's full UpdateData.
    AppendNew(ADBId, AId, AETClassDBId, AETClassId)
        ->UpdateData(AETClassDBId, AETClassId, ACaseDBId, ACaseId, AMakerDBId, AMakerId, ATypeName,
                     AMarking, ADescription, ADataSheet, ACreateDateTime, AUpdateDateTime,
                     AReplDateTime, AETClassName, ACaseName, ACaseMountType, AMakerName,
                     AElementTypeIconId, ACasePttVisualType, APinExists);
}

bool TKVElementTypeList::UpdateDataByPKey(quint32 ADBId, quint32 AId, quint32 AETClassDBId,
                                          quint32 AETClassId, quint32 ACaseDBId, quint32 ACaseId,
                                          quint32 AMakerDBId, quint32 AMakerId,
                                          const QString& ATypeName, const QString& AMarking,
                                          const QString& ADescription, const QString& ADataSheet,
                                          TDateTime ACreateDateTime, TDateTime AUpdateDateTime,
                                          TDateTime AReplDateTime, const QString& AETClassName,
                                          const QString& ACaseName, TKVCaseMountType ACaseMountType,
                                          const QString& AMakerName, qint32 AElementTypeIconId,
                                          TKVCaseVisualType ACasePttVisualType, bool APinExists) {
    // Changes the row with that key through the full UpdateData; the result is UpdateByPKey's.
    return UpdateByPKey({ADBId, AId}, [&](TKVElementType& ARow) {
        ARow.UpdateData(AETClassDBId, AETClassId, ACaseDBId, ACaseId, AMakerDBId, AMakerId,
                        ATypeName, AMarking, ADescription, ADataSheet, ACreateDateTime,
                        AUpdateDateTime, AReplDateTime, AETClassName, ACaseName, ACaseMountType,
                        AMakerName, AElementTypeIconId, ACasePttVisualType, APinExists);
    });
}

// In the two class modes the list's own class name and icon follow the change; rows of that class
// take the name, and the class icon becomes their icon. No change event is fired here, unlike for
// cases and makers.
void TKVElementTypeList::SetClassData(quint32 AETClassDBId, quint32 AETClassId,
                                      const QString& AETClassName, qint32 AETClassIconId) {
    if (FListSelectDataMode == etsdmOnClass || FListSelectDataMode == etsdmOnClassWithBaseParam) {
        FETClassName = KVName(AETClassName);
        FETClassIconId = AETClassIconId;
    }
    ForEach([&](TKVElementType& ARow) {
        if (ARow.ETClassDBId() != AETClassDBId || ARow.ETClassId() != AETClassId)
            return;
        ARow.UpdateClassData(AETClassDBId, AETClassId, AETClassName);
        ARow.FElementTypeIconId = AETClassIconId;
    });
}

// The list keeps no case name of its own, so only matching rows change, each firing the event when
// one is set.
void TKVElementTypeList::SetCaseName(quint32 ACaseDBId, quint32 ACaseId, const QString& ACaseName) {
    ForEach([&](TKVElementType& ARow) {
        if (ARow.CaseDBId() != ACaseDBId || ARow.CaseId() != ACaseId)
            return;
        ARow.UpdateCaseData(ACaseDBId, ACaseId, ACaseName);
        // The event receives the name as the row stores it, already cut to KVNameLength.
        if (FOnChangeCaseName)
            FOnChangeCaseName(this, ARow.DBId(), ARow.Id(), ARow.CaseName());
    });
}

void TKVElementTypeList::SetMakerName(quint32 AMakerDBId, quint32 AMakerId,
                                      const QString& AMakerName) {
    // The list's own maker name changes only in maker mode; matching rows change in any mode.
    if (FListSelectDataMode == etsdmOnMaker)
        FMakerName = KVName(AMakerName);
    ForEach([&](TKVElementType& ARow) {
        if (ARow.MakerDBId() != AMakerDBId || ARow.MakerId() != AMakerId)
            return;
        ARow.UpdateMakerData(AMakerDBId, AMakerId, AMakerName);
        if (FOnChangeMakerName)
            FOnChangeMakerName(this, ARow.DBId(), ARow.Id(), ARow.MakerName());
    });
}

// Only the list's own name changes, and only in supplier mode; no row is touched.
void TKVElementTypeList::SetSupplierName(const QString& ASupplierName) {
    if (FListSelectDataMode == etsdmOnSupplier)
        FSupplierName = KVName(ASupplierName);
}
