/*
 * Creates, opens, closes and reads package files, and turns what is read into texts for the user.
 * Export calls CreatePackageFile, then OpenPackageFile, CreatePackageTables and WritePackageHeader
 * on the same TIBDatabase, and ClosePackageFile ends that use. Reading goes through
 * ReadPackageInfo. It opens a copy of the file, checks its tables, reads the SYS_VAR rows into a
 * TKVPackageHeader and derives an error code. Only when there is no error does it collect the
 * include and relation lines and the row counts of the nine item kinds. PackageGeneralRows,
 * PackageCompositionRows and PackageInfoClipboardText present that result.
 */
#include "exchange/KVPackageFile.h"

#include "core/KVDataBaseOpen.h"
#include "core/KVItemKinds.h"
#include "exchange/KVPackageCheck.h"
#include "exchange/KVPackageTables.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/SystemErrors.h"
#include "platform/sys/TemporaryFile.h"
#include "shell/KVLongJob.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace {

// Joins the include and relation lines into one text, and PackageInfoLines splits them apart
// again. The clipboard text ends each of its lines with it.
const QString kCRLF = QStringLiteral("\r\n");

// Gives the head, a semicolon, then the text between spaced quotes. PackageLine appends the export
// time, and SysUpdateLine uses the version as the head.
QString QuotedInfoLine(const QString& AHead, const QString& AText) {
    return QStringLiteral("%1; \" %2 \"").arg(AHead, AText);
}

// "DBID: %d; \" %s \"; Exported: %s"
QString PackageLine(quint32 ADBId, const QString& ADescription, TDateTime AExportDateTime) {
    return QuotedInfoLine(QStringLiteral("DBID: %1").arg(ADBId), ADescription) +
           QStringLiteral("; Exported: %1").arg(DateTimeToStr(AExportDateTime));
}

QString SysUpdateLine(quint32 AVersion, const QString& AText) {
    return QuotedInfoLine(SysUpdateVersionStr(AVersion), AText);
}

// The count runs as a long step on the transaction's database. An empty result reads as zero, and
// the 64-bit count is narrowed to quint32.
quint32 CountRows(TIBTransaction& ATransaction, const QString& ATable) {
    TIBQuery q(ATransaction.DefaultDatabase(), &ATransaction);
    q.SetSQL(QStringLiteral("SELECT COUNT(ID) FROM %1;").arg(ATable));
    RunLongStep([&q] { q.Open(); }, {ATransaction.DefaultDatabase()});
    return q.Eof() ? 0 : static_cast<quint32>(q.Fields(0).AsInt64());
}

} // namespace

QString PackageErrorText(int AErrorCode, int AMajor, int AMinor, int ABuild) {
    switch (AErrorCode) {
    // pecNone gives an empty text, which ReadPackageInfo passes on as the error text.
    case pecNone:
        return QString();
    // The three version numbers are used only by this case.
    case pecUnsupportedVersion:
        return QStringLiteral("Ошибка: Пакет версии БД %1.%2.%3 не поддерживается;")
            .arg(AMajor)
            .arg(AMinor)
            .arg(ABuild);
    case pecHeaderUnreadable:
        return QStringLiteral("Ошибка: Не удалось прочитать служебные данные пакета;");
    case pecDamaged:
        return QStringLiteral("Ошибка: Файл пакета поврежден, данные пакета не могут быть "
                              "прочитаны;");
    case pecCopyFailed:
        return QStringLiteral("Ошибка: Не удалось скопировать пакет во временную папку %1;")
            .arg(QDir::toNativeSeparators(TemporaryFolder()));
    case pecTooSlow:
        return QStringLiteral("Ошибка: Пакет не удалось прочитать за отведенное время;");
    case pecReadFailed:
        return QStringLiteral("Ошибка: Не удалось прочитать пакет;");
    // Any other code, including the unknown structure that ReadPackageInfo starts from, gets the
    // general text.
    default:
        return QStringLiteral("Ошибка: Неизвестная структура пакета;");
    }
}

