// The columns of a list share its width by their captions and texts: on a real list view, with
// room for every text and the widths given, with room for the texts only, with too little room
// and with a last column that takes the rest, no column cuts its texts while another has room
// to spare, none is narrower than its caption, and the list needs no sideways scrolling.

#include "shell/KVWidgets.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct TCase {
    const char* Name;
    std::vector<int> GivenWidths; // the widths the list gives its columns
    std::vector<int> TextChars;   // the longest text of each column, in characters
    int Width;                    // the list's width
    bool Stretch = false;         // the last column takes the rest of the list
};

} // namespace

TEST(ColumnWidthsTest, ColumnsShareTheListsWidthByTheirTexts) {
    const TCase cases[] = {
        {"room for every text and every given width", {100, 100, 100}, {5, 20, 3}, 900},
        {"a long text takes the room a wide column of short texts spares",
         {60, 300, 80},
         {45, 2, 2},
         700},
        {"too little room: the widest narrow alike, none below its caption",
         {80, 80, 80, 80},
         {60, 50, 8, 70},
         500},
        {"far too little room: every column at its caption", {80, 80, 80}, {60, 60, 60}, 120},
        {"a text longer than a column grows for takes the room left", {100, 100}, {110, 3}, 1200},
        {"a last column that takes the rest", {100, 100, 100}, {40, 5, 30}, 500, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int count = static_cast<int>(c.GivenWidths.size());
        QStandardItemModel model(0, count);
        QStringList captions;
        for (int i = 0; i < count; ++i)
            captions << QStringLiteral("Колонка %1").arg(i + 1);
        model.setHorizontalHeaderLabels(captions);
        for (const int row : {0, 1}) {
            QList<QStandardItem*> items;
            for (int i = 0; i < count; ++i)
                items << new QStandardItem(
                    QString(row == 0 ? c.TextChars[static_cast<size_t>(i)] : 1, QChar(u'ш')));
            model.appendRow(items);
        }
        QTreeView view;
        view.setRootIsDecorated(false);
        view.setModel(&model);
        QHeaderView* header = view.header();
        header->setStretchLastSection(c.Stretch);
        for (int i = 0; i < count; ++i)
            header->resizeSection(i, c.GivenWidths[static_cast<size_t>(i)]);
        FitHeaderSections(header);
        std::vector<int> given;
        for (int i = 0; i < count; ++i)
            given.push_back(header->sectionSize(i));
        view.resize(c.Width, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

        QList<int> all;
        for (int i = 0; i < count; ++i)
            all << i;
        const QMap<int, int> needs = FitColumnsToContent(&view, all);
        FitColumnsToWidth(&view, needs);
        // A last column that takes the rest is laid out when the events run.
        QCoreApplication::processEvents();

        const int room = c.Width - 2 * view.frameWidth() -
                         view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
        int captionSum = 0;
        int needSum = 0;
        int roomyNeedSum = 0; // every column as wide as it was given or needs
        bool cut = false;
        bool spare = false;
        std::vector<int> cutWidths;
        for (int i = 0; i < count; ++i) {
            const int width = header->sectionSize(i);
            const int need = needs.value(i);
            const int caption = header->sectionSizeHint(i);
            // The measure of the texts: caption and texts of the column.
            EXPECT_EQ(need, std::max(caption, ColumnTextsWidth(&view, i))) << i;
            EXPECT_GE(width, caption) << i;
            captionSum += caption;
            needSum += need;
            roomyNeedSum += std::max(need, given[static_cast<size_t>(i)]);
            const bool stretched = c.Stretch && i == count - 1;
            if (width < need) {
                cut = true;
                if (width > caption && !stretched)
                    cutWidths.push_back(width);
            } else if (width > need && !stretched) {
                spare = true;
            }
        }
        EXPECT_FALSE(cut && spare) << "a column cuts its texts beside one with room to spare";
        // The cut columns narrowed alike (to a pixel).
        if (!cutWidths.empty()) {
            EXPECT_LE(*std::max_element(cutWidths.begin(), cutWidths.end()) -
                          *std::min_element(cutWidths.begin(), cutWidths.end()),
                      1);
        }
        if (c.Stretch) {
            // The first columns take what they need; the last one the rest.
            EXPECT_FALSE(cut && needSum <= room);
            EXPECT_EQ(header->length(), view.viewport()->width());
            continue;
        }
        if (captionSum <= room) {
            EXPECT_LE(ColumnsViewWidth(&view), c.Width) << "sideways scrolling";
        }
        // No room is left over while a column is cut.
        if (cut && captionSum <= room) {
            EXPECT_EQ(ColumnsViewWidth(&view), c.Width);
        }
        if (needSum <= room) {
            EXPECT_FALSE(cut) << "a text cut though the list has room for all";
        }
        // With room for all, every column keeps the width it was given where that is more.
        if (roomyNeedSum <= room) {
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(header->sectionSize(i),
                          std::max(needs.value(i), given[static_cast<size_t>(i)]))
                    << i;
        }
    }
}
