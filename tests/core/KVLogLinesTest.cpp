// The lines of a long run's log, kept compactly.

#include "core/KVLogLines.h"

#include <gtest/gtest.h>

TEST(KVLogLines, EveryLineComesBackInOrderWhateverItsCharacters) {
    TKVLogLines log;
    QStringList expected;
    // Enough lines for several blocks; one in the middle of a block has characters that
    // Windows-1251 lacks, and the lines of that block before it must survive its change.
    for (int i = 0; i < 3000; ++i) {
        QString line = QStringLiteral("Объект \" Параметр элемента \" [DBID: 1011; ID: %1] уже "
                                      "имеется;")
                           .arg(i);
        if (i == 1500)
            line = QStringLiteral("Ω 10 кОм \U0001F50C"); // Greek and outside the basic plane
        if (i == 2000)
            line.clear();
        log.Add(line);
        expected << line;
    }
    ASSERT_EQ(log.Count(), expected.size());
    EXPECT_EQ(log.Lines(), expected);
    // Lines read out of order, backwards and across blocks.
    for (const int i : {2999, 0, 1500, 1499, 1024, 1023, 2000, 7})
        EXPECT_EQ(log.Line(i), expected[i]) << i;
    EXPECT_EQ(log.Line(3000), QString());
    EXPECT_EQ(log.Line(-1), QString());
    EXPECT_EQ(log.LongestLine(), expected.first().size() + 3); // "2999" against "0"
    // A line costs its characters, not an object.
    EXPECT_LT(log.MemoryBytes(), std::size_t(3000 * 100));
}

TEST(KVLogLines, LineBreaksInAMessageMakeLines) {
    const struct {
        const char* Name;
        QString Message;
        QStringList Lines;
    } cases[] = {
        {"CR LF", QStringLiteral("a\r\nb"), {"a", "b"}},
        {"LF and CR", QStringLiteral("a\nb\rc"), {"a", "b", "c"}},
        {"a break at the end", QStringLiteral("a\n"), {"a", ""}},
        {"an empty message", QString(), {""}},
    };
    for (const auto& c : cases) {
        TKVLogLines log;
        log.Add(c.Message);
        EXPECT_EQ(log.Lines(), c.Lines) << c.Name;
    }
    TKVLogLines log;
    log.Add(QStringLiteral("x"));
    log.Clear();
    EXPECT_TRUE(log.Empty());
    EXPECT_EQ(log.Lines(), QStringList());
}
