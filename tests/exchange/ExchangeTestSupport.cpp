/*
 * Helpers for the package exchange tests build package files and catalogue databases, dump their
 * tables as text, damage package files on purpose, and drive the exporter and importer through a
 * test fixture. DumpTable turns every row into strings keyed by its first values, and DumpDataBase
 * collects such dumps for every table so two databases can be compared table by table.
 * MakePackageFile and RegularHeaderSQL produce packages from given statements. FillCatalogue fills
 * a catalogue with rows that cover NULLs, blobs, Cyrillic text and edge doubles. TPackageTest ties
 * a database, a connection and an export or import together, and the scope classes change the
 * environment or mount a folder and undo that on destruction.
 */
#include "tests/exchange/ExchangeTestSupport.h"

#include "exchange/KVPackageCheck.h"
#include "tests/support/TestProcessEntry.h"
#include "tests/support/XlrdSheet.h"

#include <QJsonDocument>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// The package readers check a package in a copy of the program: here, of this test program.
static const bool kPackageCheckRegistered = RegisterTestProcessEntry(&RunPackageCheckProcess);

namespace {

// Turns one field into the text a dump compares: NULL as a marker, blobs as lowercase hex, and
// timestamps and doubles by their numeric value with 17 significant digits so each double reads
// back to the same value, e.g. 0.1 becomes 0.10000000000000001. Other types use the field's own
// string form.
QString ValueText(const TIBField& AField) {
    if (AField.IsNull())
        return QStringLiteral("<NULL>");
    if (AField.IsBlob())
        return QString::fromLatin1(AField.AsBytes().toHex());
    switch (AField.SQLType()) {
    case 510: // SQL_TIMESTAMP
        return QString::number(AField.AsDateTime(), 'g', 17);
    case 480: // SQL_DOUBLE
        return QString::number(AField.AsDouble(), 'g', 17);
    default:
        return AField.AsString();
    }
}

} // namespace

// Selects the descriptor's columns, plus R_TIMESTAMP when asked. AWhere is appended verbatim after
// the table name, so it must be empty or a whole clause such as WHERE ID > 5.
TTableDump DumpTable(const QString& AFileName, TKVPackageTable ATable, const QString& AWhere,
                     bool AWithReplTimestamp) {
    TTableDump dump;
    TDirectDataBase db(AFileName);
    const TKVPackageTableDesc& desc = PackageTableDesc(ATable);
    QString columns = desc.ColumnList();
    if (AWithReplTimestamp)
        columns += QStringLiteral(", R_TIMESTAMP");
    db.Run([&](TIBQuery& q) {
        q.SetSQL(QStringLiteral("SELECT %1 FROM %2 %3").arg(columns, desc.Name, AWhere));
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i)
                values << ValueText(q.Fields(i));
            // Rows are keyed by their first two values, and SYS_VAR rows by the second and third,
            // e.g. values 7, 12, ... give the key 7:12.
            const QString key = ATable == ptSysVar
                                    ? values.value(1) + QLatin1Char(':') + values.value(2)
                                    : values.value(0) + QLatin1Char(':') + values.value(1);
            dump.insert(key, values);
        }
    });
    return dump;
}

// Data tables are dumped with their replication timestamp. SYS_VAR is stored under a fixed name
// rather than its descriptor name and uses DumpTable's default for the timestamp.
QMap<QString, TTableDump> DumpDataBase(const QString& AFileName) {
    QMap<QString, TTableDump> dump;
    for (const TKVPackageTable table : KVPackageDataTables)
        dump.insert(PackageTableDesc(table).Name, DumpTable(AFileName, table, QString(), true));
    dump.insert(QStringLiteral("SYS_VAR"), DumpTable(AFileName, ptSysVar));
    return dump;
}

// Returns the first column of the first row as a 64-bit number, or 0 when the query yields no row;
// ASQL is meant to be a single-value query such as a COUNT.
qint64 CountOf(const QString& AFileName, const QString& ASQL) {
    qint64 count = 0;
    TDirectDataBase db(AFileName);
    db.Run([&](TIBQuery& q) {
        q.SetSQL(ASQL);
        q.Open();
        count = q.Eof() ? 0 : q.Fields(0).AsInt64();
    });
    return count;
}

