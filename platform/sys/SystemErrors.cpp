/*
 * Turns system error codes into Russian phrases for messages about files. SystemErrorText maps an
 * errno value to a fixed phrase, and gives codes that mean the same to the user one phrase.
 * FileErrorCode recovers the errno behind a QFileDevice's last error by matching its error text.
 * FileErrorText joins the two and falls back to the file's own text.
 */
#include "platform/sys/SystemErrors.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

QString SystemErrorText(int AErrorCode) {
    switch (AErrorCode) {
    case ENOSPC:
        return QStringLiteral("на диске нет свободного места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота пользователя: на диске нет места для "
                              "ваших файлов");
    case EFBIG:
        return QStringLiteral("файл слишком велик для этого диска");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа к файлу или к его папке");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
        return QStringLiteral("файл или папка не найдены");
    case ENOTDIR:
        return QStringLiteral("в пути к файлу вместо папки стоит файл");
    case EISDIR:
        return QStringLiteral("под этим именем есть папка");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case ELOOP:
        return QStringLiteral("в пути к файлу символические ссылки ведут по кругу");
    case EEXIST:
        return QStringLiteral("файл с этим именем уже есть");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят другой программой");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода: диск не прочитал или не записал данные");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("устройство недоступно");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    case EINVAL:
        return QStringLiteral("система не принимает такое имя файла или такую операцию с ним");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
        return QStringLiteral("нет связи с сетевым диском");
    default:
        break;
    }
    // Any other code, say 9999, gives "ошибка системы 9999 (…)" with the C library's text for that
    // code, decoded from the local 8-bit code page.
    return QStringLiteral("ошибка системы %1 (%2)")
        .arg(AErrorCode)
        .arg(QString::fromLocal8Bit(std::strerror(AErrorCode)));
}

int FileErrorCode(const QFileDevice& AFile) {
    if (AFile.error() == QFileDevice::NoError)
        return 0;
    // The code is found by trying codes 1 to 255 and taking the first whose system text is equal.
    // A code above 255, or a text Qt wrote itself, yields 0.
    const QString text = AFile.errorString();
    // Qt gives the system's text of the code (qt_error_string) as the file's error text.
    for (int code = 1; code < 256; ++code)
        if (text == qt_error_string(code))
            return code;
    return 0;
}

QString FileErrorText(const QFileDevice& AFile) {
    const int code = FileErrorCode(AFile);
    return code != 0 ? SystemErrorText(code) : AFile.errorString();
}
