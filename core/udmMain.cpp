/*
 * Keeps the program's options as global variables: the constructor reads them from the settings
 * file in the program folder, and the destructor writes them back. TdmMain also holds the main
 * database connection with its lock file, the system variables and the local settings rows.
 * DataBaseConnect checks the file and takes a lock file on network drives or shares. It then opens
 * the database, checks its tables, reads SYS_VAR and refuses unsuitable databases through
 * RefuseConnection; DataBaseDisconnect closes the database and gives up the lock. Writes to the
 * database run through MainIBQuery inside ExecuteInTransaction, and only where CanWriteDataBase
 * allows. LoadNewsInfo downloads a news file over HTTP, through a proxy if one is set, and fills
 * the news list.
 */
#include "core/udmMain.h"

#include "core/KVDataBaseOpen.h"
#include "core/KVMainWindowLink.h"
#include "core/KVRowReaders.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/SysDrive.h"
#include "platform/sys/Win1251.h"
#include "resources/KVResources.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------- options

quint16 LangCode = 0;
// These defaults hold until LoadOptions runs in the constructor, which uses the same values for
// keys the file lacks.
bool DebugMode = true;
bool AutoLogin = true;
bool AutoConnect = false;
bool Logo = true;
bool LocalConfig = true;
bool ReadOnly = false;
bool ReadOnlyToSave = false;
bool BLIMod = false;
bool NSIMod = false;
bool SelectStorage = false;
bool HideImage = true;
bool ViewCountItems = true;
// These hold TKVAutoActionMode values as plain ints; they are what AutoActionWanted takes as its
// option argument.
int ParamRebinding = aamAsk;
int ChangeUPIDOnBaseParam = aamAsk;
int ChangeUnitOnBaseParam = aamAsk;
int WriteOffAvailItemsInProject = aamAsk;
int MoveEmptyAvailToSpecStorage = aamAsk;
bool VisualConfirm = true;
bool DisableMaster = false;
bool ICEnable = false;
bool UsageProxy = false;
QString Proxy;
quint16 ProxyPort = 8080;
bool ProxyAuth = false;
QString ProxyUser;
QString ProxyPassword;
bool RequestPassword = false;
bool TDBAMode = false;
QString TDBADir;
bool RBOMode = false;
bool ShowNews = false;
int LastNewsId = 0;

// Set by the first TdmMain constructed, and cleared by that instance's destructor.
TdmMain* dmMain = nullptr;

const QString TdmMain::DefaultNewsUrl = QStringLiteral("https://korvant.example/news.ini");
const QString TdmMain::SettingsFileName = QStringLiteral("Korvant.ini");
const QString TdmMain::SearchInWebFileName = QStringLiteral("siwp.ini");

namespace {

// Sections and keys of the settings file.
const QString kLang = QStringLiteral("Lang");
const QString kOptions = QStringLiteral("Options");
const QString kInternet = QStringLiteral("InternetConnection");
const QString kTDBA = QStringLiteral("TDBA");
const QString kRBO = QStringLiteral("RBO");
const QString kConnect = QStringLiteral("Connect");
const QString kAppWin = QStringLiteral("AppWin");
const QString kAliases = QStringLiteral("Aliases");
const QString kNews = QStringLiteral("News");
const QString kWN = QStringLiteral("WN");
const QString kWN102 = QStringLiteral("WN_102");

// The CFG_LOCAL row of the storage place for emptied stock records.
const QString kStorageForEmptyParam = QStringLiteral("EASSID");

// Ranges of the numbers of the settings file: a TCP port, and a window side that a window
// system can show.
constexpr int kMaxProxyPort = 65535;
constexpr int kMaxAppWinSize = 32767;

// How long the news download may stall before it is given up.
constexpr int kNewsTransferTimeoutMs = 30000;

// The program's folder must not be written on a drive of unknown type, a share reached
// without a drive, a network drive or a CD-ROM.
bool IsReadOnlyAppDriveType(int ADriveType) {
    return ADriveType == dtUnknown || ADriveType == dtNoRootDir || ADriveType == dtRemote ||
           ADriveType == dtCDROM;
}

// A database must not be changed on a drive of unknown type, a network drive or a CD-ROM; a
// share reached without a drive stays writable. Other values leave the verdict as it was.
void ApplyDataBaseDriveType(int ADriveType, bool& AReadOnly) {
    // Unlike the program folder, a database reached through a share without a drive (dtNoRootDir)
    // stays writable; values not listed keep the previous verdict.
    switch (ADriveType) {
    case dtUnknown:
    case dtRemote:
    case dtCDROM:
        AReadOnly = true;
        break;
    case dtNoRootDir:
    case dtRemovable:
    case dtFixed:
    case dtRamDisk:
        AReadOnly = false;
        break;
    default:
        break;
    }
}

// A settings file that could not be written: the Russian message, with the reason in the
// details.
void ShowFileWriteError(const EFileWriteError& AError) {
    // The box belongs to the application's main window (true), and the reason goes behind the
    // details button.
    KVUserInterface().ShowSystemErrorDetails(ErrorBoxCaption(), AError.Message(), AError.Details(),
                                             true);
}

// Databases on network drives and shares get a lock file.
bool NeedsLockFile(int ADriveType) {
    return ADriveType == dtRemote || ADriveType == dtNoRootDir;
}

} // namespace

// --------------------------------------------------------------------------- creation