QString PackageCopyErrorText(int AErrorCode) {
    const QString folder = QDir::toNativeSeparators(TemporaryFolder());
    // A file too large for the folder tells the user the same as a full one.
    if (AErrorCode == ENOSPC || AErrorCode == EDQUOT || AErrorCode == EFBIG)
        return QStringLiteral("Ошибка: Во временной папке %1 недостаточно места для копии "
                              "пакета;")
            .arg(folder);
    // Any other errno code is described by SystemErrorText and named together with the folder.
    return QStringLiteral("Ошибка: Не удалось скопировать пакет во временную папку %1: %2;")
        .arg(folder, SystemErrorText(AErrorCode));
}

QString PackageReadErrorText(const QString& AReason) {
    return QStringLiteral("Ошибка: Не удалось прочитать пакет: %1;").arg(AReason);
}

// Prints the packed version as its major and minor parts, joined by a dot.
QString SysUpdateVersionStr(quint32 AVersion) {
    return QStringLiteral("%1.%2")
        .arg(SysUpdateVersionMajor(AVersion))
        .arg(SysUpdateVersionMinor(AVersion));
}

void CreatePackageFile(TIBDatabase& ADataBase, const QString& AFileName) {
    // Any file the component still has open is closed first; a failure there is swallowed because
    // no monitor is given.
    ClosePackageFile(ADataBase);
    ADataBase.SetDatabaseName(AFileName);
    // Cleared so that no user_name left by an earlier OpenPackageFile goes with the creation.
    ADataBase.Params().clear();
    ADataBase.CreateDatabase();
    // The new file is left closed; OpenPackageFile opens it again with the user's name.
    ADataBase.Close();
}

void OpenPackageFile(TIBDatabase& ADataBase, const QString& AFileName, const QString& AUserName) {
    ClosePackageFile(ADataBase);
    // Checked before the component is pointed at the file. A failure there leaves the component
    // closed.
    CheckDataBaseFile(AFileName);
    ADataBase.SetDatabaseName(AFileName);
    ADataBase.Params().clear();
    ADataBase.Params() << QStringLiteral("user_name=") + AUserName;
    ADataBase.Open();
}

bool ClosePackageFile(TIBDatabase& ADataBase, TKVExchangeMonitor* AMonitor) {
    try {
        // A failed close is never thrown. It is logged only when a monitor is given, and callers
        // decide from the result.
        ADataBase.Close();
        return true;
    } catch (const Exception& e) {
        if (AMonitor)
            AMonitor->AddLogMsg(ExceptionLogMsg(e));
        return false;
    }
}

void CreatePackageTables(TIBTransaction& ATransaction) {
    TIBTransactionScope scope(ATransaction);
    TIBQuery q(ATransaction.DefaultDatabase(), &ATransaction);
    // Parameter checking is off, so the DDL texts are sent without being scanned for parameters.
    q.SetParamCheck(false);
    // Every one of the ptCount tables is created inside one scope, which is committed only after
    // every CREATE has run.
    for (int t = 0; t < ptCount; ++t) {
        q.SetSQL(PackageTableDesc(static_cast<TKVPackageTable>(t)).CreateSQL);
        q.ExecSQL();
    }
    scope.Commit();
}

bool IsPackageDataBase(TIBDatabase& ADataBase) {
    return IsPackageTableList(ADataBase.GetTableNames());
}

