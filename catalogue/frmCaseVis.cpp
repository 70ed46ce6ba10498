/*
 * Shows the drawing of a case, either of a case record or of the case of an element type together
 * with that type's pins, in a workspace child window. Init stores the keys and the mode, LoadData
 * reads the names, the visual parameters and, on an element type, the pins into FCaseVis in one
 * transaction, and FitDrawing fixes the paint box to the drawing's size. The paint box has the
 * window draw FBmp again on every paint, and that draw also decides whether saving the image is
 * offered. FollowRecordChanges reloads on changes that concern the drawing and closes the window
 * once the record is gone. The free functions at the end open a new window or bring a matching
 * open one to the front.
 */
#include "catalogue/frmCaseVis.h"

#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/UserFile.h"
#include "resources/KVResources.h"
#include "shell/KVFileDialog.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImageWriter>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The resource icon given to every window opened through OpenCaseVisual.
constexpr quint32 kIcon = 2131;
// The least side of the client area, applied both to the window and, with the frame added, to its
// sub-window.
constexpr int kLeastSide = 200;
// The opening client area is capped at this side; a larger drawing is scrolled inside the scroll
// area.
constexpr int kLargestClientSide = 800;

// The paint box: the picture is drawn again on every paint.
class TCasePaintBox : public QWidget {
public:
    // The owner is kept to draw through it and to read the picture it drew.
    explicit TCasePaintBox(TfrmCaseVis* AOwner) : QWidget(AOwner), FOwner(AOwner) {}

protected:
    // DrawPicture runs before each paint, so the picture follows the loaded data and the save
    // command follows the result of the last draw.
    void paintEvent(QPaintEvent*) override {
        FOwner->DrawPicture();
        QPainter painter(this);
        painter.drawImage(0, 0, FOwner->Bmp());
    }

private:
    TfrmCaseVis* FOwner;
};

} // namespace

