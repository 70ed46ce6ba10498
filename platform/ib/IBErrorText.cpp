// The engine's errors in the user's terms: which kind of failure its codes show, and the Russian
// sentence that tells it.

#include "platform/ib/IBClientPrivate.h"
#include "platform/sys/SystemErrors.h"
#include "platform/sys/Win1251.h"

#include <QDir>

#include <cerrno>
#include <initializer_list>

namespace {

// Returns true as soon as the error carries any one of the listed engine codes; the order of the
// list does not matter, and an empty list gives false.
bool HasAny(const EIBError& AError, std::initializer_list<ISC_STATUS> ACodes) {
    for (const ISC_STATUS code : ACodes)
        if (AError.HasIBErrorCode(static_cast<int>(code)))
            return true;
    return false;
}

// Covers the eight engine I/O codes. IBErrorKind uses it as the fallback for iekFileError, and
// IBErrorText uses it to decide whether an iekFileInUse error gets a file sentence or the
// whole-database sentence.
bool IsFileError(const EIBError& AError) {
    return HasAny(AError,
                  {isc_io_error, isc_io_create_err, isc_io_open_err, isc_io_close_err,
                   isc_io_read_err, isc_io_write_err, isc_io_delete_err, isc_io_access_err});
}

// The kind of a file error by the system's error code; iekOther for a code without one.
TIBErrorKind SystemErrorKind(int AErrorCode) {
    // A zero code, which is what the error holds when the system gave none, falls to default and
    // gives iekOther, so IBErrorKind moves on to the engine's own codes.
    switch (AErrorCode) {
    case ENOSPC:
    // A quota running out and a file outgrowing its size limit are told as a full disk, because
    // both take the same advice.
    case EDQUOT:
    case EFBIG:
        return iekDiskFull;
    case EACCES:
    case EPERM:
        return iekNoAccess;
    case EROFS:
        return iekReadOnlyDisk;
    case ENOENT:
    case ENOTDIR:
        return iekFileNotFound;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return iekFileInUse;
    default:
        return iekOther;
    }
}

// "Не удалось записать файл «x»" and the like, by what the engine was doing with the file.
QString FileOperationText(const EIBError& AError) {
    // Without a file name the sentence speaks of the database file in general; with one, the name
    // is quoted with the platform's separators, so a path with '/' shows with '\' on Windows.
    const QString file =
        AError.FileName().isEmpty()
            ? QStringLiteral("файл базы данных")
            : QStringLiteral("файл «%1»").arg(QDir::toNativeSeparators(AError.FileName()));
    // When several I/O codes are present, the first check wins: write before read, read before
    // create, then delete, then close. Anything else falls to the "could not open" sentence,
    // including isc_io_open_err, isc_io_access_err and plain isc_io_error.
    if (HasAny(AError, {isc_io_write_err}))
        return QStringLiteral("Не удалось записать %1").arg(file);
    if (HasAny(AError, {isc_io_read_err}))
        return QStringLiteral("Не удалось прочитать %1").arg(file);
    if (HasAny(AError, {isc_io_create_err}))
        return QStringLiteral("Не удалось создать %1").arg(file);
    if (HasAny(AError, {isc_io_delete_err}))
        return QStringLiteral("Не удалось удалить %1").arg(file);
    if (HasAny(AError, {isc_io_close_err}))
        return QStringLiteral("Не удалось закрыть %1").arg(file);
    return QStringLiteral("Не удалось открыть %1").arg(file);
}

// A file error: what was done with which file, why, and what the user can do.
QString FileErrorSentence(const EIBError& AError, TIBErrorKind AKind) {
    QString reason;
    // A system code from the engine gives the reason word for word. Without one, a representative
    // errno for the kind is turned into text, so the reason has the system's usual wording and
    // agrees with the advice chosen below.
    if (AError.SystemErrorCode() != 0) {
        reason = SystemErrorText(AError.SystemErrorCode());
    } else {
        switch (AKind) {
        case iekDiskFull:
            reason = SystemErrorText(ENOSPC);
            break;
        case iekNoAccess:
            reason = SystemErrorText(EACCES);
            break;
        case iekReadOnlyDisk:
            reason = SystemErrorText(EROFS);
            break;
        case iekFileNotFound:
            reason = SystemErrorText(ENOENT);
            break;
        case iekFileInUse:
            reason = SystemErrorText(EBUSY);
            break;
        // Reached for iekFileError, the only file kind with no errno to stand for it.
        default:
            reason = QStringLiteral("ошибка чтения или записи");
            break;
        }
    }
    // The advice depends on the kind alone, not on which system code produced the reason.
    QString advice;
    switch (AKind) {
    case iekDiskFull:
        advice = QStringLiteral("Освободите место на диске и повторите действие.");
        break;
    case iekNoAccess:
        advice = QStringLiteral("Проверьте права доступа к файлу и его папке.");
        break;
    case iekReadOnlyDisk:
        advice = QStringLiteral("Скопируйте файл на диск, доступный для записи.");
        break;
    case iekFileNotFound:
        advice = QStringLiteral("Проверьте, что файл и его папка на месте и диск с ними "
                                "подключен.");
        break;
    case iekFileInUse:
        advice = QStringLiteral("Закройте файл в другой программе и повторите действие.");
        break;
    default:
        advice = QStringLiteral("Проверьте, доступен ли диск с этим файлом, и повторите "
                                "действие.");
        break;
    }
    // The result has two lines, for example "Не удалось записать файл «x»: <text for ENOSPC>." and
    // then the free-space advice. The period after the reason comes from this template.
    return QStringLiteral("%1: %2.\n%3").arg(FileOperationText(AError), reason, advice);
}

} // namespace