TdmMain::TdmMain() : TdmMain(::ProgramFolder()) {}

// The main query and transaction, and ConcomIBTransaction too, are bound to MainIBDatabase;
// ExchangeIBTransaction is bound to ExchangeIBDatabase.
TdmMain::TdmMain(const QString& AProgramFolder)
    : MainIBTransaction(&MainIBDatabase), MainIBQuery(&MainIBDatabase, &MainIBTransaction),
      ExchangeIBTransaction(&ExchangeIBDatabase), ConcomIBTransaction(&MainIBDatabase) {
    // Only the first instance becomes dmMain; a later one leaves the global as it is.
    if (!dmMain)
        dmMain = this;
    FUserLogin = QStringLiteral("SYSDBA");
    FAppFolder = AProgramFolder;
    // FAppFolder always ends in a slash, so the settings and list file names can be appended to it
    // directly.
    if (!FAppFolder.endsWith(QLatin1Char('/')))
        FAppFolder += QLatin1Char('/');
    // The folder counts as read-only when its drive type forbids writing or the folder itself
    // cannot be written; SaveOptions and ShowWhatsNewInThisVer then write nothing.
    FAppDriveReadOnly =
        IsReadOnlyAppDriveType(GetDriveTypeOfPath(FAppFolder)) || !IsFolderWritable(FAppFolder);

    LoadOptions();
    QString patternsError;
    // A pattern file that fails to load shows its message, and construction goes on without it.
    if (!SearchInWebPttList.LoadFromINIFile(FAppFolder + SearchInWebFileName, &patternsError))
        KVUserInterface().ShowErrorMessage(patternsError);
    LoadUserLists();

    // Each image list is filled from the resource number paired with it.
    for (auto [list, resource] : {std::pair{&MainToolImgList, 3001u},
                                  {&ElementClassImgList, 3110u},
                                  {&StorageImgList, 3116u},
                                  {&LogImgList, 3010u},
                                  {&ParamImgList, 3121u},
                                  {&NoteMarkerImgList, 3201u},
                                  {&ProjectImgList, 3114u},
                                  {&CaseImageList, 3112u},
                                  {&FilterImgList, 3202u}})
        LoadImageListFromResource(list, resource);
}

// SaveOptions returns at once when the folder is read-only or the settings file was refused at
// load; an exception from it is swallowed here.
TdmMain::~TdmMain() {
    PinNameDesc.clear();
    ClassIconDesc.clear();
    ProjectCategoryDesc.clear();
    ProjectIconDesc.clear();
    FindHotItems.clear();
    try {
        SaveOptions();
    } catch (...) {
        // A destructor must not throw; SaveOptions has shown what it could.
    }
    // Only the registered instance clears the global, so destroying a second instance leaves
    // dmMain pointing at the first.
    if (dmMain == this)
        dmMain = nullptr;
}

// ---------------------------------------------------------------------------- connection

QString TdmMain::GetLockFileName(const QString& ADataBaseFileName) {
    return LockFileNameOf(ADataBaseFileName);
}

// For example, major 2, minor 5 and build 13 give "2.5.13".
QString TdmMain::CurrentDBVersionStr() const {
    return QStringLiteral("%1.%2.%3")
        .arg(FDataBase.MajorVersion())
        .arg(FDataBase.MinorVersion())
        .arg(FDataBase.BuildVersion());
}

// Read-only when the database itself says so, when the ReadOnly option is set, or when its drive
// type was judged read-only at connect.
bool TdmMain::CurrentDBReadOnly() const {
    return FDataBase.ReadOnly() || ReadOnly || FDataBaseDriveReadOnly;
}

bool TdmMain::CanWriteDataBase() const {
    // CurrentDBReadOnly includes the value in force of option ReadOnly.
    return MainIBDatabase.Connected() && DBConnected() && !CurrentDBReadOnly();
}

// The tests run in order: a read-only database makes every record read-only. A key without DBId,
// or id 0, is writable. A DBId of 0 is writable only in BLIMod, and another database's record only
// in NSIMod. For example, current DBId 7, record DBId 3 and NSIMod off give true.
bool TdmMain::RecordReadOnly(bool AKeyHasDBId, quint32 ADBId, quint32 AId) const {
    if (CurrentDBReadOnly())
        return true;
    if (!AKeyHasDBId || AId == 0)
        return false;
    if (ADBId == 0 && !BLIMod)
        return true;
    return ADBId != CurrentDBId() && !NSIMod;
}

