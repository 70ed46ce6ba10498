// The texts of a record kept in one block.

#include "core/KVTextBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every text of ABlock read both ways must equal AExpected; past the end reads empty.
void ExpectTexts(const TKVTextBlock& ABlock, const std::vector<QString>& AExpected) {
    for (int i = 0; i < int(AExpected.size()); ++i) {
        EXPECT_EQ(ABlock.Text(i), AExpected[size_t(i)]) << i;
        EXPECT_EQ(ABlock.Size(i), AExpected[size_t(i)].size()) << i;
        EXPECT_EQ(ABlock.UseText(i, [](const QString& AText) { return AText; }),
                  AExpected[size_t(i)])
            << i;
    }
    EXPECT_TRUE(ABlock.Text(int(AExpected.size())).isEmpty());
    EXPECT_TRUE(ABlock.Text(-1).isEmpty());
}

} // namespace

TEST(KVTextBlock, TextsComeBackAsStored) {
    const QString longCyrillic = QString(300, u'ж');           // past the stack buffer
    const QString longWide = QString(40000, u'Ω');             // no Windows-1251 byte
    const QString huge = QString(70000, u'я');                 // ends past 16 bits
    const QString pair = QString::fromUtf8("\xF0\x9F\x94\x8C"); // a surrogate pair
    const std::vector<std::vector<QString>> cases = {
        {"ед1", "u7", "Единица измерения №1", "Производная единица, группа 3"},
        {"", "b", "", ""}, // empty texts around one
        {"a", QString(QChar(0)) + "b", "ё"},
        {"Ω-метр", "ом"},  // one character without a byte turns the whole block
        {"x" + pair, "y"}, // outside the basic plane
        {longCyrillic, "k"},
        {longWide, longWide, "z"},
        {huge, "конец"},
        {"a" + huge, pair + huge, ""},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        std::vector<QStringView> views(cases[c].begin(), cases[c].end());
        TKVTextBlock block;
        block.Assign(std::span<const QStringView>(views));
        EXPECT_EQ(block.Count(), int(views.size()));
        ExpectTexts(block, cases[c]);

        // A copy is independent of its source.
        TKVTextBlock copy(block);
        block.Set(0, u"другой", int(views.size()));
        ExpectTexts(copy, cases[c]);
        std::vector<QString> changed = cases[c];
        changed[0] = "другой";
        ExpectTexts(block, changed);
        copy = block;
        ExpectTexts(copy, changed);
    }
}

TEST(KVTextBlock, EmptyTextsHoldNothing) {
    TKVTextBlock block;
    EXPECT_EQ(block.Count(), 0);
    ExpectTexts(block, {"", ""});
    block.Assign({u"a", u"b"});
    EXPECT_EQ(block.Count(), 2);
    block.Assign({u"", u""});
    EXPECT_EQ(block.Count(), 0);
    ExpectTexts(block, {"", ""});
    TKVTextBlock copy(block);
    EXPECT_EQ(copy.Count(), 0);
}

TEST(KVTextBlock, SetKeepsTheOtherTexts) {
    TKVTextBlock block;
    block.Set(2, u"третий", 3); // on an empty block
    ExpectTexts(block, {"", "", "третий"});
    block.Set(0, u"Ω", 3); // to UTF-16 ...
    ExpectTexts(block, {"Ω", "", "третий"});
    block.Set(0, u"первый", 3); // ... and back
    ExpectTexts(block, {"первый", "", "третий"});
    block.Set(2, u"", 3);
    ExpectTexts(block, {"первый", "", ""});
}