// Each '\n'-separated line goes through DecodeUtf8OrWin1251 on its own, so the choice made for one
// line has no effect on another. An empty input is one empty line and gives an empty string.
QString DecodeIBText(const QByteArray& AText) {
    const QList<QByteArray> lines = AText.split('\n');
    QStringList decoded;
    decoded.reserve(lines.size());
    for (const QByteArray& line : lines)
        decoded << DecodeUtf8OrWin1251(line);
    return decoded.join(QLatin1Char('\n'));
}

// The checks run in order and the first match decides. An error carrying both isc_conn_lost and
// isc_io_write_err is therefore iekConnectionLost, and a shutdown code outranks every file code.
TIBErrorKind IBErrorKind(const EIBError& AError) {
    if (HasAny(AError,
               {isc_att_shutdown, isc_conn_lost, isc_lost_db_connection, isc_network_error,
                isc_net_read_err, isc_net_write_err, isc_net_server_shutdown, isc_bad_db_handle}))
        return iekConnectionLost;
    if (HasAny(AError, {isc_shutdown, isc_shutinprog}))
        return iekDataBaseShutdown;
    if (HasAny(AError, {isc_open_trans}))
        return iekOpenTransactions;
    // isc_already_opened decides before the system code is looked at, so it is always iekFileInUse
    // even when the system reported something else.
    if (HasAny(AError, {isc_already_opened}))
        return iekFileInUse;
    // A file error is told by what the system said of it.
    if (const TIBErrorKind kind = SystemErrorKind(AError.SystemErrorCode()); kind != iekOther)
        return kind;
    // Reached only when the system code maps to no kind. For example, isc_io_access_err together
    // with ENOSPC has already become iekDiskFull above.
    if (HasAny(AError, {isc_io_access_err, isc_no_priv}))
        return iekNoAccess;
    if (HasAny(AError, {isc_badodsver, isc_wrong_ods}))
        return iekOtherVersion;
    // Damage is checked before the generic file test, so an I/O code that arrives together with a
    // checksum error is told as iekDamaged.
    if (HasAny(AError, {isc_db_corrupt, isc_bug_check, isc_bad_checksum, isc_page_type_err,
                        isc_badpage, isc_bad_db_format}))
        return iekDamaged;
    // Any I/O code left without a telling system code ends up here.
    if (IsFileError(AError))
        return iekFileError;
    if (HasAny(AError, {isc_bad_conn_str}))
        return iekBadFileName;
    if (HasAny(AError, {isc_deadlock, isc_lock_conflict, isc_update_conflict, isc_lock_timeout}))
        return iekConflict;
    if (HasAny(AError, {isc_read_only_database, isc_read_only_trans}))
        return iekReadOnly;
    if (HasAny(AError, {isc_unique_key_violation, isc_no_dup}))
        return iekDuplicate;
    if (HasAny(AError, {isc_foreign_key}))
        return iekReference;
    if (HasAny(AError, {isc_transliteration_failed, isc_malformed_string}))
        return iekTextCharacter;
    // The engine's arithmetic exception lands in this kind as well; IBErrorText tells a division
    // by zero apart by the extra codes it carries.
    if (HasAny(AError, {isc_string_truncation, isc_arith_except}))
        return iekTextTooLong;
    if (HasAny(AError, {isc_virmemexh}))
        return iekOutOfMemory;
    return iekOther;
}