int TdmMain::DataBaseConnect(const QString& ADataBaseFile, const QString& AUserName,
                             int& AErrorCode) {
    // Connecting again while connected returns crOk and leaves the open connection untouched.
    if (MainIBDatabase.Connected())
        return crOk;

    // A relative name counts from the current folder, as the database engine reads it.
    const QString fileName = ADataBaseFile.isEmpty()
                                 ? QString()
                                 : QDir::cleanPath(QFileInfo(ADataBaseFile).absoluteFilePath());
    // The drive verdict is set before the existence test, so FDataBaseDriveReadOnly changes even
    // when the file is not found.
    const int driveType = GetDriveTypeOfPath(fileName);
    ApplyDataBaseDriveType(driveType, FDataBaseDriveReadOnly);

    const QFileInfo file(fileName);
    if (fileName.isEmpty() || !file.exists() || file.isDir())
        return crFileNotFound;

    const QString lockFileName = GetLockFileName(fileName);
    const QFileInfo lockFile(lockFileName);
    // A dangling symbolic link with the lock file's name reports false for exists(), so isSymLink
    // is tested as well; either one means the database is taken.
    if (lockFile.exists() || lockFile.isSymLink())
        return crLocked;

    // Only dtRemote and dtNoRootDir get a lock file; on other drives AErrorCode is left as the
    // caller set it.
    if (NeedsLockFile(driveType)) {
        int error = 0;
        if (!FLockFile.Create(lockFileName, error)) {
            // Another copy made it since the test above.
            if (error == EEXIST)
                return crLocked;
            AErrorCode = error;
            return crLockFileCreateError;
        }
        AErrorCode = 0;
    }

    // An Exception from the check or the open is shown and leaves the database closed; any other
    // exception releases the lock file and propagates.
    try {
        // What is plainly no database is refused before the engine opens (and writes to) it.
        CheckDataBaseFile(fileName);
        MainIBDatabase.SetDatabaseName(fileName);
        MainIBDatabase.Params().clear();
        MainIBDatabase.Params() << QStringLiteral("user_name=") + AUserName;
        MainIBDatabase.Open();
    } catch (const Exception& e) {
        ShowDataBaseOpenError(e, fileName, false);
    } catch (...) {
        FLockFile.Release();
        throw;
    }
    // A failed open, already shown, still returns crOk once the lock file is released; the caller
    // tells it from the connection state.
    if (!MainIBDatabase.Connected()) {
        FLockFile.Release();
        return crOk;
    }

    try {
        QStringList tables;
        // If ShowDataBaseOpenError returns, tables stays empty and the table test below decides.
        try {
            tables = MainIBDatabase.GetTableNames();
        } catch (const Exception& e) {
            ShowDataBaseOpenError(e, fileName, true);
        }
        if (!IsUserDataBaseTableList(tables)) {
            RefuseConnection();
            return crUnknownTableSet;
        }
        // Variables that could not all be read leave the identity and the read-only flag of
        // the database unknown: such a database is refused, and so is one without an
        // identity (no DBID, or a NULL one), in which no row could be added, or with two
        // (new rows would be stamped with another than the one shown).
        if (!LoadDBSysVar() || !FDBIdRead ||
            !IsSupportedDBVersion(static_cast<int>(FDataBase.MajorVersion()),
                                  static_cast<int>(FDataBase.MinorVersion()),
                                  static_cast<int>(FDataBase.BuildVersion()))) {
            RefuseConnection();
            return crUnsupportedVersion;
        }
    } catch (...) {
        RefuseConnection();
        throw;
    }

    // The state and the file name are set only after every check has passed; FLastDataBaseFileName
    // is what SaveOptions writes as LastConnectDataBase.
    FDataBase.SetConnectedState(fileName);
    FLastDataBaseFileName = fileName;
    LoadStorageForEmpty();
    return crOk;
}

// A failed close is shown without an owner window, and the state and the lock file are cleared in
// either case.
void TdmMain::RefuseConnection() {
    try {
        MainIBDatabase.Close();
    } catch (const Exception& e) {
        ShowExceptionBox(e, false);
    }
    FDataBase.SetDisconnectedState();
    FLockFile.Release();
}

// Remove is not tried when Close fails; either failure returns crLockFileDeleteError with the
// system error in AErrorCode.
int TdmMain::ReleaseLockFile(int& AErrorCode) {
    if (!FLockFile.Held())
        return crOk;
    int error = 0;
    if (!FLockFile.Close(error) || !FLockFile.Remove(error)) {
        AErrorCode = error;
        return crLockFileDeleteError;
    }
    AErrorCode = 0;
    return crOk;
}

int TdmMain::DataBaseDisconnect(int& AErrorCode) {
    if (!MainIBDatabase.Connected())
        return crOk;
    // A close that the engine refused leaves the database open as it was, and says what stays
    // open. A connection that is gone even though closing reported an error takes the state and
    // the lock file with it; when an operation failed already while the program closes, that
    // failure of closing follows from it and is not told again.
    try {
        MainIBDatabase.Close();
    } catch (const Exception& e) {
        // The error is shown when the database is still open, or when no earlier failure during
        // closing explains it.
        if (MainIBDatabase.Connected() || !FFailedWhileClosing)
            ShowExceptionBox(e, false);
    }
    if (MainIBDatabase.Connected())
        return crNotClosed;
    // The flag applies to one close only and is reset once the connection is gone.
    FFailedWhileClosing = false;
    FDataBase.SetDisconnectedState();
    return ReleaseLockFile(AErrorCode);
}