void WritePackageHeader(TIBTransaction& ATransaction, quint32 ADBId, const QString& ADescription,
                        TDateTime AExportDateTime, TKVDataBase& AFrom) {
    TIBQuery q(ATransaction.DefaultDatabase(), &ATransaction);
    q.SetSQL(QStringLiteral("INSERT INTO SYS_VAR (ID, S_PARAM, V_INTEGER, V_FLOAT, V_STRING, "
                            "V_TIMESTAMP) VALUES (:VAR_ID, :VAR_S_PARAM, :VAR_V_INTEGER, NULL, "
                            ":VAR_V_STRING, :VAR_V_TIMESTAMP)"));
    // The SYS_VAR IDs run from 1, in the order the rows are written.
    int id = 0;
    // AString and ATime are NULL when not given.
    const auto insert = [&](const QString& AParam, qint64 AInteger, const QString* AString,
                            const TDateTime* ATime) {
        q.ParamByName(QStringLiteral("VAR_ID")).SetAsInteger(++id);
        q.ParamByName(QStringLiteral("VAR_S_PARAM")).SetAsString(AParam);
        // V_INTEGER takes 32 bits. DBIDs pass through KeyToSQLInteger before they reach this
        // lambda.
        q.ParamByName(QStringLiteral("VAR_V_INTEGER")).SetAsInteger(static_cast<qint32>(AInteger));
        if (AString)
            q.ParamByName(QStringLiteral("VAR_V_STRING")).SetAsString(*AString);
        else
            q.ParamByName(QStringLiteral("VAR_V_STRING")).Clear();
        if (ATime)
            q.ParamByName(QStringLiteral("VAR_V_TIMESTAMP")).SetAsDateTime(*ATime);
        else
            q.ParamByName(QStringLiteral("VAR_V_TIMESTAMP")).Clear();
        q.ExecSQL();
    };
    // The package info row comes first, with DBID, description and export time, then the three
    // version parts. After them come one DBRelation row for each package imported into the source
    // database and one row for each system update applied to it.
    insert(KVPackageHeader::PackageInfo, KeyToSQLInteger(ADBId), &ADescription, &AExportDateTime);
    insert(KVPackageHeader::MajorVersion, KVDBMajorVersion, nullptr, nullptr);
    insert(KVPackageHeader::MinorVersion, KVDBMinorVersion, nullptr, nullptr);
    insert(KVPackageHeader::BuildVersion, KVDBBuildVersion, nullptr, nullptr);
    if (!AFrom.PackageImportedEmpty()) {
        AFrom.PackageImportedFirst();
        TKVDataBasePackageImported package;
        while (!AFrom.PackageImportedEof() && AFrom.PackageImportedGetRecord(package)) {
            insert(KVPackageHeader::DBRelation, KeyToSQLInteger(package.PackageDBId),
                   &package.Description,
                   package.ExportDateTime > 0 ? &package.ExportDateTime : nullptr);
            AFrom.PackageImportedNext();
        }
    }
    if (!AFrom.DBSysUpdateEmpty()) {
        AFrom.DBSysUpdateFirst();
        TKVDataBaseSysUpdate update;
        while (!AFrom.DBSysUpdateEof() && AFrom.DBSysUpdateGetRecord(update)) {
            // A system update's major and minor versions are packed into one integer, and its
            // version text goes into V_STRING.
            insert(KVPackageHeader::DBSysUpdateRelation,
                   TKVDataBase::DBSysUpdateVersionsToInt(update.SysUpdMajorVersion,
                                                         update.SysUpdMinorVersion),
                   &update.SysUpdVersionStr, nullptr);
            AFrom.DBSysUpdateNext();
        }
    }
}

int TKVPackageHeader::ErrorCode() const {
    // Starts as unreadable. When VersionsRead holds, an unsupported version gives
    // pecUnsupportedVersion, and a supported one gives pecNone only with a valid date.
    int code = pecHeaderUnreadable;
    if (VersionsRead())
        code = !VersionSupported() ? pecUnsupportedVersion
                                   : (DateValid ? pecNone : pecHeaderUnreadable);
    // A missing info row overrides every case. A supported version without an info row still reads
    // as pecHeaderUnreadable.
    if (!InfoRead)
        code = pecHeaderUnreadable;
    return code;
}

