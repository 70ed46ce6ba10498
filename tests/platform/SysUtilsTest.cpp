#include "platform/sys/SysUtils.h"
#include "platform/sys/SystemErrors.h"
#include "platform/sys/Win1251.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>

TEST(Win1251, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = FromWin1251(all);
    EXPECT_EQ(text.size(), all.size());
    EXPECT_EQ(ToWin1251(text), all);
}

TEST(Win1251, KnownCharacters) {
    EXPECT_EQ(FromWin1251(QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8\xB9\x88")),
              QStringLiteral("АЯаяЁё№€"));
    EXPECT_EQ(ToWin1251(QStringLiteral("Мир")), QByteArray("\xCC\xE8\xF0"));
}

TEST(Win1251, UnknownCharacterIsRefusedNotReplaced) {
    QByteArray out;
    QString bad;
    EXPECT_FALSE(TryToWin1251(QStringLiteral("ok ∑ no"), out, &bad));
    EXPECT_EQ(bad, QStringLiteral("∑"));
    EXPECT_FALSE(TryToWin1251(QStringLiteral("x😀"), out, &bad));
    EXPECT_EQ(bad, QStringLiteral("😀"));
    try {
        ToWin1251(QStringLiteral("Ω-резистор"));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("U+03A9"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("«Ω-резистор»"))) << e.what();
        EXPECT_EQ(e.ClassName(), QStringLiteral("EConvertError"));
    }
    // A character outside the basic plane is named whole, by its own code point.
    try {
        ToWin1251(QStringLiteral("R😀1"));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("«😀» (U+1F600)"))) << e.what();
    }
    const struct {
        QString Text;
        QString Lacked;
        QString Named;
    } cases[] = {{QStringLiteral("Ёлка №5 €"), QString(), QString()},
                 {QStringLiteral("x😀y"), QStringLiteral("😀"), QStringLiteral("«😀» (U+1F600)")},
                 {QStringLiteral("電阻"), QStringLiteral("電"), QStringLiteral("«電» (U+96FB)")},
                 // Half a pair alone is named by what it is.
                 {QString(QChar(0xD83D)), QString(QChar(0xD83D)),
                  QStringLiteral("«") + QChar(0xD83D) + QStringLiteral("» (U+D83D)")}};
    for (const auto& c : cases) {
        EXPECT_EQ(Win1251LackedChar(c.Text), c.Lacked) << c.Text.toStdString();
        if (!c.Lacked.isEmpty()) {
            EXPECT_EQ(CharForMessage(c.Lacked), c.Named);
        }
    }
}

TEST(DateTime, DaysSince1899) {
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1, 12), 2.5);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2026, 12, 10), 46366.0);
    const QDateTime back = QDateTimeFromDateTime(EncodeDateTime(2026, 12, 10, 23, 59, 59, 999));
    EXPECT_EQ(back, QDateTime(QDate(2026, 12, 10), QTime(23, 59, 59, 999)));
    EXPECT_EQ(QDateTimeFromDateTime(2.5), QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
}

// The reasons of failed file work, in Russian whatever the system's texts are in.
TEST(SystemErrors, ReasonsAreToldInTheUsersTerms) {
    EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("на диске нет свободного места"));
    EXPECT_EQ(SystemErrorText(EACCES), QStringLiteral("нет доступа к файлу или к его папке"));
    EXPECT_EQ(SystemErrorText(EROFS), QStringLiteral("диск доступен только для чтения"));
    // A code without a phrase of its own keeps the system's words and the code.
    EXPECT_TRUE(SystemErrorText(EXDEV).startsWith(QStringLiteral("ошибка системы %1 (").arg(EXDEV)))
        << SystemErrorText(EXDEV).toStdString();

    // A Qt file's error is told by the system's code behind it.
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("нет папки/журнал №1.log")));
    EXPECT_FALSE(missing.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileErrorCode(missing), ENOENT);
    EXPECT_EQ(FileErrorText(missing), QStringLiteral("файл или папка не найдены"));
    QFile fine(dir.filePath(QStringLiteral("журнал №1.log")));
    EXPECT_TRUE(fine.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileErrorCode(fine), 0);
}

// A process that has set no locale (the "C" one, ASCII) gets a UTF-8 character set, so that the
// engine can take file names in Russian; how it writes numbers stays as it was.
TEST(ProcessLocale, TheCharacterSetBecomesUtf8AndNumbersStayAsTheyWere) {
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    ASSERT_FALSE(ProcessLocaleIsUtf8());
    SetUtf8CharacterSet();
    EXPECT_TRUE(ProcessLocaleIsUtf8());
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::setlocale(LC_ALL, before.constData());
}
