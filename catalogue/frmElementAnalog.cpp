/*
 * Opens and raises the list windows that show the analogs of one primary element type.
 * OpenRBElementAnalog builds a host whose book frame is set to analog mode on the given type and
 * captioned with that type's name. ShowElementAnalogs first looks for an open host in that mode on
 * the same type, and opens a new one only when none was brought forward.
 */
#include "catalogue/frmElementAnalog.h"

#include "shell/ufrmMain.h"

namespace {

constexpr quint32 kIcon = 2014;

} // namespace

TfrmElementAnalog::TfrmElementAnalog(QWidget* AParent)
    : TKVBookHost({QSize(500, 153), QSize(300, 180)}, AParent) {}

TfrmElementAnalog* OpenRBElementAnalog(quint32 APrimaryElementTypeDBId,
                                       quint32 APrimaryElementTypeId) {
    return OpenListHost<TfrmElementAnalog>(
        kIcon,
        [&](T_frmElementAnalog& AFrame) {
            AFrame.Init(eansdmAnalogs, APrimaryElementTypeDBId, APrimaryElementTypeId, 0, 0);
        },
        [](T_frmElementAnalog& AFrame) {
            return QStringLiteral("%1 - %2").arg(AFrame.PrimaryElementTypeName(),
                                                 TfrmElementAnalog::tr("Аналоги элемента"));
        });
}

void ShowElementAnalogs(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    // With no main window the search is skipped and OpenRBElementAnalog is still called, which
    // then returns nullptr.
    if (frmMain && frmMain->BringToFrontMDIChildren<TfrmElementAnalog>(
                       [&](const TfrmElementAnalog& AHost) {
                           const T_frmElementAnalog* frame = AHost.BookFrame();
                           return frame && frame->ListSelectDataMode() == eansdmAnalogs &&
                                  frame->PrimaryElementType() ==
                                      TKVDBKey{AElementTypeDBId, AElementTypeId};
                       }))
        return;
    OpenRBElementAnalog(AElementTypeDBId, AElementTypeId);
}