TKVPackageHeader ReadPackageHeader(TIBTransaction& ATransaction) {
    TKVPackageHeader h;
    TIBQuery q(ATransaction.DefaultDatabase(), &ATransaction);
    q.SetSQL(QStringLiteral("SELECT S_PARAM, V_INTEGER, V_STRING, V_TIMESTAMP FROM SYS_VAR;"));
    q.Open();
    TIBField& name = q.Fields(0);
    TIBField& integer = q.Fields(1);
    TIBField& text = q.Fields(2);
    TIBField& time = q.Fields(3);
    // Header names are compared without regard to case.
    const auto is = [&name](const QString& AName) {
        return name.AsString().compare(AName, Qt::CaseInsensitive) == 0;
    };
    while (!q.Eof()) {
        // A system-update info row sets SysUpdate, clears DBId and counts its date as valid. Once
        // it is set, a package info row met later is ignored, while one met earlier is overwritten
        // except for its export time.
        if (is(KVPackageHeader::DBSysUpdateInfo)) {
            h.SysUpdate = true;
            h.DBId = 0;
            h.SysUpdateVersion = static_cast<quint32>(integer.AsInteger());
            h.Description = text.AsString();
            h.InfoRead = true;
            h.DateValid = true;
        } else if (is(KVPackageHeader::PackageInfo)) {
            if (!h.SysUpdate) {
                h.DBId = integer.AsKey();
                h.Description = text.AsString();
                h.ExportDateTime = time.AsDateTime();
                h.InfoRead = true;
                // An export time of zero or below marks the date invalid, which ErrorCode reports
                // as unreadable.
                h.DateValid = h.ExportDateTime > 0;
            }
        } else if (is(KVPackageHeader::MajorVersion)) {
            h.Major = integer.AsInteger();
            h.MajorRead = true;
        } else if (is(KVPackageHeader::MinorVersion)) {
            h.Minor = integer.AsInteger();
            h.MinorRead = true;
        } else if (is(KVPackageHeader::BuildVersion)) {
            h.Build = integer.AsInteger();
            h.BuildRead = true;
        } else if (is(KVPackageHeader::NoIncludeInfo)) {
            // Set only by a value above zero, and PackageGeneralRows shows its warning only for
            // system packages.
            h.NoInclude = integer.AsInteger() > 0;
        }
        q.Next();
    }
    return h;
}

