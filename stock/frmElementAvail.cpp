/*
 * Opens and finds the stock list windows. Each OpenRB... function builds a TKVElementAvailCriteria
 * for one mode with designated initializers and hands it to OpenHost, together with a caption
 * lambda that reads the frame, such as its storage name or search subtitle. Each Show... function
 * first asks BringToFront for open windows whose frame has the same mode and key, and opens a new
 * one only when none matched. SelectElementAvail runs the modal picker instead, with its frame
 * initialised for selection, and converts the result with LocalSelection.
 */
#include "stock/frmElementAvail.h"

#include "shell/KVStorableText.h"
#include "shell/ufrmMain.h"
#include "stock/KVStockDialogs.h"

// Each opener names only the criteria of its mode; the others keep their defaults, which g++ 12
// would otherwise report as missing initializers.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Shared by OpenHost and the picker run in SelectElementAvail.
constexpr quint32 kIcon = 2014;

QString StockCaption() {
    return TfrmElementAvail::tr("Наличие элементов");
}

// Opens a list window on the criteria given.
TfrmElementAvail* OpenHost(const TKVElementAvailCriteria& ACriteria,
                           const std::function<QString(T_frmElementAvail&)>& ACaption) {
    // Init's first argument is true for the workspace window, while SelectElementAvail passes
    // false for the picker; the caption functor receives the frame so captions can use its
    // criteria and names.
    return OpenListHost<TfrmElementAvail>(
        kIcon, [&](T_frmElementAvail& AFrame) { AFrame.Init(true, ACriteria); }, ACaption);
}

// Brings every open list for which AMatches holds to the front; false when there is none.
bool BringToFront(const std::function<bool(const T_frmElementAvail&)>& AMatches) {
    // Without a main window nothing is brought forward, and false makes the caller open a new
    // list; a host whose frame is not yet created never matches.
    return frmMain &&
           frmMain->BringToFrontMDIChildren<TfrmElementAvail>([&](const TfrmElementAvail& AHost) {
               return AHost.BookFrame() && AMatches(*AHost.BookFrame());
           });
}

} // namespace

TfrmElementAvail::TfrmElementAvail(QWidget* AParent)
    : TKVBookHost({QSize(492, 153), QSize(300, 180)}, AParent) {}

TfrmSelectElementAvail::TfrmSelectElementAvail(QWidget* AParent)
    : TKVBookSelectDialog({QSize(500, 180), QSize(300, 180)}, tr("Выбор элемента в наличии"),
                          AParent) {}

TfrmElementAvail* OpenRBElementAvail() {
    return OpenHost({}, [](T_frmElementAvail&) { return StockCaption(); });
}

TfrmElementAvail* OpenRBElementAvailOnName(const QString& AName) {
    if (!CheckStorableSearchText(AName))
        return nullptr;
    // A mask refused by CheckStorableSearchText opens no window; the caption quotes the mask as
    // the frame's criteria hold it.
    return OpenHost({.Mode = easdmOnElementTypeName, .TypeNameStr = AName},
                    [](T_frmElementAvail& AFrame) {
                        return QStringLiteral("\" %1 \" - %2")
                            .arg(AFrame.Criteria().TypeNameStr, StockCaption());
                    });
}

TfrmElementAvail* OpenRBElementAvailOnStorage(quint32 AStorageId) {
    return OpenHost({.Mode = easdmOnStorage, .StorageId = AStorageId},
                    [](T_frmElementAvail& AFrame) {
                        return TfrmElementAvail::tr("%1 (Место хранения) - %2")
                            .arg(AFrame.StorageName(), StockCaption());
                    });
}

TfrmElementAvail* OpenRBElementAvailOnElementType(quint32 AElementTypeDBId,
                                                  quint32 AElementTypeId) {
    return OpenHost({.Mode = easdmOnElementType, .ElementType = {AElementTypeDBId, AElementTypeId}},
                    [](T_frmElementAvail& AFrame) {
                        return TfrmElementAvail::tr("%1 (Тип элемента) - %2")
                            .arg(AFrame.ElementTypeName(), StockCaption());
                    });
}