// The file is created through a TIBDatabase that is destroyed at the end of the inner block,
// before TDirectDataBase opens the same file. ASQL runs in a second Run, after every create
// statement has run.
void MakePackageFile(const QString& AFileName, const QStringList& ASQL,
                     const QStringList& ACreateSQL) {
    {
        TIBDatabase db;
        CreatePackageFile(db, AFileName);
    }
    TDirectDataBase db(AFileName);
    db.Run([&](TIBQuery& q) {
        // Parameter checking is off for these raw statements, whose texts can hold colons inside
        // literals such as time values.
        q.SetParamCheck(false);
        // Without explicit create statements, every package table is created from its descriptor
        // in enum order. Given statements replace that whole set, so a package can be built with
        // missing or altered tables.
        if (ACreateSQL.isEmpty())
            for (int t = 0; t < ptCount; ++t) {
                q.SetSQL(PackageTableDesc(static_cast<TKVPackageTable>(t)).CreateSQL);
                q.ExecSQL();
            }
        for (const QString& sql : ACreateSQL) {
            q.SetSQL(sql);
            q.ExecSQL();
        }
    });
    db.Run([&](TIBQuery& q) {
        q.SetParamCheck(false);
        for (const QString& sql : ASQL) {
            q.SetSQL(sql);
            q.ExecSQL();
        }
    });
}

// Builds the four SYS_VAR inserts of a package header. ADBId goes into PACKAGEINFO both as
// V_INTEGER and inside its name, e.g. 5 gives 5 and 'Пакет 5'. The three version rows carry 1, 2
// and 3.
QStringList RegularHeaderSQL(quint32 ADBId) {
    const QString insert = QStringLiteral(
        "INSERT INTO SYS_VAR (ID, S_PARAM, V_INTEGER, V_STRING, V_TIMESTAMP) VALUES (%1)");
    return {
        insert.arg(
            QStringLiteral("1, 'PACKAGEINFO', %1, 'Пакет %1', '2016-03-05 09:07:00'").arg(ADBId)),
        insert.arg(QStringLiteral("2, 'MAJORVERSION', 1, NULL, NULL")),
        insert.arg(QStringLiteral("3, 'MINORVERSION', 2, NULL, NULL")),
        insert.arg(QStringLiteral("4, 'BUILDVERSION', 3, NULL, NULL"))};
}

// Changes the file in place and returns how many pages were changed, or 0 when the file cannot be
// opened or is shorter than 32 bytes.
int DamagePointerPages(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 32)
        return 0;
    // The page size is in bytes 16-17 of the header page; user tables are numbered from 128.
    const auto word = [&bytes](qsizetype AOffset) {
        // Reads a little-endian 16-bit word, e.g. bytes 00 10 at offsets 16 and 17 give a page
        // size of 4096.
        return int(uchar(bytes[AOffset])) | int(uchar(bytes[AOffset + 1])) << 8;
    };
    const int pageSize = word(16);
    int damaged = 0;
    // Walks whole pages only, so a trailing partial page is skipped. A page size of 0 ends the
    // loop at once instead of looping forever.
    for (qsizetype page = 0; pageSize > 0 && page + pageSize <= bytes.size(); page += pageSize) {
        // Only pages whose first byte is 4 and whose word at offset 26 is at least 128 are
        // touched.
        if (bytes[page] != 4 || word(page + 26) < 128)
            continue;
        // Overwrites that word with the fixed little-endian bytes E7 03.
        bytes[page + 26] = char(0xE7);
        bytes[page + 27] = char(0x03);
        ++damaged;
    }
    // The whole buffer is written back from the start, so the file keeps its size; this happens
    // even when no page matched.
    file.seek(0);
    file.write(bytes);
    return damaged;
}

