/*
 * Turns the outcome of opening a database file into texts for the user. CheckDataBaseFile takes
 * the verdict of IBCheckDataBaseFile and throws EDataBaseFileError with a message for each
 * refusal. DataBaseOpenErrorText maps an engine error's IBErrorKind to a message that names the
 * file. ShowDataBaseOpenError puts that message in the error box, with the engine's own message as
 * the details. Every text shows the file with native separators and ends with what the user can
 * do, so a new verdict or kind needs both parts.
 */
#include "core/KVDataBaseOpen.h"

#include "core/KVUserInterface.h"
#include "platform/ib/IBDataBaseFile.h"
#include "platform/sys/SystemErrors.h"

#include <QDir>
#include <cerrno>
#include <ibase.h>

namespace {

// Shared advice, appended to the damaged-file texts of both CheckDataBaseFile and
// DataBaseOpenErrorText.
const QString kRestore = QStringLiteral("Восстановите базу из резервной копии.");

// AVersion goes straight after "Firebird" with no space, so it must be empty or begin with a
// space. For example, FODSMajor 11 and FODSMinor 2 from CheckDataBaseFile give " (структура ODS
// 11.2)". The engine path passes an empty string because its error carries no structure numbers.
QString OtherVersionText(const QString& AFile, const QString& AVersion) {
    return QStringLiteral("Файл «%1» — база данных другой версии Firebird%2, а программа "
                          "открывает базы Firebird 3 (структура ODS 12).\n"
                          "Переведите базу в формат Firebird 3: сделайте её копию (gbak) в той "
                          "версии Firebird, в которой она создана, и восстановите копию в "
                          "Firebird 3.")
        .arg(AFile, AVersion);
}

} // namespace

void CheckDataBaseFile(const QString& AFileName) {
    // The verdict comes only from reading the file, so the engine has not touched it yet when one
    // of these texts is thrown.
    const TIBFileCheck check = IBCheckDataBaseFile(AFileName);
    const QString file = QDir::toNativeSeparators(AFileName);
    // fvDataBase returns normally; each other listed verdict throws. A caller can therefore open
    // the file only after this returns.
    switch (check.FVerdict) {
    case fvDataBase:
        return;
    case fvNotRegular:
        throw EDataBaseFileError(QStringLiteral("Файл «%1» не является базой данных: %2.\n"
                                                "Выберите файл базы данных программы (обычно с "
                                                "расширением .fdb).")
                                     .arg(file, check.FReason));
    case fvUnreadable:
        // A permission denial asks for access rights instead of quoting the system error; any
        // other error number is spelled out through SystemErrorText.
        if (check.FSystemError == EACCES || check.FSystemError == EPERM)
            throw EDataBaseFileError(
                QStringLiteral("Нет прав на чтение файла базы данных «%1».\n"
                               "Попросите администратора компьютера открыть вам доступ к файлу "
                               "или скопируйте базу в свою папку.")
                    .arg(file));
        throw EDataBaseFileError(QStringLiteral("Не удалось прочитать файл базы данных «%1»: "
                                                "%2.\n"
                                                "Проверьте, доступен ли диск с этим файлом, и "
                                                "подключитесь снова.")
                                     .arg(file, SystemErrorText(check.FSystemError)));
    case fvEmpty:
        throw EDataBaseFileError(QStringLiteral("Файл «%1» пуст: в нём нет базы данных.\n"
                                                "Выберите другой файл или восстановите базу из "
                                                "резервной копии.")
                                     .arg(file));
    case fvNotADataBase:
        throw EDataBaseFileError(QStringLiteral("Файл «%1» не является базой данных.\n"
                                                "Выберите файл базы данных программы (обычно с "
                                                "расширением .fdb).")
                                     .arg(file));
    case fvOtherVersion:
        throw EDataBaseFileError(OtherVersionText(
            file,
            QStringLiteral(" (структура ODS %1.%2)").arg(check.FODSMajor).arg(check.FODSMinor)));
    // The sizes are numbers, so they go through separate arg calls after the file name. A size of
    // 4096 against an expected 8192 reads "в нём 4096 байт … не меньше 8192 байт".
    case fvTruncated:
        throw EDataBaseFileError(QStringLiteral("Файл базы данных «%1» обрезан: в нём %2 байт, а "
                                                "база занимает не меньше %3 байт.\n"
                                                "Вероятно, файл скопирован не до конца. "
                                                "Скопируйте базу заново или восстановите её из "
                                                "резервной копии.")
                                     .arg(file)
                                     .arg(check.FSize)
                                     .arg(check.FExpectedSize));
    case fvDamaged:
        throw EDataBaseFileError(QStringLiteral("Файл базы данных «%1» повреждён: за его "
                                                "заголовком нет страниц базы данных.\n%2")
                                     .arg(file, kRestore));
    }
}