// The scroll area does not resize its widget, so the paint box keeps the drawing's fixed size and
// scroll bars appear when the window is smaller; saving starts disabled until a draw succeeds.
TfrmCaseVis::TfrmCaseVis(QWidget* AParent) : TKVMDIChild(AParent) {
    setObjectName(QStringLiteral("frmCaseVis"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("CaseVis_ScrollBox"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setBackgroundRole(QPalette::Base);
    FScrollBox->setWidgetResizable(false);
    FPaintBox = new TCasePaintBox(this);
    FPaintBox->setObjectName(QStringLiteral("Display_PaintBox"));
    FScrollBox->setWidget(FPaintBox);
    layout->addWidget(FScrollBox);

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("CaseVis_PopupMenu"));
    FpmiSaveImage = FPopupMenu->addAction(tr("&Сохранить изображение..."));
    FpmiSaveImage->setObjectName(QStringLiteral("pmiSaveImage"));
    FpmiSaveImage->setEnabled(false);
    connect(FpmiSaveImage, &QAction::triggered, this, [this] { SaveImageToFile(); });
    QAction* help = FPopupMenu->addAction(tr("Помощь по карточке"));
    help->setObjectName(QStringLiteral("pmiHelpContext"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("CaseVisual")); });
}

// When the record is not found, the key of the mode is reported and false is returned so that the
// window is not shown; FitDrawing runs before resize because OpeningClientSize reads the paint
// box's size.
bool TfrmCaseVis::Init(quint32 ACaseDBId, quint32 ACaseId, quint32 AElementTypeDBId,
                       quint32 AElementTypeId, TKVCaseVisualMode ACaseVisualMode) {
    FCaseDBId = ACaseDBId;
    FCaseId = ACaseId;
    FElementTypeDBId = AElementTypeDBId;
    FElementTypeId = AElementTypeId;
    FCaseVisualMode = ACaseVisualMode;
    if (!LoadData()) {
        const bool onCase = FCaseVisualMode == cvmCase;
        ShowObjectNotFound(onCase ? FCaseDBId : FElementTypeDBId,
                           onCase ? FCaseId : FElementTypeId);
        return false;
    }
    FitDrawing();
    resize(OpeningClientSize());
    setMinimumSize(kLeastSide, kLeastSide);
    return true;
}

// The drawing's size capped per side: a 1200×500 drawing opens at 800×500, a 300×150 one at
// 300×150.
QSize TfrmCaseVis::OpeningClientSize() const {
    return QSize(std::min(FPaintBox->width(), kLargestClientSide),
                 std::min(FPaintBox->height(), kLargestClientSide));
}

// The frame margins are added so that the client area, not the whole sub-window, gets the sizes:
// with margins 4, 24, 4, 4 the border is 8×28, so the least size is 208×228.
void TfrmCaseVis::FitSubWindow(QMdiSubWindow& ASub) {
    const QMargins frame = ASub.contentsMargins();
    const QSize border(frame.left() + frame.right(), frame.top() + frame.bottom());
    ASub.setMinimumSize(QSize(kLeastSide, kLeastSide) + border);
    ASub.resize(OpeningClientSize() + border);
}

// The paint box takes exactly the display size, which is what makes the scroll area scroll a large
// drawing.
void TfrmCaseVis::FitDrawing() {
    FCaseVis.ExecPinNameLengthTyped();
    const QPoint size = FCaseVis.GetDisplaySize(true);
    FPaintBox->setFixedSize(size.x(), size.y());
}

void TfrmCaseVis::FollowRecordChanges(const TKVRecordChanges& AChanges, const QObject*) {
    const bool onCase = FCaseVisualMode == cvmCase;
    const bool shown =
        std::any_of(AChanges.begin(), AChanges.end(), [&](const TKVRecordChange& AChange) {
            // In case mode only a change to that case, or to every case, matters; on an element
            // type any case change matters.
            if (AChange.ItemType == itCase)
                // On an element type the case is the type's, whose key the window does not keep.
                return !onCase || AChange.ActionType == iatChangeAll ||
                       (AChange.DBId == FCaseDBId && AChange.Id == FCaseId);
            if (onCase)
                return false;
            // A pin change matters only when it covers every pin; a change to one pin arrives as a
            // change to its element type, checked below.
            if (AChange.ItemType == itPin)
                return AChange.ActionType == iatChangeAll;
            // The writers of pins tell of their element type.
            return AChange.ItemType == itElementType &&
                   (AChange.ActionType == iatChangeAll ||
                    (AChange.DBId == FElementTypeDBId && AChange.Id == FElementTypeId));
        });
    // Changes that do not touch the drawing leave the window as it is.
    if (!shown)
        return;
    // A failed reload means the record can no longer be read, so the window closes instead of
    // showing stale data.
    if (!LoadData()) {
        CloseOnRecordDeleted();
        return;
    }
    FitDrawing();
    FPaintBox->update();
}

void TfrmCaseVis::ReadCase(TIBQuery& AQuery, const QString& ACaseName,
                           const QString& AElementTypeName) {
    FCaseVis.SetNamesInfo(ACaseName, AElementTypeName);
    // A null visual type or parameter is read as 0.
    const TIBField& type = AQuery.FieldByName("V_CV_PTTTYPE");
    const TIBField& params = AQuery.FieldByName("V_CV_PTTPRM");
    FCaseVis.SetVisualParam(
        TCaseVis::IndexToPttVisualType(type.IsNull() ? 0 : static_cast<int>(type.AsInt64())),
        params.IsNull() ? 0u : static_cast<quint32>(params.AsInt64()));
}

// Fails at once without a connection or with both ids 0; found is set only when the main row
// exists, and the pins are cleared first so that a reload does not add them twice.
bool TfrmCaseVis::LoadData() {
    if (!dmMain || !dmMain->DBConnected() || (FCaseId == 0 && FElementTypeId == 0))
        return false;
    bool found = false;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    dmMain->ExecuteInTransaction([&] {
        FCaseVis.ClearPins();
        if (FCaseVisualMode == cvmCase) {
            query.SetSQL(QStringLiteral("SELECT FIRST 1 SKIP 0 S_TYPENAME, V_CV_PTTTYPE, "
                                        "V_CV_PTTPRM FROM T_CASE WHERE DBID = :VAR_DBID AND ID = "
                                        ":VAR_ID;"));
            query.ParamByName(QStringLiteral("VAR_DBID")).SetAsKey(FCaseDBId);
            query.ParamByName(QStringLiteral("VAR_ID")).SetAsKey(FCaseId);
            query.Open();
            if (!query.Eof()) {
                ReadCase(query, query.FieldByName("S_TYPENAME").AsString(), QString());
                found = true;
            }
            query.Close();
            return;
        }
        // The left join keeps a type that has no case, whose case fields then come back null and
        // are read as 0 by ReadCase.
        query.SetSQL(QStringLiteral(
            "SELECT FIRST 1 SKIP 0 TET.S_TYPENAME, TC.S_TYPENAME AS CASETYPENAME, "
            "TC.V_CV_PTTTYPE, TC.V_CV_PTTPRM FROM T_ELEMENT_TYPE TET LEFT JOIN T_CASE TC ON "
            "TET.CASEDBID = TC.DBID AND TET.CASEID = TC.ID WHERE TET.DBID = :VAR_DBID AND "
            "TET.ID = :VAR_ID;"));
        query.ParamByName(QStringLiteral("VAR_DBID")).SetAsKey(FElementTypeDBId);
        query.ParamByName(QStringLiteral("VAR_ID")).SetAsKey(FElementTypeId);
        query.Open();
        if (!query.Eof()) {
            ReadCase(query, query.FieldByName("CASETYPENAME").AsString(),
                     query.FieldByName("S_TYPENAME").AsString());
            found = true;
        }
        query.Close();
        // Every pin of the type, in the order the database returns them; each description is cut
        // to KVDescriptionLength.
        query.SetSQL(QStringLiteral("SELECT V_NUM, S_NAME, S_DESCRIPTION, V_ASSIGN FROM T_PIN "
                                    "WHERE ELEMENTTYPEDBID = :VAR_DBID AND ELEMENTTYPEID = "
                                    ":VAR_ID;"));
        query.ParamByName(QStringLiteral("VAR_DBID")).SetAsKey(FElementTypeDBId);
        query.ParamByName(QStringLiteral("VAR_ID")).SetAsKey(FElementTypeId);
        query.Open();
        while (!query.Eof()) {
            const TIBField& assign = query.FieldByName("V_ASSIGN");
            FCaseVis.AddPin(
                static_cast<quint16>(query.FieldByName("V_NUM").AsInt64()),
                query.FieldByName("S_NAME").AsString(),
                KVCutText(query.FieldByName("S_DESCRIPTION").AsString(), KVDescriptionLength),
                TCaseVis::IndexToPinType(assign.IsNull() ? 0 : static_cast<int>(assign.AsInt64())));
            query.Next();
        }
        query.Close();
    });
    // The title is the case name in case mode, or "type (case)" on an element type: type K1 in
    // case DIP8 gives "K1 (DIP8)". It is set even when nothing was found.
    FCardName = FCaseVis.ElementTypeName().isEmpty()
                    ? FCaseVis.CaseName()
                    : FCaseVis.ElementTypeName() + QStringLiteral(" (") + FCaseVis.CaseName() +
                          QStringLiteral(")");
    setWindowTitle(FCardName);
    return found;
}

// The result of the last draw enables or disables saving, so the image can be saved only when it
// was drawn.
void TfrmCaseVis::DrawPicture() {
    FDrawCaseResult = FCaseVis.DrawCase(FBmp);
    FpmiSaveImage->setEnabled(FDrawCaseResult);
}

// Returns false when nothing was drawn, the dialog was cancelled, the target was not confirmed or
// the write failed; a name without a suffix gets ".jpg", so "pins" becomes "pins.jpg".
bool TfrmCaseVis::SaveImageToFile() {
    QString fileName;
    if (!FDrawCaseResult || !KVSaveFileDialog(this, tr("Сохранить изображение"),
                                              tr("JPEG (*.jpeg *.jpg)"), QString(), fileName))
        return false;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".jpg");
    if (!KVConfirmSaveTarget(fileName))
        return false;
    // The picture is made in memory and written through a temporary file, so that a failure
    // leaves a file of that name as it was.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    QString error;
    // An encoding error comes from the writer and a file error from WriteFileSafely; either one is
    // shown in the same message.
    if (!writer.write(FBmp)) {
        error = writer.errorString();
    } else {
        try {
            WriteFileSafely(fileName, jpeg);
        } catch (const EFileWriteError& e) {
            error = e.Details();
        }
    }
    if (!error.isEmpty()) {
        ShowMessageDlg(tr("Не удалось записать файл %1: %2").arg(fileName, error), mdkError, mdbOK);
        return false;
    }
    return true;
}