// Most sentences say what happened and, on a second line, what the user can do. iekOther, and any
// kind the switch does not list, falls to the generic sentence after it.
QString IBErrorText(const EIBError& AError) {
    const TIBErrorKind kind = IBErrorKind(AError);
    switch (kind) {
    case iekConnectionLost:
        return QStringLiteral("Соединение с базой данных потеряно, и действие не выполнено.\n"
                              "Отключитесь от базы данных и подключитесь к ней снова.");
    case iekDataBaseShutdown:
        // The file name is inserted only when the error has one; both variants share the same
        // maintenance-mode suffix.
        return (AError.FileName().isEmpty()
                    ? QStringLiteral("База данных закрыта для подключений")
                    : QStringLiteral("База данных «%1» закрыта для подключений")
                          .arg(QDir::toNativeSeparators(AError.FileName()))) +
               QStringLiteral(": её перевели в режим обслуживания.\n"
                              "Верните базу в рабочий режим (gfix -online) и подключитесь снова.");
    case iekDiskFull:
    case iekNoAccess:
    case iekReadOnlyDisk:
    case iekFileNotFound:
    case iekFileError:
        return FileErrorSentence(AError, kind);
    case iekFileInUse:
        // iekFileInUse comes from isc_already_opened or from a busy system code. When an I/O code
        // is present, for example EBUSY while writing, the file sentence is used; otherwise the
        // sentence about another program holding the database is used.
        if (IsFileError(AError))
            return FileErrorSentence(AError, kind);
        return QStringLiteral("Файл базы данных занят другой программой: его уже открыла другая "
                              "копия этой программы или другая программа, работающая с базами "
                              "Firebird.\n"
                              "Закройте базу в той программе и повторите действие.");
    case iekBadFileName:
        return QStringLiteral("Сервер баз данных не принял имя файла: в нём есть символы, "
                              "которые он не может прочитать, или имя задано неверно.");
    case iekDamaged:
        return QStringLiteral("Файл базы данных повреждён: сервер баз данных нашёл в нём ошибку.\n"
                              "Восстановите базу из резервной копии или проверьте и исправьте её "
                              "утилитой gfix.");
    case iekOtherVersion:
        return QStringLiteral("Файл — база данных другой версии Firebird, а программа открывает "
                              "базы Firebird 3 (структура ODS 12).");
    case iekConflict:
        return QStringLiteral("Эти данные сейчас изменяет другая операция (другое окно программы "
                              "или другая программа), и действие не выполнено.\n"
                              "Повторите действие позже.");
    case iekReadOnly:
        return QStringLiteral("База данных не принимает изменений: она открыта только для "
                              "чтения.");
    case iekDuplicate:
        return QStringLiteral("Такая запись уже есть в базе данных: значение, которое должно быть "
                              "единственным, повторяется.");
    case iekReference:
        return QStringLiteral("Действие нарушило бы связи между записями базы данных: запись "
                              "ссылается на отсутствующую запись, или на нее ссылаются другие "
                              "записи.");
    case iekTextCharacter:
        return QStringLiteral("Текст содержит символ, который база данных не может сохранить в "
                              "своей кодировке.");
    case iekTextTooLong:
        // The engine's arithmetic exception covers a division by zero too.
        if (HasAny(AError,
                   {isc_exception_integer_divide_by_zero, isc_exception_float_divide_by_zero}))
            return QStringLiteral("Деление на ноль в вычислении базы данных: действие не "
                                  "выполнено.");
        return QStringLiteral("Значение не помещается в поле базы данных: текст слишком длинный "
                              "или число слишком велико.");
    case iekOutOfMemory:
        return QStringLiteral("Серверу баз данных не хватило памяти, и действие не выполнено.");
    case iekOpenTransactions:
        return (AError.FileName().isEmpty()
                    ? QStringLiteral("База данных не закрыта")
                    : QStringLiteral("База данных «%1» не закрыта")
                          .arg(QDir::toNativeSeparators(AError.FileName()))) +
               QStringLiteral(": в ней остались открытыми транзакции, изменения которых не "
                              "удалось отменить. Ни одно из этих изменений база данных не "
                              "сохранит.\nПроверьте, доступен ли диск с файлом базы данных, и "
                              "отключитесь от нее снова.");
    // Breaks out so that the fallback sentence after the switch is the only place the generic text
    // is written.
    case iekOther:
        break;
    }
    return QStringLiteral("Ошибка базы данных: действие не выполнено.");
}

// An EIBError's user text is just IBErrorText applied to itself.
QString EIBError::UserMessage() const {
    return IBErrorText(*this);
}