// Yields 512 bytes counting up from ASeed modulo 256, e.g. seed 7 gives 7, 8, ..., 255, 0, 1, and
// so on. Different seeds give different blobs of equal length.
QByteArray TestPicture(int ASeed) {
    QByteArray bytes;
    for (int i = 0; i < 512; ++i)
        bytes.append(static_cast<char>((i + ASeed) % 256));
    return bytes;
}

void FillCatalogue(const QString& AFileName, quint32 ADBId) {
    TDirectDataBase db(AFileName);
    // The DBID as the statements hold it: a key of the upper half as its negative INTEGER.
    const QString d = KeyToSQLText(ADBId);
    db.Run([&](TIBQuery& q) {
        const auto exec = [&q](const QString& ASQL) {
            q.SetSQL(ASQL);
            q.ExecSQL();
        };
        const QString t1 = QStringLiteral("'2024-03-01 10:00:00.1234'");
        const QString t2 = QStringLiteral("'2024-04-02 11:30:15.5678'");
        // Builds two class chains, 1 → 2 → 3 and 20 → 9 → 5, where child 5 has a lower ID than its
        // parent 9, so ordering by ID does not put parents first. Only class 1 fills every column.
        exec(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, "
                            "S_DESCRIPTION, ICONID, V_FLAG, C_TIMESTAMP, U_TIMESTAMP) VALUES "
                            "(%1, 1, NULL, NULL, 'Микросхемы', 'Ёлки «в кавычках»', 3, 0, %2, %3)")
                 .arg(d, t1, t2));
        exec(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, V_FLAG, "
                            "C_TIMESTAMP) VALUES (%1, 2, %1, 1, 'Цифровые', 1, %2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, "
                            "C_TIMESTAMP) VALUES (%1, 3, %1, 2, 'Счётчики', %2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, S_NAME, C_TIMESTAMP) VALUES (%1, 20, "
                            "'Пассивные', %2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, "
                            "C_TIMESTAMP) VALUES (%1, 9, %1, 20, 'Резисторы', %2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, "
                            "C_TIMESTAMP) VALUES (%1, 5, %1, 9, 'Переменные', %2)")
                 .arg(d, t1));

        q.SetSQL(QStringLiteral("INSERT INTO T_CASE (DBID, ID, S_TYPENAME, S_DESCRIPTION, "
                                "V_PINCOUNT, V_MOUNTTYPE, B_IMAGE, V_CV_PTTTYPE, V_CV_PTTPRM, "
                                "V_FLAG, C_TIMESTAMP, U_TIMESTAMP) VALUES (:DBID, :ID, :NAME, "
                                ":DESCR, :PINS, 1, :IMG, :PTT, :PRM, 0, %1, %2)")
                     .arg(t1, t2));
        // Each pass sets or clears every parameter. Case 1 gets a picture and both integer
        // columns, while case 2 binds NULL for them. The pin count is 8 per ID, giving 8 and 16.
        for (int id = 1; id <= 2; ++id) {
            // The plain cast gives the same negative form as the statement text, e.g. DBID
            // 3000000000 is bound as -1294967296.
            q.ParamByName("DBID").SetAsInteger(static_cast<qint32>(ADBId));
            q.ParamByName("ID").SetAsInteger(id);
            q.ParamByName("NAME").SetAsString(QStringLiteral("КТ-%1 корпус").arg(id));
            q.ParamByName("DESCR").SetAsString(QStringLiteral("Пластмассовый, шаг 2,5 мм"));
            q.ParamByName("PINS").SetAsInteger(8 * id);
            if (id == 1) {
                q.ParamByName("IMG").SetAsBytes(TestPicture(7));
                q.ParamByName("PTT").SetAsInteger(3);
                q.ParamByName("PRM").SetAsInteger(65540);
            } else {
                q.ParamByName("IMG").Clear();
                q.ParamByName("PTT").Clear();
                q.ParamByName("PRM").Clear();
            }
            q.ExecSQL();
        }
        exec(QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME, S_URL, S_DESCRIPTION, V_FLAG, "
                            "C_TIMESTAMP) VALUES (%1, 1, 'Ангстрем', 'https://ангстрем.рф', "
                            "'Зеленоград', 0, %2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME, C_TIMESTAMP) VALUES (%1, 2, "
                            "'Интеграл', %2)")
                 .arg(d, t1));
        // Unit 1 is fully filled with a factor of 1e-6, while unit 2 has only a prefix.
        exec(QStringLiteral("INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, V_FACTOR, "
                            "V_FLAG, C_TIMESTAMP) VALUES (%1, 1, 'мкФ', 'Ф', 'микрофарад', 1e-6, "
                            "0, %2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_UNIT (DBID, ID, S_PREFIX, C_TIMESTAMP) VALUES (%1, 2, "
                            "'Ом', %2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_BASE_PARAM (DBID, ID, CLASSDBID, CLASSID, UNITDBID, "
                            "UNITID, S_NAME, V_SELVALTYPE, UPID, V_FLAG, C_TIMESTAMP) VALUES (%1, "
                            "1, %1, 3, %1, 1, 'Ёмкость', 2, 'C', 0, %2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_BASE_PARAM (DBID, ID, CLASSDBID, CLASSID, S_NAME, "
                            "C_TIMESTAMP) VALUES (%1, 2, %1, 3, 'Корпус', %2)")
                 .arg(d, t1));

        q.SetSQL(QStringLiteral("INSERT INTO T_ELEMENT_TYPE (DBID, ID, CLASSDBID, CLASSID, "
                                "CASEDBID, CASEID, MAKERDBID, MAKERID, S_TYPENAME, S_MARKING, "
                                "S_DESCRIPTION, B_IMAGE, S_DATASHEET, V_FLAG, C_TIMESTAMP, "
                                "U_TIMESTAMP) VALUES (:DBID, :ID, :CDBID, :CID, :CSDBID, :CSID, "
                                ":MDBID, :MID, :NAME, :MARK, :DESCR, :IMG, :DS, 0, %1, :U)")
                     .arg(t1));
        // Defines four element types. Only the first is fully filled and carries an update time.
        // Type 3 belongs to class 5, and type 77 carries DBID 1000 while still pointing at a class
        // of ADBId.
        const struct {
            quint32 DBId, Id, ClassId;
            bool Full;
        } types[] = {
            {ADBId, 1, 3, true}, {ADBId, 2, 3, false}, {ADBId, 3, 5, false}, {1000, 77, 3, false}};
        for (const auto& et : types) {
            q.ParamByName("DBID").SetAsInteger(static_cast<qint32>(et.DBId));
            q.ParamByName("ID").SetAsInteger(static_cast<qint32>(et.Id));
            q.ParamByName("CDBID").SetAsInteger(static_cast<qint32>(ADBId));
            q.ParamByName("CID").SetAsInteger(static_cast<qint32>(et.ClassId));
            // The name embeds the ID, e.g. type 77 is named К561ИЕ77.
            q.ParamByName("NAME").SetAsString(QStringLiteral("К561ИЕ%1").arg(et.Id));
            if (et.Full) {
                q.ParamByName("CSDBID").SetAsInteger(static_cast<qint32>(ADBId));
                q.ParamByName("CSID").SetAsInteger(1);
                q.ParamByName("MDBID").SetAsInteger(static_cast<qint32>(ADBId));
                q.ParamByName("MID").SetAsInteger(1);
                q.ParamByName("MARK").SetAsString(QStringLiteral("ИЕ10"));
                q.ParamByName("DESCR").SetAsString(
                    QStringLiteral("Двоичный счётчик\r\nвторая строка"));
                q.ParamByName("IMG").SetAsBytes(TestPicture(3));
                q.ParamByName("DS").SetAsString(QStringLiteral("https://docs.example/ie10.pdf"));
                q.ParamByName("U").SetAsDateTime(EncodeDateTime(2024, 5, 6, 7, 8, 9, 123));
            } else {
                for (const char* name :
                     {"CSDBID", "CSID", "MDBID", "MID", "MARK", "DESCR", "IMG", "DS", "U"})
                    q.ParamByName(QLatin1String(name)).Clear();
            }
            q.ExecSQL();
        }
        // Parameter 1 covers edge doubles: 0.33333333333333331 is the 17-digit form of 1/3, and
        // 1e-300 lies near the bottom of the normal double range. Parameter 2 stores an empty
        // string rather than NULL.
        exec(QStringLiteral("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                            "BASEPARAMDBID, BASEPARAMID, UNITDBID, UNITID, S_NAME, V_MINVAL, "
                            "V_TYPEVAL, V_MAXVAL, S_STRVAL, V_BOOLVAL, S_TESTCOND, UPID, V_FLAG, "
                            "C_TIMESTAMP) VALUES (%1, 1, %1, 1, %1, 1, %1, 1, 'Ёмкость входа', "
                            "0.1, 0.33333333333333331, 1e-300, 'около', 1, 'при 25 °C', 'C', 3, "
                            "%2)")
                 .arg(d, t1));
        exec(QStringLiteral(
                 "INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                 "S_NAME, S_STRVAL, C_TIMESTAMP) VALUES (%1, 2, %1, 2, 'Примечание', '', %2)")
                 .arg(d, t1));
        // Adds pins 1 and 16 of type 1; the second leaves V_ASSIGN NULL.
        exec(QStringLiteral("INSERT INTO T_PIN (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, V_NUM, "
                            "S_NAME, V_ASSIGN, C_TIMESTAMP) VALUES (%1, 1, %1, 1, 1, 'Вход', 1, "
                            "%2)")
                 .arg(d, t1));
        exec(QStringLiteral("INSERT INTO T_PIN (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, V_NUM, "
                            "S_NAME, C_TIMESTAMP) VALUES (%1, 2, %1, 1, 16, 'Питание', %2)")
                 .arg(d, t1));
        // Links type 1 in the P columns to type 2 in the A columns, with V_FUNCTIONAL set to 1.
        exec(QStringLiteral("INSERT INTO T_ELEMENT_ANALOG (DBID, ID, PELEMENTTYPEDBID, "
                            "PELEMENTTYPEID, AELEMENTTYPEDBID, AELEMENTTYPEID, V_FUNCTIONAL, "
                            "S_TEXT, C_TIMESTAMP) VALUES (%1, 1, %1, 1, %1, 2, 1, 'Полный аналог', "
                            "%2)")
                 .arg(d, t1));
        // The generators stand where the rows above would have left them; every flag is set, as
        // the program's cards set it (a package writes a NULL flag as 0).
        for (const char* table : {"T_CLASS", "T_CASE", "T_MAKER", "T_UNIT", "T_BASE_PARAM",
                                  "T_ELEMENT_TYPE", "T_PARAM", "T_PIN", "T_ELEMENT_ANALOG"}) {
            // 100 is above every ID inserted here, the largest being 77.
            exec(QStringLiteral("ALTER SEQUENCE GEN_%1_ID RESTART WITH 100")
                     .arg(QLatin1String(table)));
            exec(QStringLiteral("UPDATE %1 SET V_FLAG = 0 WHERE V_FLAG IS NULL")
                     .arg(QLatin1String(table)));
        }
    });
}

