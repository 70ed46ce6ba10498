/*
 * Shows a stored picture in a fixed-size label and lets the user replace it from a file or clear
 * it. FImage holds the stored bytes, and every change to it goes through ShowImage, which decodes
 * them for display. LoadFile and Clear emit ImageChanged only when the bytes really changed.
 * Loading runs from the pop-up action, from Ctrl+O while the box has the focus, or from a left
 * double-click, and a plain Delete clears; SetReadOnly blocks both and disables the action.
 */
#include "views/KVPictureBox.h"

#include "core/KVPicture.h"
#include "platform/sys/RegularFile.h"
#include "shell/KVFileDialog.h"
#include "shell/KVWidgets.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <optional>

namespace {

// The image of the pop-up item that loads a picture.
constexpr int kOpenImageImage = 36;

} // namespace

TKVPictureBox::TKVPictureBox(const QString& AName, const QSize& ABoxSize, QWidget* AParent)
    : QLabel(AParent) {
    setObjectName(AName + QStringLiteral("_Image"));
    setFixedSize(ABoxSize);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    // Strong focus lets the box take the keyboard focus, which both the Delete key and the
    // widget-scoped Ctrl+O shortcut need.
    setFocusPolicy(Qt::StrongFocus);

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(AName + QStringLiteral("Image_PopupMenu"));
    FpmiOpenImage =
        FPopupMenu->addAction(MainToolIcon(kOpenImageImage), tr("&Загрузить изображение"));
    FpmiOpenImage->setObjectName(QStringLiteral("pmiOpenImage"));
    FpmiOpenImage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // With the widget context, Ctrl+O fires only while the box itself has the focus. The addAction
    // below is what makes the shortcut work at all, because a shortcut only fires for an action
    // added to a widget.
    FpmiOpenImage->setShortcutContext(Qt::WidgetShortcut);
    addAction(FpmiOpenImage);
    connect(FpmiOpenImage, &QAction::triggered, this, &TKVPictureBox::LoadFromFile);
    // The menu pops up at the clicked point, mapped from the box's coordinates to the screen.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { FPopupMenu->popup(mapToGlobal(APos)); });
    // FImage is still empty here, so the box starts with the no-picture text.
    ShowImage();
}

void TKVPictureBox::SetImage(const QByteArray& AImage) {
    FImage = AImage;
    ShowImage();
}

void TKVPictureBox::SetReadOnly(bool AValue) {
    FReadOnly = AValue;
    FpmiOpenImage->setEnabled(!AValue);
}

// QLabel's setText and setPixmap each replace the other's content, so switching between text and
// picture needs no explicit clearing.
void TKVPictureBox::ShowImage() {
    if (FImage.isEmpty()) {
        setText(tr("Нет изображения"));
        return;
    }
    const QImage image = DecodePicture(FImage);
    if (image.isNull())
        // The stored bytes stay as they are; only the box cannot show them.
        setText(tr("Изображение не читается"));
    else
        setPixmap(QPixmap::fromImage(image));
}

// Returns false when the box is read-only or the dialog is cancelled; otherwise it returns
// LoadFile's result.
bool TKVPictureBox::LoadFromFile() {
    if (FReadOnly)
        return false;
    QString fileName;
    if (!KVOpenFileDialog(this, tr("Открыть изображение"), tr("JPEG (*.jpeg *.jpg)"), QString(),
                          fileName))
        return false;
    return LoadFile(fileName);
}

// Each failure shows an error naming only the file's base name and returns false, and FImage stays
// as it was. A read error carries its details; a missing result gets the plain message.
bool TKVPictureBox::LoadFile(const QString& AFileName) {
    if (FReadOnly)
        return false;
    // Only a regular file is read: a named pipe or a device chosen in its place is refused
    // before it is opened.
    std::optional<QByteArray> data;
    try {
        data = ReadRegularFile(AFileName);
    } catch (const EFileReadError& e) {
        ShowMessageDlg(tr("Не удалось прочитать файл «%1»: %2.")
                           .arg(QFileInfo(AFileName).fileName(), e.Details()),
                       mdkError, mdbOK);
        return false;
    }
    if (!data) {
        ShowMessageDlg(tr("Не удалось прочитать файл «%1».").arg(QFileInfo(AFileName).fileName()),
                       mdkError, mdbOK);
        return false;
    }
    // An empty result from PictureToStore is taken as "not a JPEG", even when the file itself was
    // read.
    const QByteArray stored = PictureToStore(*data);
    if (stored.isEmpty()) {
        ShowMessageDlg(
            tr("Файл «%1» не является изображением JPEG.").arg(QFileInfo(AFileName).fileName()),
            mdkError, mdbOK);
        return false;
    }
    FImage = stored;
    ShowImage();
    emit ImageChanged();
    return true;
}

// Returns false on a read-only box or an already empty one, so ImageChanged fires only when a
// picture really goes away.
bool TKVPictureBox::Clear() {
    if (FReadOnly || FImage.isEmpty())
        return false;
    FImage.clear();
    ShowImage();
    emit ImageChanged();
    return true;
}

void TKVPictureBox::mouseDoubleClickEvent(QMouseEvent* AEvent) {
    // Only the left button loads; other double-clicks go on to QLabel.
    if (AEvent->button() == Qt::LeftButton) {
        LoadFromFile();
        return;
    }
    QLabel::mouseDoubleClickEvent(AEvent);
}

void TKVPictureBox::keyPressEvent(QKeyEvent* AEvent) {
    // Only Delete with no modifiers clears; Shift+Delete and other combinations go on to QLabel.
    if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier) {
        Clear();
        return;
    }
    QLabel::keyPressEvent(AEvent);
}
