#include "shell/KVFileDialog.h"

#include "platform/sys/UserFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace {

TKVFileDialogResponder gResponder;

// The columns of the file list: the size of a file and the time it was last changed.
constexpr int kSizeColumn = 1;
constexpr int kModifiedColumn = 3;

// The file list of Qt's file dialog with the size of a file and the time it was last changed
// written in the program's locale.
class TFileListModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& AIndex, int ARole) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && ARole == Qt::DisplayRole) {
            const QModelIndex file = mapToSource(AIndex);
            if (AIndex.column() == kModifiedColumn)
                return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
            if (AIndex.column() == kSizeColumn && !files->isDir(file))
                return QLocale().formattedDataSize(files->size(file));
        }
        return QIdentityProxyModel::data(AIndex, ARole);
    }
};

// The texts that the size and date columns of the file list may show at their widest: a size of
// each unit at 1023.99 of it, a time before noon and after it; each digit replaced by the widest
// digit of AMetrics's font.
QStringList WidestTexts(int AColumn, const QFontMetrics& AMetrics) {
    QStringList texts;
    if (AColumn == kSizeColumn) {
        texts << QLocale().formattedDataSize(1023);
        for (qint64 unit = 1024; unit <= qint64(1) << 50; unit *= 1024)
            texts << QLocale().formattedDataSize(unit * 1024 - unit / 128);
    } else {
        for (const QTime time : {QTime(8, 48), QTime(20, 48)})
            texts << QLocale().toString(QDateTime(QDate(2000, 12, 28), time), QLocale::ShortFormat);
    }
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (AMetrics.horizontalAdvance(QLatin1Char(digit)) > AMetrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    for (QString& text : texts)
        for (QChar& c : text)
            if (c.isDigit())
                c = widest;
    return texts;
}

// Widens the dialog when it first shows, as far as its screen allows, until its file list shows
// every column without a scroll bar: the columns above outgrow the list at the dialog's first
// width.
class TShowEveryColumn : public QObject {
public:
    TShowEveryColumn(QFileDialog* ADialog, QTreeView* AView) : QObject(ADialog), FView(AView) {
        ADialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() != QEvent::Show)
            return false;
        auto* dialog = static_cast<QWidget*>(AWatched);
        dialog->removeEventFilter(this);
        // The list's width with a vertical scroll bar, which it takes once it holds more files
        // than it shows.
        const int needed = FView->header()->length() + 2 * FView->frameWidth() +
                           FView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FView);
        const int missing = needed - FView->width();
        if (missing > 0) {
            int width = dialog->width() + missing;
            if (const QScreen* screen = dialog->screen())
                width = std::min(width, screen->availableGeometry().width() -
                                            (dialog->frameGeometry().width() - dialog->width()));
            if (width > dialog->width())
                dialog->resize(width, dialog->height());
        }
        deleteLater();
        return false;
    }

private:
    QTreeView* FView;
};

bool RunFileDialog(const TKVFileDialogRequest& ARequest, QWidget* AParent, QString& AFileName,
                   int* AFilterIndex) {
    TKVFileDialogAnswer answer;
    if (gResponder) {
        // A copy: the responder may install another one while it answers.
        const TKVFileDialogResponder responder = gResponder;
        answer = responder(ARequest);
    } else {
        QFileDialog dialog(AParent, ARequest.Caption, ARequest.Folder);
        dialog.setAcceptMode(ARequest.Kind == fdkSave ? QFileDialog::AcceptSave
                                                      : QFileDialog::AcceptOpen);
        dialog.setFileMode(ARequest.Kind == fdkSave ? QFileDialog::AnyFile
                                                    : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        PrepareQtFileDialog(dialog);
        const QStringList filters = ARequest.Filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            if (ARequest.FilterIndex >= 0 && ARequest.FilterIndex < filters.size())
                dialog.selectNameFilter(filters.at(ARequest.FilterIndex));
        }
        if (!ARequest.FileName.isEmpty())
            dialog.selectFile(ARequest.FileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            answer.Accepted = true;
            answer.FileName = dialog.selectedFiles().constFirst();
            answer.FilterIndex =
                std::max<int>(0, int(filters.indexOf(dialog.selectedNameFilter())));
        }
    }
    if (!answer.Accepted || answer.FileName.isEmpty())
        return false;
    AFileName = answer.FileName;
    if (AFilterIndex != nullptr)
        *AFilterIndex = answer.FilterIndex;
    return true;
}

} // namespace

void PrepareQtFileDialog(QFileDialog& ADialog) {
    ADialog.setProxyModel(new TFileListModel(&ADialog));
    // Qt sizes these columns for short English sizes and dates, which ours outgrow: the columns
    // take the width of their widest text and of their titles, so that none is cut short.
    auto* view = ADialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr)
        return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics = view->fontMetrics();
    // The style draws a cell's text within a margin on either side.
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (const int column : {kSizeColumn, kModifiedColumn}) {
        int width = std::max(header->sectionSize(column), header->sectionSizeHint(column));
        for (const QString& text : WidestTexts(column, metrics))
            width = std::max(width, metrics.horizontalAdvance(text) + margins);
        header->resizeSection(column, width);
    }
    new TShowEveryColumn(&ADialog, view);
}

namespace {

bool FileDialog(TKVFileDialogKind AKind, QWidget* AParent, const QString& ACaption,
                const QString& AFilter, const QString& AFolder, QString& AFileName,
                int* AFilterIndex) {
    TKVFileDialogRequest request;
    request.Kind = AKind;
    request.Caption = ACaption;
    request.Filter = AFilter;
    request.FilterIndex = AFilterIndex != nullptr ? *AFilterIndex : 0;
    request.Folder = AFolder;
    request.FileName = AFileName;
    return RunFileDialog(request, AParent, AFileName, AFilterIndex);
}

} // namespace

TKVFileDialogResponder SetFileDialogResponder(TKVFileDialogResponder AResponder) {
    return std::exchange(gResponder, std::move(AResponder));
}

bool KVOpenFileDialog(QWidget* AParent, const QString& ACaption, const QString& AFilter,
                      const QString& AFolder, QString& AFileName, int* AFilterIndex) {
    return FileDialog(fdkOpen, AParent, ACaption, AFilter, AFolder, AFileName, AFilterIndex);
}

QString KVOpenDataBaseFileDialog(QWidget* AParent, const QString& ACurrent) {
    const QString current = ACurrent.trimmed();
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).path();
    QString file;
    if (!KVOpenFileDialog(AParent,
                          QCoreApplication::translate("KVFileDialog", "Открыть базу данных"),
                          QStringLiteral("Korvant DataBase (*.fdb)"), folder, file))
        return QString();
    return file;
}

bool KVSaveFileDialog(QWidget* AParent, const QString& ACaption, const QString& AFilter,
                      const QString& AFolder, QString& AFileName, int* AFilterIndex) {
    return FileDialog(fdkSave, AParent, ACaption, AFilter, AFolder, AFileName, AFilterIndex);
}

bool KVConfirmSaveTarget(const QString& AFileName, const QString& AReplaceQuestion,
                         TMessageDlgKind AKind) {
    const QString refusal = FileTargetRefusal(AFileName);
    if (!refusal.isEmpty()) {
        ShowMessageDlg(refusal, mdkError, mdbOK, 0);
        return false;
    }
    return AReplaceQuestion.isEmpty() || !QFileInfo::exists(AFileName) ||
           ShowMessageDlg(AReplaceQuestion, AKind, mdbYes | mdbNo, 0) == mrYes;
}