// Databases are held through unique_ptr, so the returned reference stays valid when later calls
// grow FDataBases. The database's folder is reported as a fixed drive through the test seam before
// any filling.
TTestDataBase& TPackageTest::NewDataBase(quint32 ADBId, bool AFill) {
    FDataBases.push_back(
        std::make_unique<TTestDataBase>(ADBId, QStringLiteral("База %1").arg(ADBId)));
    TTestDataBase& db = *FDataBases.back();
    SysTestSeams::SetDriveType(QFileInfo(db.FileName()).path(), dtFixed);
    if (AFill)
        FillCatalogue(db.FileName(), ADBId);
    return db;
}

// Any open connection is closed first and its error code is ignored. ASSERT_EQ marks the test
// failed and returns from this method when connecting does not give crOk, which requires the
// method to return void.
void TPackageTest::Connect(const TTestDataBase& ADataBase) {
    int error = 0;
    if (FModule->DBConnected())
        FModule->DataBaseDisconnect(error);
    ASSERT_EQ(FModule->DataBaseConnect(ADataBase.FileName(), FModule->CurrentUser(), error), crOk);
}

// Each (DBID, ID) pair becomes one class item. The monitor is cleared first, so the lines it holds
// afterwards come from this export.
bool TPackageTest::Export(const QString& AFileName,
                          const std::vector<std::pair<quint32, quint32>>& AClasses,
                          TDateTime AExportDateTime) {
    std::vector<TKVExportItemIndexData> items;
    for (const auto& [dbid, id] : AClasses)
        items.push_back({dbid, id, itClass});
    FMonitor.Lines.clear();
    TKVPackageExporter exporter(*FModule, FMonitor);
    return exporter.ExportData(AFileName, items, AExportDateTime);
}