// The window closes with its record: the case in case mode, the element type otherwise.
bool TfrmCaseVis::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    if (FCaseVisualMode == cvmCase)
        return AItemType == itCase && ADBId == FCaseDBId && AId == FCaseId;
    return AItemType == itElementType && ADBId == FElementTypeDBId && AId == FElementTypeId;
}

// The same menu opens on a right click anywhere in the window.
void TfrmCaseVis::contextMenuEvent(QContextMenuEvent* AEvent) {
    FPopupMenu->popup(AEvent->globalPos());
}

namespace {

// Returns nullptr without the main window or when Init fails, in which case the unique_ptr deletes
// the window unshown.
TfrmCaseVis* OpenCaseVisual(quint32 ACaseDBId, quint32 ACaseId, quint32 AElementTypeDBId,
                            quint32 AElementTypeId, TKVCaseVisualMode AMode) {
    if (!frmMain)
        return nullptr;
    auto window = std::make_unique<TfrmCaseVis>();
    window->setWindowIcon(ResourceIcon(kIcon));
    if (!window->Init(ACaseDBId, ACaseId, AElementTypeDBId, AElementTypeId, AMode))
        return nullptr;
    TfrmCaseVis* placed = window.release(); // the workspace owns it from here
    placed->ShowMDIChild();
    return placed;
}

// Brings the matching drawing windows to the front; false when none is open.
bool BringToFront(const std::function<bool(const TfrmCaseVis&)>& AMatches) {
    // Without the main window this is false, so the callers go on to open, and OpenCaseVisual then
    // returns nullptr.
    return frmMain && frmMain->BringToFrontMDIChildren<TfrmCaseVis>(AMatches);
}

} // namespace

