/*
 * Loads report plug-in libraries and reads their descriptions. A TKVReportLibrary loads its file
 * only when it is a regular file. It then looks up its function pointers by name: the four a
 * listing needs, or all of them. It reads each text by asking for its length first and then
 * letting the plug-in fill a buffer, converting the bytes from Win1251. ListReportPlugins makes
 * one library object per matching file in name order and keeps only the plug-ins whose listing
 * functions, database version and name are all usable. The pointers start null, so a Resolve call
 * must succeed before any reader is used.
 */
#include "reports/KVReportPlugin.h"

#include "core/KVCommon.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/Win1251.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The longest text a plug-in may hand over: far above any caption or statement, far below
// what a buffer allocation could fail on.
constexpr std::int32_t kMaxTextLength = 1 << 20;

} // namespace

QString ReportFolder(const QString& AProgramFolder) {
    return AProgramFolder + QStringLiteral("Reports/");
}

// Only the low 16 bits count: 0x10203 gives (0x102 & 0xFF) = 2 and 0x03 = 3, so "2.3".
QString ReportVersionToStr(quint32 AVersion) {
    return QString::number((AVersion >> 8) & 0xFF) + QLatin1Char('.') +
           QString::number(AVersion & 0xFF);
}

// On refusal load() is never called, so Loaded() stays false and every Resolve call after it
// fails.
TKVReportLibrary::TKVReportLibrary(const QString& AFileName) : FLibrary(AFileName) {
    // Only a regular file is loaded: loading a named pipe would wait for a writer for good.
    if (const QString reason = NotRegularFileReason(AFileName); !reason.isEmpty()) {
        FRefusal = EFileReadError(AFileName, reason).Message();
        return;
    }
    // A failed load is not recorded here; Loaded() reports it.
    FLibrary.load();
}

TKVReportLibrary::~TKVReportLibrary() {
    if (FLibrary.isLoaded())
        FLibrary.unload();
}

// A missing symbol leaves AFunction null, which is how the callers' && chains stop at the first
// gap.
template <class T> bool TKVReportLibrary::Resolve(T& AFunction, const char* AName) {
    AFunction = reinterpret_cast<T>(FLibrary.resolve(AName));
    return AFunction != nullptr;
}

bool TKVReportLibrary::ResolveListing() {
    // QLibrary::resolve loads the library if it is not loaded yet, so this check keeps a refused
    // file or a failed load from being loaded here after all.
    if (!Loaded())
        return false;
    return Resolve(FGetReportNameLen, "kvr_GetReportNameLen") &&
           Resolve(FGetReportName, "kvr_GetReportName") &&
           Resolve(FGetReportVersion, "kvr_GetReportVersion") &&
           Resolve(FGetSupportedDBVersion, "kvr_GetSupportedDBVersion");
}

bool TKVReportLibrary::ResolveAll() {
    // ResolveListing comes first, so a library that did not load fails here as well.
    return ResolveListing() && Resolve(FGetReportFieldCount, "kvr_GetReportFieldCount") &&
           Resolve(FGetReportFieldNameLenByIndex, "kvr_GetReportFieldNameLenByIndex") &&
           Resolve(FGetReportFieldNameByIndex, "kvr_GetReportFieldNameByIndex") &&
           Resolve(FGetReportFieldSortTypeByIndex, "kvr_GetReportFieldSortTypeByIndex") &&
           Resolve(FGetReportFieldWidthByIndex, "kvr_GetReportFieldWidthByIndex") &&
           Resolve(FGetReportSQLQueryLen, "kvr_GetReportSQLQueryLen") &&
           Resolve(FGetReportSQLQuery, "kvr_GetReportSQLQuery") &&
           Resolve(FSQLFieldIndexToReportFieldIndex, "kvr_SQLFieldIndexToReportFieldIndex") &&
           Resolve(FGetSQLFieldByIndexProcType, "kvr_GetSQLFieldByIndexProcType");
}

bool TKVReportLibrary::SupportsDBVersion() const {
    // The pointer is called unchecked, so ResolveListing must have succeeded; the three answers
    // reach IsSupportedDBVersion as major, minor, build.
    const std::int32_t build = FGetSupportedDBVersion(2);
    const std::int32_t minor = FGetSupportedDBVersion(1);
    const std::int32_t major = FGetSupportedDBVersion(0);
    return IsSupportedDBVersion(major, minor, build);
}

template <class TWrite>
std::optional<QString> TKVReportLibrary::ReadText(std::int32_t ALength, TWrite AWrite) {
    // The upper bound also keeps ALength + 1 from overflowing; a length of 0 gives a one-byte
    // buffer and an empty text.
    if (ALength < 0 || ALength > kMaxTextLength)
        return std::nullopt;
    QByteArray buffer(ALength + 1, '\0');
    AWrite(buffer.data());
    // The plug-in may write at most ALength bytes; the terminator is put back in case it
    // wrote one more, and the text ends at the first zero byte.
    buffer[ALength] = '\0';
    // Bytes after the first zero are dropped, so a text with an embedded zero is cut there.
    return FromWin1251(buffer.constData(), static_cast<qsizetype>(qstrlen(buffer.constData())));
}

std::optional<QString> TKVReportLibrary::Name() const {
    return ReadText(FGetReportNameLen(), FGetReportName);
}

std::optional<TKVReportColumn> TKVReportLibrary::Column(std::int32_t AIndex) const {
    // The sort type and width are asked only once the caption's length proved usable.
    const std::optional<QString> caption =
        ReadText(FGetReportFieldNameLenByIndex(AIndex),
                 [&](char* ABuffer) { FGetReportFieldNameByIndex(AIndex, ABuffer); });
    if (!caption)
        return std::nullopt;
    TKVReportColumn column;
    column.Caption = *caption;
    column.SortType = FGetReportFieldSortTypeByIndex(AIndex);
    column.Width = FGetReportFieldWidthByIndex(AIndex);
    return column;
}

std::optional<QString> TKVReportLibrary::SQLQuery() const {
    return ReadText(FGetReportSQLQueryLen(), FGetReportSQLQuery);
}

std::vector<TKVReportPluginInfo> ListReportPlugins(const QString& AFolder) {
    std::vector<TKVReportPluginInfo> result;
    const QDir folder(AFolder);
    // A folder that does not exist gives an empty list rather than an error.
    if (!folder.exists())
        return result;
    const QFileInfoList files =
        folder.entryInfoList({QString::fromLatin1(kReportPluginPattern)}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        // The library lives for one iteration, so each plug-in is unloaded before the next one is
        // loaded.
        TKVReportLibrary library(file.absoluteFilePath());
        if (!library.ResolveListing() || !library.SupportsDBVersion())
            continue;
        const std::optional<QString> name = library.Name();
        if (!name)
            continue;
        result.push_back({*name, file.fileName(), ReportVersionToStr(library.Version())});
    }
    return result;
}
