/*
 * Opens and raises the price lists of element suppliers in one of three modes: on an element type,
 * on a supplier or on a class. Each public opener calls OpenHost with only the keys of its own
 * mode set and every other key zero. Each Show function first asks BringToFront for open windows
 * in the same mode on the same key, and opens a new window only when none was found.
 */
#include "catalogue/frmElementSupplier.h"

#include "shell/ufrmMain.h"

namespace {

constexpr quint32 kIcon = 2014;

// Opens a price window in AMode; the caption is the name of what it was opened on.
TfrmElementSupplier* OpenHost(TKVElementSupplierListSelectDataMode AMode, quint32 AElementTypeDBId,
                              quint32 AElementTypeId, quint32 AClassDBId, quint32 AClassId,
                              quint32 ASupplierId) {
    return OpenListHost<TfrmElementSupplier>(
        kIcon,
        [&](T_frmElementSupplier& AFrame) {
            AFrame.Init(AMode, AElementTypeDBId, AElementTypeId, AClassDBId, AClassId,
                        ASupplierId);
        },
        [AMode](T_frmElementSupplier& AFrame) {
            // Any mode other than supplier or class falls through to the element type name, so
            // essdmOnElementType uses the last branch.
            const QString name = AMode == essdmOnSupplier ? AFrame.SupplierName()
                                 : AMode == essdmOnClass  ? AFrame.ESClassName()
                                                          : AFrame.ElementTypeName();
            return TfrmElementSupplier::tr("%1 - Поставщики и цены").arg(name);
        });
}

// Brings every open price window for which AMatches holds to the front; false when none.
bool BringToFront(const std::function<bool(const T_frmElementSupplier&)>& AMatches) {
    // Without a main window the result is false, so the Show functions then open a new window.
    return frmMain && frmMain->BringToFrontMDIChildren<TfrmElementSupplier>(
                          [&](const TfrmElementSupplier& AHost) {
                              // A host without a book frame never matches, so AMatches is only
                              // ever called with a real frame.
                              return AHost.BookFrame() && AMatches(*AHost.BookFrame());
                          });
}

} // namespace

TfrmElementSupplier::TfrmElementSupplier(QWidget* AParent)
    : TKVBookHost({QSize(392, 153), QSize(300, 180)}, AParent) {}

TfrmElementSupplier* OpenRBElementSupplierOnElementType(quint32 AElementTypeDBId,
                                                        quint32 AElementTypeId) {
    // The class and supplier keys stay zero; only the element type key is given to the frame.
    return OpenHost(essdmOnElementType, AElementTypeDBId, AElementTypeId, 0, 0, 0);
}

TfrmElementSupplier* OpenRBElementSupplierOnSupplier(quint32 ASupplierId) {
    return OpenHost(essdmOnSupplier, 0, 0, 0, 0, ASupplierId);
}

TfrmElementSupplier* OpenRBElementSupplierOnClass(quint32 AESClassDBId, quint32 AESClassId) {
    return OpenHost(essdmOnClass, 0, 0, AESClassDBId, AESClassId, 0);
}

void ShowPricesOfElementType(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    if (!BringToFront([&](const T_frmElementSupplier& AFrame) {
            // Element types and classes are matched as DBId/Id pairs, while the supplier match
            // uses the Id alone, because suppliers are passed by Id only.
            return AFrame.ListSelectDataMode() == essdmOnElementType &&
                   AFrame.ElementType() == TKVDBKey{AElementTypeDBId, AElementTypeId};
        }))
        OpenRBElementSupplierOnElementType(AElementTypeDBId, AElementTypeId);
}

void ShowPricesOfSupplier(quint32 ASupplierId) {
    if (!BringToFront([&](const T_frmElementSupplier& AFrame) {
            return AFrame.ListSelectDataMode() == essdmOnSupplier &&
                   AFrame.SupplierId() == ASupplierId;
        }))
        OpenRBElementSupplierOnSupplier(ASupplierId);
}

void ShowPricesOfClass(quint32 AESClassDBId, quint32 AESClassId) {
    if (!BringToFront([&](const T_frmElementSupplier& AFrame) {
            return AFrame.ListSelectDataMode() == essdmOnClass &&
                   AFrame.ESClass() == TKVDBKey{AESClassDBId, AESClassId};
        }))
        OpenRBElementSupplierOnClass(AESClassDBId, AESClassId);
}
