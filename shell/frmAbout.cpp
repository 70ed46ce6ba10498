/*
 * Builds the about box as a fixed picture with grey labels in a column at x 214, fills the labels
 * from the version record each time the box is shown, then grows the box wherever a text would
 * cross its edge. SetVersionInfo must come before the box is shown, because showEvent reads the
 * texts from FVersionInfo. ShowAboutDlg keeps one box at a time through a guarded pointer to the
 * dialog on its stack. TKVLinkLabel turns the web address into a clickable link that opens through
 * ShellOpen.
 */
#include "shell/frmAbout.h"

#include "core/KVCommon.h"
#include "resources/KVResources.h"
#include "shell/KVDialog.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"

#include <QDate>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// The grey of the texts on the pictures.
const QColor kGrey(100, 100, 100);
// The least room between a text and the box's right edge.
constexpr int kTextMargin = 12;

// QPointer clears itself when the dialog is destroyed, so once exec returns and the stack dialog
// goes away, the next ShowAboutDlg opens a new box.
QPointer<TfrmAbout> gAboutDlg;

// QLabel draws its text in the WindowText role, so only that role is changed.
void SetTextColor(QWidget* AWidget, const QColor& AColor) {
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::WindowText, AColor);
    AWidget->setPalette(palette);
}

// Boldness is set as well as the size, so a call without ABold also clears bold.
void SetPointSize(QWidget* AWidget, int APointSize, bool ABold = false) {
    QFont font = AWidget->font();
    font.setPointSize(APointSize);
    font.setBold(ABold);
    AWidget->setFont(font);
}

} // namespace

// ------------------------------------------------------------------------------- link label

TKVLinkLabel::TKVLinkLabel(const QString& AText, QWidget* AParent) : QLabel(AText, AParent) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    // The highlight colour is read once here, from the active group, and then kept as the text
    // colour.
    SetTextColor(this, palette().color(QPalette::Active, QPalette::Highlight));
    setCursor(Qt::PointingHandCursor);
}

// The click fires only on a left-button release inside the label while it is enabled, so pressing
// and dragging off the label before letting go gives no click.
void TKVLinkLabel::mouseReleaseEvent(QMouseEvent* AEvent) {
    QLabel::mouseReleaseEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton && isEnabled() && rect().contains(AEvent->pos()))
        emit Clicked();
}

// -------------------------------------------------------------------------------- about box

TfrmAbout::TfrmAbout(QWidget* AParent) : QDialog(AParent), FVersionInfo(AppVersionInfo()) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("О программе"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // This is the size of the picture; FormShow may enlarge it to fit the texts.
    setFixedSize(450, 200);

    FAboutBGImage = new QLabel(this);
    FAboutBGImage->setObjectName(QStringLiteral("AboutBGImage"));
    FAboutBGImage->setGeometry(0, 0, 450, 200);
    FAboutBGImage->setPixmap(ResourcePicture(QStringLiteral("about")));
    // Where the box grows beyond the picture, the picture's white continues.
    FAboutBGImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without auto-fill the white Window colour would not be painted outside the pixmap.
    FAboutBGImage->setAutoFillBackground(true);
    QPalette background = FAboutBGImage->palette();
    background.setColor(QPalette::Window, Qt::white);
    FAboutBGImage->setPalette(background);

    // Each label is placed with its top at ATop; its size is set later by adjustSize in FormShow.
    const auto label = [this](const char* AName, int ATop) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(AName));
        l->move(214, ATop);
        SetTextColor(l, kGrey);
        return l;
    };
    FAboutProjectVersionLabel = label("AboutProjectVersionLabel", 21);
    SetPointSize(FAboutProjectVersionLabel, 10, true);
    FAboutProjectBuildNumLabel = label("AboutProjectBuildNumLabel", 40);
    FAboutProjectDebugLabel = label("AboutProjectDebugLabel", 59);
    // The debug label stays hidden unless the build is a debug one, and hidden labels are left out
    // of the size check.
    FAboutProjectDebugLabel->hide();
    FAboutDBVersionLabel = label("AboutDBVersionLabel", 80);

    auto* versionHelp = new QPushButton(tr("О версиях"), this);
    versionHelp->setObjectName(QStringLiteral("VersionHelp_Btn"));
    // The button is at least 67 × 22, or larger if its text needs more.
    versionHelp->setGeometry(214, 99, std::max(67, versionHelp->sizeHint().width()),
                             std::max(22, versionHelp->sizeHint().height()));
    versionHelp->setFlat(true);
    // No focus and no auto-default, so the flat button never becomes the button that Enter
    // presses.
    versionHelp->setFocusPolicy(Qt::NoFocus);
    versionHelp->setAutoDefault(false);
    connect(versionHelp, &QPushButton::clicked, this, &TfrmAbout::VersionHelp_BtnClick);

    FAboutUrlLabel = new TKVLinkLabel(QString(), this);
    FAboutUrlLabel->setObjectName(QStringLiteral("AboutUrlLabel"));
    FAboutUrlLabel->move(214, 144);
    FAboutUrlLabel->setToolTip(tr("Посетить сайт"));
    SetPointSize(FAboutUrlLabel, 10);
    connect(FAboutUrlLabel, &TKVLinkLabel::Clicked, this, &TfrmAbout::AboutUrlLabelClick);

    FAboutCopyrightLabel = label("AboutCopyrightLabel", 179);
    SetTextColor(FAboutCopyrightLabel, palette().color(QPalette::WindowText));
}

