/*
 * Builds a non-modal help window: a row of Contents, Back and Forward buttons above a
 * THelpTextBrowser, with the buttons tied to the browser's history. ShowTopic either loads a known
 * topic's URL or writes the missing-page HTML straight into the browser. The browser's
 * loadResource override gives the same missing-page HTML for links to absent pages. The caption
 * follows the shown document's title and is refreshed on every source change and after every
 * ShowTopic.
 */
#include "shell/frmHelp.h"

#include "platform/help/HelpPages.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// The base loader returns an empty variant when a resource cannot be loaded. For HTML requests,
// the base name of the path becomes the topic in the message, e.g. "qrc:/help/Foo.htm" gives
// "Foo".
QVariant THelpTextBrowser::loadResource(int AType, const QUrl& AName) {
    // The loaded data may arrive as bytes or as a string, so both forms are tested for emptiness.
    QVariant data = QTextBrowser::loadResource(AType, AName);
    if (AType == QTextDocument::HtmlResource && data.toByteArray().isEmpty() &&
        data.toString().isEmpty())
        return TfrmHelp::MissingPageHtml(QFileInfo(AName.path()).completeBaseName());
    return data;
}

TfrmHelp::TfrmHelp(QWidget* AParent) : QWidget(AParent, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, also while help is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* contents = new QToolButton(this);
    contents->setObjectName(QStringLiteral("Contents_Button"));
    contents->setText(tr("Содержание"));
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("Back_Button"));
    back->setText(tr("Назад"));
    // Back and Forward start disabled; the browser's backwardAvailable and forwardAvailable
    // signals enable them once there is history.
    back->setEnabled(false);
    auto* forward = new QToolButton(this);
    forward->setObjectName(QStringLiteral("Forward_Button"));
    forward->setText(tr("Вперёд"));
    forward->setEnabled(false);

    FBrowser = new THelpTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("Help_TextBrowser"));
    FBrowser->setOpenLinks(true);
    // Links that lead outside the help pages are not followed inside the window.
    FBrowser->setOpenExternalLinks(false);

    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(contents);
    tools->addWidget(back);
    tools->addWidget(forward);
    tools->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addWidget(FBrowser, 1);

    connect(contents, &QToolButton::clicked, this, [this] { ShowTopic(HelpContentsTopic); });
    connect(back, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    // sourceChanged also fires on link clicks and on back and forward, so the caption stays in
    // step with the browser's own navigation.
    connect(FBrowser, &QTextBrowser::sourceChanged, this, [this] { UpdateCaption(); });

    resize(720, 560);
    // With no primary screen the window keeps its default position. On a 1920x1040 available area
    // at the origin, (959,519) - (359,279) puts the window's corner at (600,240).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // No page is loaded yet, so the title is empty and the caption is "Справка".
    UpdateCaption();
}

// The topic is HTML-escaped, so a name containing < or & shows as text. The page links back to the
// contents at qrc:/help/index.htm.
QString TfrmHelp::MissingPageHtml(const QString& ATopic) {
    return tr("<html><head><meta charset=\"utf-8\"><title>Раздел не найден</title></head><body>"
              "<h2>Раздел справки не найден</h2>"
              "<p>Раздел справки «%1» отсутствует.</p>"
              "<p>Откройте <a href=\"qrc:/help/index.htm\">содержание справки</a> и выберите "
              "нужный раздел.</p></body></html>")
        .arg(ATopic.toHtmlEscaped());
}

void TfrmHelp::ShowTopic(const QString& ATopic) {
    // Runs before HelpTopicExists and HelpTopicUrl are consulted.
    InitHelpPages();
    if (HelpTopicExists(ATopic)) {
        FBrowser->setSource(HelpTopicUrl(ATopic));
    } else {
        FBrowser->setHtml(MissingPageHtml(ATopic));
    }
    // The setHtml branch does not go through setSource, so the caption is updated here explicitly.
    UpdateCaption();
}

QString TfrmHelp::CurrentTopic() const {
    const QUrl source = FBrowser->source();
    if (source.isEmpty())
        return QString();
    // The topic is the file's base name without its final suffix; a name that is not a known topic
    // yields empty.
    const QString topic = QFileInfo(source.path()).completeBaseName();
    return HelpTopicExists(topic) ? topic : QString();
}

void TfrmHelp::UpdateCaption() {
    // The title comes from the page's <title> element, so the missing-page message gives its own
    // title.
    const QString title = FBrowser->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Справка") : tr("Справка: %1").arg(title));
}