// Nominal searches are not looked up among open windows here, so each call opens a new one; the
// same holds for revision dates.
TfrmElementAvail* OpenRBElementAvailOnNominal(const TKVNominalSearchCriteria& ACriteria) {
    return OpenHost({.Mode = easdmOnNominal, .Nominal = ACriteria}, [](T_frmElementAvail& AFrame) {
        return TfrmElementAvail::tr("%1 (Номинал) - %2")
            .arg(AFrame.GetSubTitleForSearchNominal(), StockCaption());
    });
}

TfrmElementAvail* OpenRBElementAvailOnRevDate(TDateTime ARevDateBegin, TDateTime ARevDateEnd,
                                              quint32 AStorageId) {
    // Designated initializers must follow the member order of the criteria struct, which is why
    // StorageId comes before the dates.
    return OpenHost({.Mode = easdmOnRevDate,
                     .StorageId = AStorageId,
                     .RevDateBegin = ARevDateBegin,
                     .RevDateEnd = ARevDateEnd},
                    [](T_frmElementAvail& AFrame) {
                        return TfrmElementAvail::tr("%1 (Дата ревизии) - %2")
                            .arg(AFrame.GetSubTitleForSearchRevDate(), StockCaption());
                    });
}

TfrmElementAvail* OpenRBElementAvailOnMarking(const QString& AMarking) {
    if (!CheckStorableSearchText(AMarking))
        return nullptr;
    return OpenHost({.Mode = easdmOnMarking, .MarkingStr = AMarking},
                    [](T_frmElementAvail& AFrame) {
                        return TfrmElementAvail::tr("\" %1 \" (Маркировка) - %2")
                            .arg(AFrame.Criteria().MarkingStr, StockCaption());
                    });
}

void ShowElementAvail() {
    // Only a list in mode easdmAll counts; lists filtered by storage, type or mask stay behind.
    if (!BringToFront([](const T_frmElementAvail& AFrame) {
            return AFrame.ListSelectDataMode() == easdmAll;
        }))
        OpenRBElementAvail();
}

void ShowElementAvailOnStorage(quint32 AStorageId) {
    if (!BringToFront([&](const T_frmElementAvail& AFrame) {
            return AFrame.ListSelectDataMode() == easdmOnStorage &&
                   AFrame.Criteria().StorageId == AStorageId;
        }))
        OpenRBElementAvailOnStorage(AStorageId);
}

void ShowElementAvailOnElementType(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    if (!BringToFront([&](const T_frmElementAvail& AFrame) {
            // Both halves of the element-type key must match, not only the Id.
            return AFrame.ListSelectDataMode() == easdmOnElementType &&
                   AFrame.Criteria().ElementType == TKVDBKey{AElementTypeDBId, AElementTypeId};
        }))
        OpenRBElementAvailOnElementType(AElementTypeDBId, AElementTypeId);
}

void ShowElementAvailOnName(const QString& AName) {
    if (!BringToFront([&](const T_frmElementAvail& AFrame) {
            return AFrame.ListSelectDataMode() == easdmOnElementTypeName &&
                   AFrame.Criteria().TypeNameStr.compare(AName, Qt::CaseInsensitive) == 0;
        }))
        OpenRBElementAvailOnName(AName);
}

void ShowElementAvailOnMarking(const QString& AMarking) {
    if (!BringToFront([&](const T_frmElementAvail& AFrame) {
            return AFrame.ListSelectDataMode() == easdmOnMarking &&
                   AFrame.Criteria().MarkingStr.compare(AMarking, Qt::CaseInsensitive) == 0;
        }))
        OpenRBElementAvailOnMarking(AMarking);
}

void SelectElementAvail(quint32 ASelectId, TKVElementAvailListSelectDataMode AListSelectDataMode,
                        quint32 AElementTypeDBId, quint32 AElementTypeId, quint32 AStorageId,
                        TKVSelectedLocalItemDBData& ASelected) {
    // All three keys are passed whatever the mode, unlike the OpenRB functions, which set only
    // their own mode's fields.
    ASelected = LocalSelection(RunSelectDialog<TfrmSelectElementAvail>(
        kIcon, 0, ASelectId, [&](T_frmElementAvail& AFrame) {
            AFrame.Init(false, {.Mode = AListSelectDataMode,
                                .ElementType = {AElementTypeDBId, AElementTypeId},
                                .StorageId = AStorageId});
        }));
}