TKVPackageInfo ReadPackageInfo(TIBDatabase& ADataBase, TIBTransaction& ATransaction,
                               const QString& AFileName, const QString& AUserName,
                               TKVExchangeMonitor& AMonitor, QString* AErrorText) {
    TKVPackageInfo info;
    info.piPackageFile = AFileName;
    // Starts from unknown structure. When the file lacks the package tables, the header is never
    // read and the code stays as it is.
    info.piErrorCode = pecUnknownStructure;
    QString errorText;
    TKVPackageCopy copy;
    // The package is read from a copy. When that copy cannot be opened, the function returns at
    // once with the copy's code and text, and only the file name is filled.
    if (copy.Open(ADataBase, AFileName, AUserName, AMonitor) != TKVPackageCopy::pcoOpened) {
        info.piErrorCode = copy.ErrorCode();
        if (AErrorText)
            *AErrorText = copy.ErrorText();
        return info;
    }
    // Whether the file's tables and header were read: an error before that is the engine's,
    // not the package's structure.
    bool examined = false;
    try {
        // The statements run beside the windows: the first of the program on the package's
        // texts may take long (the engine loads its character set), and the counts read every
        // row of their tables.
        RunStepsBesideWindows(
            [&] {
                TIBTransactionScope scope(ATransaction);
                if (IsPackageDataBase(ADataBase)) {
                    const TKVPackageHeader h = ReadPackageHeader(ATransaction);
                    info.piPackageDBID = h.DBId;
                    info.piPackageDescription = h.Description;
                    info.piDBMajorVersion = h.Major;
                    info.piDBMinorVersion = h.Minor;
                    info.piDBBuildVersion = h.Build;
                    info.piDBSysUpdate = h.SysUpdate;
                    info.piDBSysUpdateVersion = static_cast<qint32>(h.SysUpdateVersion);
                    info.piDBSysNoIncludeInfo = h.NoInclude;
                    info.piPackageExportDateTime = h.ExportDateTime;
                    info.piErrorCode = h.ErrorCode();
                }
                // Set once the tables and header have been checked, whether or not the file turned
                // out to be a package. After that point, a failure keeps the header's code.
                examined = true;
                if (info.piErrorCode == pecNone) {
                    TIBQuery q(&ADataBase, &ATransaction);
                    QStringList include;
                    // For a system update, the include lines come from its DBSysUpdateInclude
                    // rows, each given as version and text. Any other package gets one line with
                    // its own DBID, description and export time.
                    if (info.piDBSysUpdate) {
                        q.SetSQL(QStringLiteral("SELECT S_PARAM, V_INTEGER, V_STRING FROM SYS_VAR "
                                                "WHERE UPPER(S_PARAM) = :VAR_S_PARAM;"));
                        q.ParamByName(QStringLiteral("VAR_S_PARAM"))
                            .SetAsString(KVPackageHeader::DBSysUpdateInclude);
                        for (q.Open(); !q.Eof(); q.Next())
                            include << SysUpdateLine(static_cast<quint32>(q.Fields(1).AsInteger()),
                                                     q.Fields(2).AsString());
                        q.Close();
                    } else {
                        include << PackageLine(info.piPackageDBID, info.piPackageDescription,
                                               info.piPackageExportDateTime);
                    }
                    info.piIncludeInfo = include.join(kCRLF);

                    // Relations are collected only for packages that are not system updates. Every
                    // SYS_VAR row is scanned, and V_INTEGER holds either a DBID or a packed
                    // version, depending on the row's name.
                    if (!info.piDBSysUpdate) {
                        QStringList relations;
                        q.SetSQL(QStringLiteral(
                            "SELECT S_PARAM, V_INTEGER, V_STRING, V_TIMESTAMP FROM SYS_VAR;"));
                        for (q.Open(); !q.Eof(); q.Next()) {
                            const QString name = q.Fields(0).AsString();
                            const auto version = static_cast<quint32>(q.Fields(1).AsInteger());
                            if (name.compare(KVPackageHeader::DBRelation, Qt::CaseInsensitive) == 0)
                                relations << PackageLine(version, q.Fields(2).AsString(),
                                                         q.Fields(3).AsDateTime());
                            else if (name.compare(KVPackageHeader::DBSysUpdateRelation,
                                                  Qt::CaseInsensitive) == 0)
                                relations << SysUpdateLine(version, q.Fields(2).AsString());
                        }
                        q.Close();
                        info.piRelationInfo = relations.join(kCRLF);
                    }

                    // Counts the rows of the table of each item kind, reading every row of that
                    // table.
                    const auto count = [&](TKVItemType AItemType) {
                        return CountRows(ATransaction, ItemKind(AItemType).TableName());
                    };
                    info.piClassesCount = count(itClass);
                    info.piCasesCount = count(itCase);
                    info.piMakersCount = count(itMaker);
                    info.piUnitsCount = count(itUnit);
                    info.piBaseParamsCount = count(itBaseParam);
                    info.piElementTypesCount = count(itElementType);
                    info.piParamsCount = count(itParam);
                    info.piPinsCount = count(itPin);
                    info.piElementAnalogsCount = count(itElementAnalog);
                }
                scope.Commit();
            },
            {&ADataBase});
    } catch (const Exception& e) {
        AMonitor.AddLogMsg(ExceptionLogMsg(e));
        // Only a failure before the check gets pecReadFailed and the engine's message. After the
        // check, the header's code stands and the failure is only logged.
        if (!examined) {
            info.piErrorCode = pecReadFailed;
            errorText = PackageReadErrorText(e.Message());
        }
    } catch (const EJobStopped&) {
        // On a stop, the file is closed and the stop goes on to the caller; info is not returned.
        ClosePackageFile(ADataBase, &AMonitor);
        throw;
    }
    ClosePackageFile(ADataBase, &AMonitor);
    if (AErrorText)
        *AErrorText = !errorText.isEmpty()
                          ? errorText
                          : PackageErrorText(info.piErrorCode, info.piDBMajorVersion,
                                             info.piDBMinorVersion, info.piDBBuildVersion);
    return info;
}