// The keys that the mode does not use are passed as 0.
TfrmCaseVis* OpenCaseVisualOnCase(quint32 ACaseDBId, quint32 ACaseId) {
    return OpenCaseVisual(ACaseDBId, ACaseId, 0, 0, cvmCase);
}

TfrmCaseVis* OpenCaseVisualOnElementType(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    return OpenCaseVisual(0, 0, AElementTypeDBId, AElementTypeId, cvmElementType);
}

// An open window of this case in case mode is reused; only when none is open is a new one opened.
void ShowCaseVisualOfCase(quint32 ACaseDBId, quint32 ACaseId) {
    if (!BringToFront([&](const TfrmCaseVis& AWindow) {
            return AWindow.CaseVisualMode() == cvmCase && AWindow.CaseDBId() == ACaseDBId &&
                   AWindow.CaseId() == ACaseId;
        }))
        OpenCaseVisualOnCase(ACaseDBId, ACaseId);
}

// Matches only windows in element-type mode, so a window on the type's case record is not reused.
void ShowCaseVisualOfElementType(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    if (!BringToFront([&](const TfrmCaseVis& AWindow) {
            return AWindow.CaseVisualMode() == cvmElementType &&
                   AWindow.ElementTypeDBId() == AElementTypeDBId &&
                   AWindow.ElementTypeId() == AElementTypeId;
        }))
        OpenCaseVisualOnElementType(AElementTypeDBId, AElementTypeId);
}