// AHook is handed to the importer as its table step hook, and ATestImport is passed through
// unchanged.
bool TPackageTest::Import(const QString& AFileName, bool ATestImport,
                          std::function<void(TKVPackageTable)> AHook) {
    FMonitor.Lines.clear();
    TKVPackageImporter importer(*FModule, FMonitor);
    importer.SetTableStepHook(std::move(AHook));
    return importer.ImportData(AFileName, ATestImport);
}

// Records both the old value and whether TMPDIR was set at all, so a variable set to an empty
// value is restored as set rather than removed.
TTemporaryFolderScope::TTemporaryFolderScope(const QString& AFolder)
    : FSaved(qgetenv("TMPDIR")), FWasSet(qEnvironmentVariableIsSet("TMPDIR")) {
    QDir().mkpath(AFolder);
    qputenv("TMPDIR", QFile::encodeName(AFolder));
}

TTemporaryFolderScope::~TTemporaryFolderScope() {
    if (FWasSet)
        qputenv("TMPDIR", FSaved);
    else
        qunsetenv("TMPDIR");
}

// Mounts a tmpfs over AFolder that is limited to ASize bytes and open only to its owner. This
// needs mount rights; on failure FMounted stays false and FError holds the reason taken from
// errno.
TSmallDisk::TSmallDisk(const QString& AFolder, qint64 ASize) : FFolder(QFile::encodeName(AFolder)) {
    QDir().mkpath(AFolder);
    const QByteArray options = "size=" + QByteArray::number(ASize) + ",mode=0700";
    FMounted = ::mount("tmpfs", FFolder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
    if (!FMounted)
        FError = QStringLiteral("a small disk needs the right to mount a tmpfs: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

TSmallDisk::~TSmallDisk() {
    // MNT_DETACH detaches the mount at once, even while files under the folder are still open.
    if (FMounted)
        ::umount2(FFolder.constData(), MNT_DETACH);
}

// Lists every entry, hidden and system ones included, sorted by name and without . and ..; a
// missing folder yields an empty list.
QStringList FolderListing(const QString& AFolder) {
    return QDir(AFolder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

// Runs a Python script with xlrd on the first sheet and returns its JSON. The JSON holds the sheet
// name, the row count, each first-row cell's text, boldness (font weight 700 or more), alignment
// and background colour index, the first row's height and the widths of the first AColumns
// columns.
QJsonObject XlrdHeaderDump(const QString& AFileName, int AColumns) {
    const char* script = R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
cells = []
for c in range(sh.ncols):
    xf = book.xf_list[sh.cell_xf_index(0, c)]
    cells.append({"text": sh.cell_value(0, c), "bold": book.font_list[xf.font_index].weight >= 700,
                  "h": xf.alignment.hor_align, "v": xf.alignment.vert_align,
                  "bg": xf.background.pattern_colour_index})
print(json.dumps({"name": sh.name, "rows": sh.nrows, "cells": cells,
                  "height": sh.rowinfo_map[0].height,
                  "widths": [sh.colinfo_map[c].width for c in range(int(sys.argv[2]))]}))
)PY";
    return PythonJson(script, {AFileName, QString::number(AColumns)});
}