QString TfrmAbout::BuildStamp() {
    // The compiler's date, "Mmm dd yyyy", as yyyyMMdd.
    const QDate date = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(),
                                           QStringLiteral("MMM d yyyy"));
    // If the compiler date does not parse, the label shows "Сборка #" with nothing after it.
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

void TfrmAbout::FormShow() {
    FAboutProjectVersionLabel->setText(tr("Версия %1.%2.%3 %4")
                                           .arg(FVersionInfo.viMajorVersion)
                                           .arg(FVersionInfo.viMinorVersion)
                                           .arg(FVersionInfo.viBuildVersion)
                                           .arg(FVersionInfo.viBuildDescription));
    FAboutProjectBuildNumLabel->setText(tr("Сборка #") + BuildStamp());
    if (FVersionInfo.viDebug) {
        FAboutProjectDebugLabel->setText(tr("Отладочная сборка!"));
        SetPointSize(FAboutProjectDebugLabel, font().pointSize(), true);
        SetTextColor(FAboutProjectDebugLabel, Qt::red);
    }
    FAboutProjectDebugLabel->setVisible(FVersionInfo.viDebug);
    FAboutDBVersionLabel->setText(tr("Поддерживаемая версия БД %1.%2.%3")
                                      .arg(SupportedDBMajorVersion)
                                      .arg(SupportedDBMinorVersion)
                                      .arg(SupportedDBBuildVersion));
    FAboutUrlLabel->setText(FVersionInfo.viUrl);
    FAboutCopyrightLabel->setText(FVersionInfo.viCopyright);
    // Each label is resized to its text first, so the geometry measured below matches what is
    // drawn.
    for (QLabel* l :
         {FAboutProjectVersionLabel, FAboutProjectBuildNumLabel, FAboutProjectDebugLabel,
          FAboutDBVersionLabel, static_cast<QLabel*>(FAboutUrlLabel), FAboutCopyrightLabel})
        l->adjustSize();
    // 450 × 200, or larger where a text at the fonts in use reaches past the edge.
    QSize size(450, 200);
    // For example, a 240-pixel text at x 214 ends at right() 453, so the width becomes 453 + 1 +
    // 12 = 466. The picture is skipped because it is resized to the result; counting it would keep
    // the previous size.
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != FAboutBGImage && !w->isHidden())
            size = size.expandedTo(QSize(w->geometry().right() + 1 + kTextMargin,
                                         w->geometry().bottom() + 1 + kTextMargin / 2));
    setFixedSize(size);
    // The picture label covers the whole box, and its white fill shows where the box is larger
    // than the pixmap.
    FAboutBGImage->setGeometry(rect());
}

void TfrmAbout::showEvent(QShowEvent* AEvent) {
    // FormShow runs before the base handler, so texts and size are set before the window appears,
    // and again on each show.
    FormShow();
    QDialog::showEvent(AEvent);
}

void TfrmAbout::reject() {
    // Closing gives mrCancel rather than QDialog::Rejected.
    done(mrCancel);
}

void TfrmAbout::VersionHelp_BtnClick() {
    ShowHelpTopic(QStringLiteral("Version"));
}

void TfrmAbout::AboutUrlLabelClick() {
    ShellOpen(FVersionInfo.viUrl);
}

int ShowAboutDlg(const TVersionInfo& AVersionInfo) {
    // An open box is raised, and this call's AVersionInfo is not applied to it.
    if (gAboutDlg) {
        gAboutDlg->raise();
        gAboutDlg->activateWindow();
        return mrCancel;
    }
    // The dialog lives on this stack frame; gAboutDlg points to it only until the function
    // returns.
    TfrmAbout dlg(TKVDialog::OwnerWindow());
    gAboutDlg = &dlg;
    dlg.SetVersionInfo(AVersionInfo);
    return dlg.exec();
}

TfrmAbout* AboutDlg() {
    return gAboutDlg;
}