// Returns false only when reading raised an exception; true leaves FDBIdRead to say whether
// exactly one non-NULL DBID was found.
bool TdmMain::LoadDBSysVar() {
    // The updates and imported packages are derived from the variables: a reload must not
    // repeat them.
    FDataBase.SysVarClear();
    FDataBase.DBSysUpdateClear();
    FDataBase.PackageImportedClear();
    FDBIdRead = false;
    // Counts the DBID rows, so that a duplicate can be detected after the loop.
    int dbIdRows = 0;
    QString badName; // the variable whose number could not be read, and its text
    QString badText;
    try {
        RunInTransaction(MainIBTransaction, epRethrow, [&] {
            MainIBQuery.Close();
            MainIBQuery.SetSQL(QStringLiteral(
                "SELECT ID, S_PARAM, V_INTEGER, V_FLOAT, V_STRING, V_TIMESTAMP FROM SYS_VAR;"));
            MainIBQuery.Open();
            while (!MainIBQuery.Eof()) {
                const QString name = KVDescription(MainIBQuery.FieldByName("S_PARAM").AsString());
                const TIBField& integer = MainIBQuery.FieldByName("V_INTEGER");
                if (name == QLatin1String("DBID")) {
                    ++dbIdRows;
                    FDBIdRead = !integer.IsNull();
                }
                // A number kept as a text that is no number: the message names the variable.
                const TIBField& real = MainIBQuery.FieldByName("V_FLOAT");
                // The name and text are set before each conversion, so an exception from AsInteger
                // or AsDouble names the variable and the text that failed. They are cleared once
                // both conversions succeed, so any other error gets the general box. For example,
                // V_FLOAT holding "abc" for variable X reports X and "abc".
                badName = name;
                badText = integer.AsString();
                const qint32 integerValue = integer.AsInteger();
                badText = real.AsString();
                const double floatValue = real.AsDouble();
                badName.clear();
                FDataBase.AddSysVar(FieldKey(MainIBQuery, "ID"), name, integerValue, floatValue,
                                    KVDescription(MainIBQuery.FieldByName("V_STRING").AsString()),
                                    MainIBQuery.FieldByName("V_TIMESTAMP").AsDateTime());
                MainIBQuery.Next();
            }
            MainIBQuery.Close();
        });
    } catch (const Exception& e) {
        if (badName.isEmpty()) {
            ShowExceptionBox(e);
        } else {
            KVUserInterface().ShowSystemErrorDetails(
                ErrorBoxCaption(),
                QStringLiteral("В системной таблице SYS_VAR базы данных у переменной «%1» вместо "
                               "числа записан текст «%2»: такую базу программа не открывает.")
                    .arg(badName, badText.trimmed()),
                e.Message(), true);
        }
        // After any failure the identity counts as unread, whatever earlier rows set.
        FDBIdRead = false;
        return false;
    }
    // Two identities: the program would show one while new rows are stamped with the other,
    // so the identity counts as unread.
    if (dbIdRows > 1)
        FDBIdRead = false;
    return true;
}

bool TdmMain::SetDBDescription(const QString& ADBDescription) {
    // Returns false without touching the database or memory when writing is not allowed.
    if (!CanWriteDataBase())
        return false;
    // The column holds 255 characters: a longer description is stored cut to them, as it is
    // kept in memory.
    const TKVDescription description = KVDescription(ADBDescription);
    const bool stored = ExecuteInTransaction([&] {
        MainIBQuery.Close();
        MainIBQuery.SetSQL(
            QStringLiteral("UPDATE OR INSERT INTO SYS_VAR (S_PARAM, V_STRING) VALUES "
                           "(:VAR_S_PARAM, :VAR_V_STRING) MATCHING (S_PARAM);"));
        // UPDATE OR INSERT ... MATCHING (S_PARAM) makes the DBDESCRIPTION row when it is missing.
        MainIBQuery.ParamByName("VAR_S_PARAM").SetAsString(QStringLiteral("DBDESCRIPTION"));
        MainIBQuery.ParamByName("VAR_V_STRING").SetAsString(description);
        MainIBQuery.ExecSQL();
    });
    // The description in memory changes only when the transaction succeeded.
    if (stored)
        FDataBase.SetDescription(description);
    return stored;
}

// ------------------------------------------------------------------------------- options