// Only the file name and the kind of failure shape the text; the engine's message is shown apart,
// as details, by ShowDataBaseOpenError.
QString DataBaseOpenErrorText(const EIBError& AError, const QString& AFileName) {
    const QString file = QDir::toNativeSeparators(AFileName);
    switch (IBErrorKind(AError)) {
    // Both kinds get the same text because the open always asks for write access, so a read-only
    // disk and missing rights look the same to the user.
    case iekNoAccess:
    case iekReadOnlyDisk:
        return QStringLiteral("Нет прав на запись в файл базы данных «%1», а программа открывает "
                              "базу только с правом записи.\n"
                              "Разрешите запись в этот файл (снимите с него защиту от записи) "
                              "или скопируйте базу в папку, где у вас есть право записи, и "
                              "подключитесь снова.")
            .arg(file);
    // Both kinds mean the file is held by another process, so both get one text.
    case iekFileInUse:
    case iekConflict:
        return QStringLiteral("Файл базы данных «%1» занят другой программой: его уже открыла "
                              "другая копия этой программы или другая программа, работающая с "
                              "базами Firebird.\n"
                              "Закройте базу в той программе и подключитесь снова.")
            .arg(file);
    // An engine error carries no structure numbers, so the version part stays empty.
    case iekOtherVersion:
        return OtherVersionText(file, QString());
    case iekDataBaseShutdown:
        return QStringLiteral("База данных «%1» закрыта для подключений: её перевели в режим "
                              "обслуживания.\n"
                              "Верните базу в рабочий режим (gfix -online) и подключитесь снова.")
            .arg(file);
    case iekDamaged:
        return QStringLiteral("Файл базы данных «%1» повреждён, и открыть базу нельзя.\n%2 Или "
                              "проверьте и исправьте её утилитой gfix.")
            .arg(file, kRestore);
    // A missing file and a file error share this case; only an engine read error among the codes
    // is told as damage.
    case iekFileNotFound:
    case iekFileError:
        // A page the engine could not read at the open: the file is broken.
        if (AError.HasIBErrorCode(int(isc_io_read_err)))
            return QStringLiteral("Файл базы данных «%1» повреждён, и открыть базу нельзя.\n%2 "
                                  "Или проверьте и исправьте её утилитой gfix.")
                .arg(file, kRestore);
        return QStringLiteral("Не удалось открыть файл базы данных «%1».\n"
                              "Проверьте, что файл на месте и доступен, и подключитесь снова.")
            .arg(file);
    // The details box filled by ShowDataBaseOpenError carries the server's words, so this text
    // only points there.
    case iekOther:
        return QStringLiteral("Не удалось подключиться к базе данных «%1».\n"
                              "Что ответил сервер баз данных, сказано в подробностях.")
            .arg(file);
    default:
        break;
    }
    // Kinds with no case of their own put IBErrorText into the main text, because no advice of
    // their own is written for them.
    return QStringLiteral("Не удалось подключиться к базе данных «%1».\n%2")
        .arg(file, IBErrorText(AError));
}

// The dynamic_cast picks out engine errors for the open-specific text; every other exception goes
// to ShowExceptionBox unchanged. AOwnedByApp is passed on in both cases.
void ShowDataBaseOpenError(const Exception& AError, const QString& AFileName, bool AOwnedByApp) {
    if (const auto* engine = dynamic_cast<const EIBError*>(&AError)) {
        KVUserInterface().ShowSystemErrorDetails(ErrorBoxCaption(),
                                                 DataBaseOpenErrorText(*engine, AFileName),
                                                 engine->Message(), AOwnedByApp);
        return;
    }
    ShowExceptionBox(AError, AOwnedByApp);
}