std::vector<TKVPackageInfoRow> PackageGeneralRows(const TKVPackageInfo& AInfo) {
    std::vector<TKVPackageInfoRow> rows;
    rows.push_back({QStringLiteral("Файл пакета"), AInfo.piPackageFile});
    rows.push_back({QStringLiteral("Версия БД"), QStringLiteral("%1.%2.%3")
                                                     .arg(AInfo.piDBMajorVersion)
                                                     .arg(AInfo.piDBMinorVersion)
                                                     .arg(AInfo.piDBBuildVersion)});
    // Thematic and user packages show their DBID and description and no export date. System
    // packages show the update version, the export date, the description and, when NoInclude is
    // set, a warning row.
    if (!AInfo.piDBSysUpdate) {
        rows.push_back(
            {QStringLiteral("Пакет обновления"), QStringLiteral("тематический/пользовательский")});
        rows.push_back({QStringLiteral("DBID"), QString::number(AInfo.piPackageDBID)});
        rows.push_back({QStringLiteral("Описание"), AInfo.piPackageDescription});
        return rows;
    }
    rows.push_back({QStringLiteral("Пакет обновления"), QStringLiteral("системный")});
    rows.push_back({QStringLiteral("Версия обновления"),
                    SysUpdateVersionStr(static_cast<quint32>(AInfo.piDBSysUpdateVersion))});
    rows.push_back({QStringLiteral("Дата экспорта"), DateTimeToStr(AInfo.piPackageExportDateTime)});
    rows.push_back({QStringLiteral("Описание"), AInfo.piPackageDescription});
    if (AInfo.piDBSysNoIncludeInfo)
        rows.push_back({QStringLiteral("Информация о пакете"),
                        QStringLiteral("не будет включена в список импорта!")});
    return rows;
}

std::vector<TKVPackageInfoRow> PackageCompositionRows(const TKVPackageInfo& AInfo) {
    const std::pair<TKVItemType, quint32> counts[] = {
        {itClass, AInfo.piClassesCount},
        {itCase, AInfo.piCasesCount},
        {itMaker, AInfo.piMakersCount},
        {itUnit, AInfo.piUnitsCount},
        {itBaseParam, AInfo.piBaseParamsCount},
        {itElementType, AInfo.piElementTypesCount},
        {itParam, AInfo.piParamsCount},
        {itPin, AInfo.piPinsCount},
        {itElementAnalog, AInfo.piElementAnalogsCount}};
    std::vector<TKVPackageInfoRow> rows;
    // The rows follow the order of the item kinds above, and each caption ends with a colon.
    for (const auto& [itemType, count] : counts)
        rows.push_back(
            {ItemKind(itemType).ListCaptionText() + QLatin1Char(':'), QString::number(count)});
    return rows;
}

QStringList PackageInfoLines(const QString& AText) {
    // An empty text gives no lines at all, rather than the one empty line that split would give.
    return AText.isEmpty() ? QStringList() : AText.split(kCRLF);
}

QString PackageInfoClipboardText(const TKVPackageInfo& AInfo) {
    QStringList lines;
    lines << QStringLiteral("Общая информация\r\n\r\n");
    for (const TKVPackageInfoRow& row : PackageGeneralRows(AInfo))
        lines << (row.Value.isEmpty() ? row.Caption
                                      : row.Caption + QStringLiteral(":  ") + row.Value);
    lines << QStringLiteral("\r\n\r\nПакет содержит обновления:\r\n\r\n");
    lines << PackageInfoLines(AInfo.piIncludeInfo);
    lines << QStringLiteral("\r\n\r\nПакет требует наличие обновлений:\r\n\r\n");
    lines << PackageInfoLines(AInfo.piRelationInfo);
    lines << QStringLiteral("\r\n\r\nСостав пакета\r\n\r\n");
    for (const TKVPackageInfoRow& row : PackageCompositionRows(AInfo))
        lines << row.Caption + QLatin1Char(' ') + row.Value;
    QString text;
    // Every entry gets a CRLF appended, so the headings, which carry CRLFs of their own, are
    // surrounded by blank lines.
    for (const QString& line : lines)
        text += line + kCRLF;
    return text;
}