void TdmMain::LoadOptions() {
    TIniFile ini(SettingsFile());
    // The values that cannot be read keep their lines at the save unless the user changes
    // their options.
    FUnreadOptions.Clear();
    ini.SetUnreadValues(&FUnreadOptions);
    // A refused file is kept from being overwritten: SaveOptions and ShowWhatsNewInThisVer check
    // this flag.
    FSettingsFileRefused = ini.LoadFailed();
    if (FSettingsFileRefused)
        KVUserInterface().ShowErrorMessage(
            ini.LoadMessage() +
            QStringLiteral("\nПрограмма работает с настройками по умолчанию и не изменит этот "
                           "файл настроек."));
    // Numbers outside what their option can hold take the default, never a value cut to size.
    LangCode = static_cast<quint16>(ini.ReadInteger(kLang, QStringLiteral("Code"), 0, 0, 0xFFFF));

    DebugMode = ini.ReadBool(kOptions, QStringLiteral("DebugMode"), true);
    AutoLogin = ini.ReadBool(kOptions, QStringLiteral("AutoLogin"), true);
    AutoConnect = ini.ReadBool(kOptions, QStringLiteral("AutoConnect"), false);
    Logo = ini.ReadBool(kOptions, QStringLiteral("Logo"), true);
    // LogoText is read only while Logo is on; otherwise it is empty, and SaveOptions then writes
    // it empty.
    FLogoText = Logo ? ini.ReadString(kOptions, QStringLiteral("LogoText"), QString()) : QString();
    LocalConfig = ini.ReadBool(kOptions, QStringLiteral("LocalConfig"), true);
    ReadOnly = ini.ReadBool(kOptions, QStringLiteral("ReadOnly"), false);
    // ReadOnlyToSave is the value SaveOptions writes, so ReadOnly can change while the program
    // runs without changing the file.
    ReadOnlyToSave = ReadOnly;
    BLIMod = ini.ReadBool(kOptions, QStringLiteral("BLIMod"), false);
    NSIMod = ini.ReadBool(kOptions, QStringLiteral("NSIMod"), false);
    SelectStorage = ini.ReadBool(kOptions, QStringLiteral("SelectStorage"), false);
    HideImage = ini.ReadBool(kOptions, QStringLiteral("HideImage"), true);
    ViewCountItems = ini.ReadBool(kOptions, QStringLiteral("ViewCountItems"), true);
    // Every mode defaults to aamAsk; a stored number is passed through IntToAutoActionMode before
    // use.
    const auto readMode = [&](const char* AKey) {
        return IntToAutoActionMode(ini.ReadInteger(kOptions, QLatin1String(AKey), aamAsk));
    };
    ParamRebinding = readMode("ParamRebinding");
    ChangeUPIDOnBaseParam = readMode("ChangeUPIDOnBaseParam");
    ChangeUnitOnBaseParam = readMode("ChangeUnitOnBaseParam");
    WriteOffAvailItemsInProject = readMode("WriteOffAvailItemsInProject");
    MoveEmptyAvailToSpecStorage = readMode("MoveEmptyAvailToSpecStorage");
    VisualConfirm = ini.ReadBool(kOptions, QStringLiteral("VisualConfirm"), true);
    DisableMaster = ini.ReadBool(kOptions, QStringLiteral("DisableMaster"), false);

    ICEnable = ini.ReadBool(kInternet, QStringLiteral("ICEnable"), false);
    UsageProxy = ini.ReadBool(kInternet, QStringLiteral("UsageProxy"), false);
    Proxy = ini.ReadString(kInternet, QStringLiteral("Proxy"), QString());
    // The range 1..65535 makes the cast to quint16 exact; for example, 0 or 70000 gives 8080.
    ProxyPort = static_cast<quint16>(
        ini.ReadInteger(kInternet, QStringLiteral("ProxyPort"), 8080, 1, kMaxProxyPort));
    ProxyAuth = ini.ReadBool(kInternet, QStringLiteral("ProxyAuth"), false);
    ProxyUser = ini.ReadString(kInternet, QStringLiteral("ProxyUser"), QString());
    ProxyPassword = ini.ReadString(kInternet, QStringLiteral("ProxyPassword"), QString());
    RequestPassword = ini.ReadBool(kInternet, QStringLiteral("RequestPassword"), false);

    TDBAMode = ini.ReadBool(kTDBA, QStringLiteral("TDBAMode"), false);
    TDBADir = ini.ReadString(kTDBA, QStringLiteral("TDBADir"), QString());
    RBOMode = ini.ReadBool(kRBO, QStringLiteral("RBOMode"), false);

    FLastDataBaseFileName =
        ini.ReadString(kConnect, QStringLiteral("LastConnectDataBase"), QString());

    // A side outside 1..32767 takes the default; for example, Width=0 gives 870.
    FAppWinHeight = ini.ReadInteger(kAppWin, QStringLiteral("Height"), 600, 1, kMaxAppWinSize);
    FAppWinWidth = ini.ReadInteger(kAppWin, QStringLiteral("Width"), 870, 1, kMaxAppWinSize);
    FAppWinMaximize = ini.ReadBool(kAppWin, QStringLiteral("Maximize"), false);
    // A main window that already exists takes the loaded size at once.
    if (TKVMainWindowLink* window = KVMainWindowLink())
        window->SetAppWinSizeInfo(FAppWinMaximize, FAppWinWidth, FAppWinHeight);

    LoadAliases(ini, FDataBase);

    ShowNews = ini.ReadBool(kNews, QStringLiteral("ShowNews"), false);
    // The news window stores the 16-bit token of the last news shown.
    LastNewsId = ini.ReadInteger(kNews, QStringLiteral("LastNewsId"), 0, 0, 0xFFFF);
}

// Reads Name0/File0, Name1/File1 and so on up to the first empty or missing name; with Name0 and
// Name2 but no Name1, one alias is loaded.
void TdmMain::LoadAliases(const TIniFile& AIni, TKVDataBase& ADataBase) {
    ADataBase.AliasClear();
    for (int n = 0;; ++n) {
        const QString name = AIni.ReadString(kAliases, QStringLiteral("Name%1").arg(n), QString());
        if (name.isEmpty())
            break;
        ADataBase.AddAlias(KVDescription(name),
                           AIni.ReadString(kAliases, QStringLiteral("File%1").arg(n), QString()));
    }
}

