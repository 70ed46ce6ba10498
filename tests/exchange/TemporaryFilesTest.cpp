// The temporary files of the package exchange: an export that fails on a full disk leaves
// nothing beside its target.

#include "tests/exchange/ExchangeTestSupport.h"

// A package that does not fit on the disk: the export fails, says why in the log under the
// name the user chose, and leaves the folder as it was, however often it is tried again; with
// room on the disk the same export writes the package alone.
TEST_F(TPackageTest, AnExportOnAFullDiskLeavesTheFolderAsItWas) {
    TTestDataBase& db = NewDataBase(1011, true);
    Connect(db);
    const struct {
        const char* Name;
        qint64 Size;
    } disks[] = {
        {"one page", 4096},     // not even the file can be made
        {"64 KB", 64 * 1024},   // the engine's first pages
        {"300 KB", 300 * 1024}, // the tables
        {"1 MB", 1024 * 1024},  // most of the package
    };
    for (const auto& d : disks) {
        SCOPED_TRACE(d.Name);
        const QString folder = File(QStringLiteral("disk-%1").arg(d.Size));
        const TSmallDisk disk(folder, d.Size);
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Error().toStdString();
        QFile notes(QDir(folder).filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("записи пользователя");
        notes.close();
        const QString package = QDir(folder).filePath(QStringLiteral("p.fdb"));
        const QStringList before = FolderListing(folder);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            EXPECT_FALSE(Export(package, {{1011, 3}})) << attempt;
            EXPECT_EQ(FolderListing(folder), before) << attempt;
            const QStringList errors = FMonitor.Lines.filter(QStringLiteral("No space left"));
            ASSERT_FALSE(errors.isEmpty()) << FMonitor.Lines.join('\n').toStdString();
            EXPECT_TRUE(errors.first().contains(package)) << errors.first().toStdString();
            EXPECT_FALSE(FMonitor.Lines.join('\n').contains(QStringLiteral("kv-")));
            EXPECT_EQ(FMonitor.Lines.last(), QStringLiteral("Экспорт данных завершен;"));
        }
        EXPECT_FALSE(Module().ExchangeIBDatabase.Connected());
    }
    const QString folder = File(QStringLiteral("disk-large"));
    const TSmallDisk disk(folder, 16 * 1024 * 1024);
    ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
    EXPECT_TRUE(Export(QDir(folder).filePath(QStringLiteral("p.fdb")), {{1011, 3}}))
        << FMonitor.Lines.join('\n').toStdString();
    EXPECT_EQ(FolderListing(folder), QStringList{QStringLiteral("p.fdb")});
}
