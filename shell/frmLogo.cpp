#include "shell/frmLogo.h"

#include "resources/KVResources.h"
#include "shell/VersionInfo.h"
#include "shell/uMessage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kLogoTimerIntervalMs = 1000;

} // namespace

TfrmLogo::TfrmLogo(QWidget* AParent) : QDialog(AParent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmLogo"));
    // The window size matches the picture label's 400 by 250 geometry, so the image covers the
    // whole window.
    setFixedSize(400, 250);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Logo_Image"));
    image->setGeometry(0, 0, 400, 250);
    image->setPixmap(ResourcePicture(QStringLiteral("logo")));

    const TVersionInfo& version = AppVersionInfo();
    // The text is filled from the version record in order: major, minor, build, description. For
    // example, 2, 1 and 7 give "Версия 2.1.7" followed by the description.
    auto* versionInfo = new QLabel(tr("Версия %1.%2.%3 %4")
                                       .arg(version.viMajorVersion)
                                       .arg(version.viMinorVersion)
                                       .arg(version.viBuildVersion)
                                       .arg(version.viBuildDescription),
                                   this);
    versionInfo->setObjectName(QStringLiteral("VersionInfo_Label"));
    QPalette grey = versionInfo->palette();
    grey.setColor(QPalette::WindowText, QColor(100, 100, 100));
    versionInfo->setPalette(grey);
    versionInfo->move(229, 120);
    versionInfo->adjustSize();

    auto* copyright = new QLabel(version.viCopyright, this);
    copyright->setObjectName(QStringLiteral("Copyright_Label"));
    copyright->move(35, 224);
    copyright->adjustSize();

    FLogoTimer = new QTimer(this);
    FLogoTimer->setObjectName(QStringLiteral("LogoTimer"));
    FLogoTimer->setInterval(kLogoTimerIntervalMs);
    connect(FLogoTimer, &QTimer::timeout, this, &TfrmLogo::LogoTimerTimer);

    // Places the dialog's centre on the centre of the primary screen. With no screen it keeps the
    // default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmLogo::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    // The count restarts on every show, so a window shown again waits the full three ticks.
    FTimerCounter = 0;
    FLogoTimer->start();
}

void TfrmLogo::LogoTimerTimer() {
    // The post-increment compares the value before the tick. Ticks one and two see 0 and 1 and
    // return. Tick three sees 2 and closes the window, about three seconds after the show.
    if (FTimerCounter++ > 1) {
        FLogoTimer->stop();
        done(mrCancel);
    }
}

int ShowLogoDlg(const QString& ALogoText) {
    Q_UNUSED(ALogoText);
    TfrmLogo dlg;
    return dlg.exec();
}