// DebugMode, LangCode and the TDBA and RBO keys are not written here; ReadOnlyToSave is written in
// place of ReadOnly.
bool TdmMain::SaveOptions() {
    if (FAppDriveReadOnly || FSettingsFileRefused)
        return false;
    try {
        TIniFile ini(SettingsFile());
        ini.SetUnreadValues(&FUnreadOptions);
        ini.WriteBool(kOptions, QStringLiteral("AutoLogin"), AutoLogin);
        ini.WriteBool(kOptions, QStringLiteral("AutoConnect"), AutoConnect);
        ini.WriteBool(kOptions, QStringLiteral("Logo"), Logo);
        ini.WriteString(kOptions, QStringLiteral("LogoText"), FLogoText);
        ini.WriteBool(kOptions, QStringLiteral("LocalConfig"), LocalConfig);
        ini.WriteBool(kOptions, QStringLiteral("ReadOnly"), ReadOnlyToSave);
        ini.WriteBool(kOptions, QStringLiteral("BLIMod"), BLIMod);
        ini.WriteBool(kOptions, QStringLiteral("NSIMod"), NSIMod);
        ini.WriteBool(kOptions, QStringLiteral("SelectStorage"), SelectStorage);
        ini.WriteBool(kOptions, QStringLiteral("HideImage"), HideImage);
        ini.WriteBool(kOptions, QStringLiteral("ViewCountItems"), ViewCountItems);
        ini.WriteInteger(kOptions, QStringLiteral("ParamRebinding"), ParamRebinding);
        ini.WriteInteger(kOptions, QStringLiteral("ChangeUPIDOnBaseParam"), ChangeUPIDOnBaseParam);
        ini.WriteInteger(kOptions, QStringLiteral("ChangeUnitOnBaseParam"), ChangeUnitOnBaseParam);
        ini.WriteInteger(kOptions, QStringLiteral("WriteOffAvailItemsInProject"),
                         WriteOffAvailItemsInProject);
        ini.WriteInteger(kOptions, QStringLiteral("MoveEmptyAvailToSpecStorage"),
                         MoveEmptyAvailToSpecStorage);
        ini.WriteBool(kOptions, QStringLiteral("VisualConfirm"), VisualConfirm);
        ini.WriteBool(kOptions, QStringLiteral("DisableMaster"), DisableMaster);

        ini.WriteBool(kInternet, QStringLiteral("ICEnable"), ICEnable);
        ini.WriteBool(kInternet, QStringLiteral("UsageProxy"), UsageProxy);
        ini.WriteString(kInternet, QStringLiteral("Proxy"), Proxy);
        ini.WriteInteger(kInternet, QStringLiteral("ProxyPort"), ProxyPort);
        ini.WriteBool(kInternet, QStringLiteral("ProxyAuth"), ProxyAuth);
        ini.WriteString(kInternet, QStringLiteral("ProxyUser"), ProxyUser);
        ini.WriteString(kInternet, QStringLiteral("ProxyPassword"), ProxyPassword);
        ini.WriteBool(kInternet, QStringLiteral("RequestPassword"), RequestPassword);

        ini.WriteString(kConnect, QStringLiteral("LastConnectDataBase"), FLastDataBaseFileName);

        // The geometry comes from the live main window when one exists, otherwise from the values
        // loaded.
        bool maximize = FAppWinMaximize;
        int width = FAppWinWidth;
        int height = FAppWinHeight;
        if (TKVMainWindowLink* window = KVMainWindowLink()) {
            maximize = window->AppWinMaximized();
            const QSize size = window->AppWinNormalSize();
            width = size.width();
            height = size.height();
        }
        ini.WriteBool(kAppWin, QStringLiteral("Maximize"), maximize);
        ini.WriteInteger(kAppWin, QStringLiteral("Width"), width);
        ini.WriteInteger(kAppWin, QStringLiteral("Height"), height);

        SaveAliases(ini, FDataBase);

        ini.WriteBool(kNews, QStringLiteral("ShowNews"), ShowNews);
        ini.WriteInteger(kNews, QStringLiteral("LastNewsId"), LastNewsId);
        // Nothing reaches the disk before UpdateFile; a write failure is shown with its details,
        // and the method returns false.
        ini.UpdateFile();
    } catch (const EFileWriteError& e) {
        ShowFileWriteError(e);
        return false;
    } catch (const Exception& e) {
        ShowExceptionBox(e);
        return false;
    }
    return true;
}

void TdmMain::SaveAliases(TIniFile& AIni, TKVDataBase& ADataBase) {
    // The aliases take the keys Name0/File0, Name1/File1 ... in list order, each written in
    // its place; the numbered keys beyond the list go, so that no old alias comes back.
    // Comments and other keys of the section stay where they are.
    int count = 0;
    if (!ADataBase.AliasEmpty()) {
        for (ADataBase.AliasFirst(); !ADataBase.AliasEof(); ADataBase.AliasNext(), ++count) {
            TKVDataBaseAlias alias;
            ADataBase.AliasGetRecord(alias);
            AIni.WriteString(kAliases, QStringLiteral("Name%1").arg(count), alias.Name);
            AIni.WriteString(kAliases, QStringLiteral("File%1").arg(count), alias.FileName);
        }
    }
    // For example, with two aliases written (count 2), Name2 and File5 are erased, while Name1,
    // Name02 and a bare Name stay.
    AIni.EraseKeys(kAliases, [count](const QString& AKey) {
        for (const QLatin1String prefix : {QLatin1String("Name"), QLatin1String("File")}) {
            // The first prefix that matches decides; a key with neither prefix is kept.
            if (!AKey.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const QString number = AKey.mid(prefix.size());
            bool ok = false;
            const int n = number.toInt(&ok);
            // Only the keys that the start reads, "Name12" but not "Name012".
            return ok && n >= count && QString::number(n) == number;
        }
        return false;
    });
}

// Opens the WhatsNew help topic only when the WN_102 flag is not yet set. The flag is written
// first; where the settings file cannot be written, the topic opens at every call. A failed write
// is shown, and the topic still opens.
void TdmMain::ShowWhatsNewInThisVer() {
    TIniFile ini(SettingsFile());
    if (ini.ReadBool(kWN, kWN102, false))
        return;
    if (!FAppDriveReadOnly && !FSettingsFileRefused) {
        ini.WriteBool(kWN, kWN102, true);
        try {
            ini.UpdateFile();
        } catch (const EFileWriteError& e) {
            ShowFileWriteError(e);
        }
    }
    KVUserInterface().ShowHelpTopic(QStringLiteral("WhatsNew"));
}

QStringList TdmMain::ReadUserListFile(const QString& AFileName, bool* ARefused) {
    // A read error sets *ARefused, shows its message and gives an empty list. No data without an
    // error gives an empty list without a message.
    if (ARefused)
        *ARefused = false;
    std::optional<QByteArray> data;
    try {
        data = ReadRegularFile(AFileName, &ListFileLimit);
    } catch (const EFileReadError& e) {
        if (ARefused)
            *ARefused = true;
        KVUserInterface().ShowErrorMessage(e.Message());
        return QStringList();
    }
    if (!data)
        return QStringList();
    // The bytes are decoded by DecodeUtf8OrWin1251, and either encoding is taken.
    const QString text = DecodeUtf8OrWin1251(*data);
    QStringList lines = text.split(QLatin1Char('\n'));
    // The break after the last line ends it; it is no entry of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // CR LF breaks lose their CR; for example, "a\r\nb\r\n" gives "a" and "b".
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// Every line, the last one included, is written as UTF-8 followed by '\n'; ReadUserListFile drops
// the empty piece after the final break.
bool TdmMain::WriteUserListFile(const QString& AFileName, const QStringList& ALines,
                                int& AErrorCode) {
    AErrorCode = 0;
    QByteArray data;
    for (const QString& line : ALines) {
        data += line.toUtf8();
        data += '\n';
    }
    try {
        WriteFileSafely(AFileName, data);
    } catch (const EFileWriteError& e) {
        // A file the program holds has no system error of its own: it is as if access was denied.
        AErrorCode = e.ErrorCode() != 0 ? e.ErrorCode() : EACCES;
        return false;
    }
    return true;
}

void TdmMain::LoadUserLists() {
    // Each list comes from the program folder; one that cannot be read leaves its list empty.
    PinNameDesc = ReadUserListFile(FAppFolder + QStringLiteral("pindesc.txt"));
    ClassIconDesc = ReadUserListFile(FAppFolder + QStringLiteral("classdesc.txt"));
    ProjectCategoryDesc = ReadUserListFile(FAppFolder + QStringLiteral("projcatdesc.txt"));
    ProjectIconDesc = ReadUserListFile(FAppFolder + QStringLiteral("projdesc.txt"));
}

// ------------------------------------------------------------------- local settings rows

void TdmMain::SetStorageForEmpty(quint32 AStorageEmptyId, const QString& AStorageEmptyName) {
    FStorageForEmptyId = AStorageEmptyId;
    FStorageForEmptyName = AStorageEmptyName;
}

void TdmMain::LoadStorageForEmpty() {
    // Cleared first, so a database that is not connected, a LocalConfig that is off, or a failed
    // read leaves id 0 and an empty name.
    SetStorageForEmpty(0, QString());
    if (!DBConnected() || !LocalConfig)
        return;
    quint32 id = 0;
    std::optional<QString> name;
    const bool loaded = ExecuteInTransaction([&] {
        MainIBQuery.Close();
        MainIBQuery.SetSQL(QStringLiteral(
            "SELECT FIRST 1 SKIP 0 V_INTEGER FROM CFG_LOCAL WHERE S_PARAM = :VAR_S_PARAM;"));
        MainIBQuery.ParamByName("VAR_S_PARAM").SetAsString(kStorageForEmptyParam);
        MainIBQuery.Open();
        if (!MainIBQuery.Eof())
            id = FieldKey(MainIBQuery, "V_INTEGER");
        MainIBQuery.Close();
        // Id 0 or no row means no storage place is set, and no name is looked up.
        if (id == 0)
            return;
        // The name is looked up with DBId 0; where no record name comes back, the stored id is
        // ignored.
        name = ReadRecordName(MainIBQuery, itStorage, 0, id);
    });
    if (loaded && name)
        SetStorageForEmpty(id, *name);
}

// Id 0 deletes the CFG_LOCAL row; any other id updates or inserts it. Memory changes only after
// the transaction succeeded.
bool TdmMain::SaveStorageForEmpty(quint32 AStorageEmptyId, const QString& AStorageEmptyName) {
    if (!LocalConfig || !CanWriteDataBase())
        return false;
    const bool stored = ExecuteInTransaction([&] {
        MainIBQuery.Close();
        if (AStorageEmptyId != 0) {
            MainIBQuery.SetSQL(
                QStringLiteral("UPDATE OR INSERT INTO CFG_LOCAL (S_PARAM, V_INTEGER) "
                               "VALUES(:VAR_S_PARAM, :VAR_V_INTEGER) MATCHING(S_PARAM);"));
            MainIBQuery.ParamByName("VAR_V_INTEGER").SetAsKey(AStorageEmptyId);
        } else {
            MainIBQuery.SetSQL(
                QStringLiteral("DELETE FROM CFG_LOCAL WHERE S_PARAM = :VAR_S_PARAM;"));
        }
        MainIBQuery.ParamByName("VAR_S_PARAM").SetAsString(kStorageForEmptyParam);
        MainIBQuery.ExecSQL();
    });
    if (stored)
        SetStorageForEmpty(AStorageEmptyId, AStorageEmptyName);
    return stored;
}

// Deletes every CFG_LOCAL row, not only the storage setting, and then forgets the storage place in
// memory.
bool TdmMain::ClearLocalCfg() {
    if (!LocalConfig || !CanWriteDataBase())
        return false;
    const bool cleared = ExecuteInTransaction([&] {
        MainIBQuery.Close();
        MainIBQuery.SetSQL(QStringLiteral("DELETE FROM CFG_LOCAL;"));
        MainIBQuery.ExecSQL();
    });
    if (cleared)
        SetStorageForEmpty(0, QString());
    return cleared;
}

bool TdmMain::AddToFavorite(TKVItemType AItemType, quint32 AObjDBId, quint32 AObjId,
                            const QString& AText, int ARating) {
    // The text and rating passed in are not stored; S_TEXT and V_RATING are written as NULL.
    Q_UNUSED(AText);
    Q_UNUSED(ARating);
    if (!CanWriteDataBase())
        return false;
    return ExecuteInTransaction([&] {
        // Binds the three key parameters; it is called after each SetSQL, once for the existence
        // test and once for the INSERT.
        const auto setKey = [&] {
            MainIBQuery.ParamByName("VAR_OBJ_TYPE").SetAsInteger(ItemTypeToInt(AItemType));
            MainIBQuery.ParamByName("VAR_OBJ_DBID").SetAsKey(AObjDBId);
            MainIBQuery.ParamByName("VAR_OBJ_ID").SetAsKey(AObjId);
        };
        MainIBQuery.Close();
        MainIBQuery.SetSQL(QStringLiteral(
            "SELECT 1 FROM RDB$DATABASE WHERE EXISTS(SELECT ID FROM T_FAVORITES WHERE "
            "OBJ_TYPE = :VAR_OBJ_TYPE AND OBJ_DBID = :VAR_OBJ_DBID AND OBJ_ID = :VAR_OBJ_ID)"));
        setKey();
        MainIBQuery.Open();
        const bool exists = !MainIBQuery.Eof();
        MainIBQuery.Close();
        // An entry that already exists inserts nothing, and the call still returns the
        // transaction's success.
        if (exists)
            return;
        MainIBQuery.SetSQL(QStringLiteral(
            "INSERT INTO T_FAVORITES (OBJ_TYPE, OBJ_DBID, OBJ_ID, S_TEXT, V_RATING) VALUES "
            "(:VAR_OBJ_TYPE, :VAR_OBJ_DBID, :VAR_OBJ_ID, :VAR_S_TEXT, :VAR_V_RATING);"));
        setKey();
        MainIBQuery.ParamByName("VAR_S_TEXT").Clear();
        MainIBQuery.ParamByName("VAR_V_RATING").Clear();
        MainIBQuery.ExecSQL();
    });
}

// ----------------------------------------------------------------------------------- news

bool TdmMain::LoadNewsInfo(bool AErrMsg) {
    // Returns false without any network access while ICEnable is off.
    if (!ICEnable)
        return false;

    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (UsageProxy) {
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, Proxy, ProxyPort);
        if (ProxyAuth) {
            proxy.setUser(ProxyUser);
            QString password = ProxyPassword;
            // With RequestPassword the stored password is ignored and asked for each time; a
            // cancel ends the download with false.
            if (RequestPassword) {
                password.clear();
                if (!KVUserInterface().InputText(QString(), password, 255, true))
                    return false;
            }
            proxy.setPassword(password);
        }
    }

    // A client of its own for each download, so that no proxy setting or credential of an
    // earlier one is reused.
    QNetworkAccessManager http;
    http.setProxy(proxy);
    QNetworkRequest request{QUrl(FNewsUrl)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible)"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setTransferTimeout(kNewsTransferTimeoutMs);

    QByteArray text;
    QNetworkReply* reply = http.get(request);
    // A reply may already be finished. Otherwise a local loop waits without user input, and the
    // transfer timeout ends the wait after 30 s without data.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // On an error the text stays empty, so the news list ends up empty and the result is false;
    // the error box appears only with AErrMsg.
    if (reply->error() == QNetworkReply::NoError)
        text = reply->readAll();
    else if (AErrMsg)
        ShowExceptionBox(EHTTPError(reply->errorString()));

    TIniFile news;
    news.LoadFromData(text);
    // The old news are dropped even when the download failed.
    FNewsList.Clear();
    int count = 0;
    // Sections NS0, NS1 and so on are read up to the first missing one; a token outside 0..65535
    // is cut by the cast.
    for (int n = 0;; ++n) {
        const QString section = QStringLiteral("NS%1").arg(n);
        if (!news.SectionExists(section))
            break;
        FNewsList.AddData(
            static_cast<quint16>(news.ReadInteger(section, QStringLiteral("Token"), 0)), nitNone,
            news.ReadString(section, QStringLiteral("Title"), QString()),
            news.ReadString(section, QStringLiteral("Text"), QString()),
            news.ReadDate(section, QStringLiteral("Date"), 0), QString());
        ++count;
    }
    return count > 0;
}

// Copies the item found by token into ANewsItem; ANewsItem is left as it was when none is found.
bool TdmMain::GetNewsByToken(quint16 AToken, TKVNewsItem& ANewsItem) const {
    const TKVNewsItem* item = FNewsList.FindByToken(AToken);
    if (!item)
        return false;
    ANewsItem = *item;
    return true;
}
