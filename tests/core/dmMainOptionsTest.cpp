// The data module's creation and end: options of "Korvant.ini", the window state, the user
// lists, the web-search patterns, the image lists and the once-per-version help page.

#include "tests/core/dmMainFixture.h"

#include "core/KVMainWindowLink.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/UserFile.h"
#include "platform/sys/Win1251.h"
#include "tests/support/NonRegularFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Name of the settings file the module reads when it is created and writes back when it is
// destroyed; every test joins it to the program folder through ProgramFile.
const QString kSettings = QStringLiteral("Korvant.ini");

// What a settings file holds after an exit with every option at its default.
const char* const kDefaultSettings = "[Options]\n"
                                     "AutoLogin=1\n"
                                     "AutoConnect=0\n"
                                     "Logo=1\n"
                                     "LogoText=\n"
                                     "LocalConfig=1\n"
                                     "ReadOnly=0\n"
                                     "BLIMod=0\n"
                                     "NSIMod=0\n"
                                     "SelectStorage=0\n"
                                     "HideImage=1\n"
                                     "ViewCountItems=1\n"
                                     "ParamRebinding=1\n"
                                     "ChangeUPIDOnBaseParam=1\n"
                                     "ChangeUnitOnBaseParam=1\n"
                                     "WriteOffAvailItemsInProject=1\n"
                                     "MoveEmptyAvailToSpecStorage=1\n"
                                     "VisualConfirm=1\n"
                                     "DisableMaster=0\n"
                                     "\n"
                                     "[InternetConnection]\n"
                                     "ICEnable=0\n"
                                     "UsageProxy=0\n"
                                     "Proxy=\n"
                                     "ProxyPort=8080\n"
                                     "ProxyAuth=0\n"
                                     "ProxyUser=\n"
                                     "ProxyPassword=\n"
                                     "RequestPassword=0\n"
                                     "\n"
                                     "[Connect]\n"
                                     "LastConnectDataBase=\n"
                                     "\n"
                                     "[AppWin]\n"
                                     "Maximize=0\n"
                                     "Width=870\n"
                                     "Height=600\n"
                                     "\n"
                                     "[News]\n"
                                     "ShowNews=0\n"
                                     "LastNewsId=0\n";

// A main window that records the state it was handed and reports a state of the test's choice.
class TFakeMainWindow : public TKVMainWindowLink {
public:
    // The link is registered when the window is constructed, so the module sees this window only
    // if it exists before Module() is called.
    TFakeMainWindow() { SetKVMainWindowLink(this); }
    // Clearing the link on destruction keeps a module created later in the same test from calling
    // into a destroyed window.
    ~TFakeMainWindow() override { SetKVMainWindowLink(nullptr); }
    // Records the state as one string, for example Maximize=1, Width=1000 and Height=700 give "1
    // 1000x700", so a test can compare the whole call at once.
    void SetAppWinSizeInfo(bool AAppWinMaximize, int AAppWinWidth, int AAppWinHeight) override {
        Handed =
            QStringLiteral("%1 %2x%3").arg(AAppWinMaximize).arg(AAppWinWidth).arg(AAppWinHeight);
    }
    // Reports whatever the test put into Maximized, which the module reads at its end.
    bool AppWinMaximized() const override { return Maximized; }
    // Counts each call, so a test can check that the module asks for the normal size exactly once
    // when it is destroyed.
    QSize AppWinNormalSize() override {
        ++Restored;
        return NormalSize;
    }

    // The last state handed by SetAppWinSizeInfo; it stays empty until the module calls it.
    QString Handed;
    bool Maximized = false;
    QSize NormalSize;
    // Number of AppWinNormalSize calls so far.
    int Restored = 0;
};

} // namespace

// Without a settings file every option takes its default, nothing is written while the module
// lives, and destroying it writes a file whose bytes equal kDefaultSettings.
TEST_F(dmMainTest, DefaultsWithoutASettingsFileAreWrittenBackAtExit) {
    // The first Module() call creates the data module, and the global dmMain then points at it.
    Module();
    EXPECT_EQ(dmMain, &Module());
    EXPECT_FALSE(Module().AppDriveReadOnly());
    // The program folder is reported with a trailing slash, so file names can be appended to it
    // directly.
    EXPECT_EQ(Module().AppFolder(), FProgramDir.path() + QLatin1Char('/'));
    EXPECT_EQ(LangCode, 0);
    EXPECT_TRUE(DebugMode);
    EXPECT_TRUE(AutoLogin);
    EXPECT_FALSE(AutoConnect);
    EXPECT_TRUE(Logo);
    EXPECT_TRUE(Module().LogoText().isEmpty());
    EXPECT_TRUE(LocalConfig);
    EXPECT_FALSE(ReadOnly);
    EXPECT_FALSE(ReadOnlyToSave);
    EXPECT_FALSE(BLIMod);
    EXPECT_FALSE(NSIMod);
    EXPECT_FALSE(SelectStorage);
    EXPECT_TRUE(HideImage);
    EXPECT_TRUE(ViewCountItems);
    // All five three-valued options default to aamAsk, which kDefaultSettings shows is written as
    // 1.
    for (int mode : {ParamRebinding, ChangeUPIDOnBaseParam, ChangeUnitOnBaseParam,
                     WriteOffAvailItemsInProject, MoveEmptyAvailToSpecStorage})
        EXPECT_EQ(mode, aamAsk);
    EXPECT_TRUE(VisualConfirm);
    EXPECT_FALSE(DisableMaster);
    EXPECT_FALSE(ICEnable);
    EXPECT_FALSE(UsageProxy);
    EXPECT_TRUE(Proxy.isEmpty());
    EXPECT_EQ(ProxyPort, 8080);
    EXPECT_FALSE(ProxyAuth);
    EXPECT_FALSE(RequestPassword);
    EXPECT_FALSE(TDBAMode);
    EXPECT_TRUE(TDBADir.isEmpty());
    EXPECT_FALSE(RBOMode);
    EXPECT_FALSE(ShowNews);
    EXPECT_EQ(LastNewsId, 0);
    EXPECT_TRUE(Module().LastDataBaseFileName().isEmpty());
    EXPECT_FALSE(Module().AppWinMaximize());
    EXPECT_EQ(Module().AppWinWidth(), 870);
    EXPECT_EQ(Module().AppWinHeight(), 600);
    EXPECT_TRUE(Module().DataBase().AliasEmpty());
    EXPECT_TRUE(Module().SearchInWebPttList.Empty());
    EXPECT_TRUE(Module().PinNameDesc.isEmpty());
    // The defaults are not saved at start; the file appears only when the module is destroyed.
    EXPECT_FALSE(QFile::exists(ProgramFile(kSettings)));

    // Destruction saves the options and resets dmMain to nullptr.
    DestroyModule();
    EXPECT_EQ(dmMain, nullptr);
    // The keys that are only read (Lang Code, DebugMode, TDBA, RBO, WN_102) are not written.
    EXPECT_EQ(ReadProgramFile(kSettings), QByteArray(kDefaultSettings));
    EXPECT_TRUE(FUI.Errors.empty());
}

// Every option is read from an existing file. Only the options the program may change are written
// back; the rest of the file's lines stay as they were.
TEST_F(dmMainTest, OptionsAreReadAndWrittenBack) {
    // The leading comment line, the read-only sections (Lang, TDBA, RBO, WN) and DebugMode must
    // all survive the save unchanged, as the checks at the end show.
    WriteProgramFile(kSettings, "; kept as it is\n"
                                "[Lang]\nCode=70000\n"
                                "[Options]\nDebugMode=0\nAutoLogin=0\nLogo=0\nLogoText=Заставка\n"
                                "ReadOnly=1\nBLIMod=1\nParamRebinding=7\nChangeUPIDOnBaseParam=2\n"
                                "ChangeUnitOnBaseParam=0\nWriteOffAvailItemsInProject=-1\n"
                                "HideImage=0\nDisableMaster=5\n"
                                "[InternetConnection]\nICEnable=1\nProxy=proxy.local\n"
                                "ProxyPort=3128\nProxyUser=Иван\nProxyPassword=p=w\n"
                                "[TDBA]\nTDBAMode=1\nTDBADir=/srv/db\n"
                                "[RBO]\nRBOMode=1\n"
                                "[Connect]\nLastConnectDataBase=/data/Склад.fdb\n"
                                "[News]\nShowNews=1\nLastNewsId=12\n"
                                "[WN]\nWN_102=1\n");
    Module();
    // 70000 is above 65535, so the language code falls back to 0 rather than wrapping to 70000 -
    // 65536 = 4464.
    EXPECT_EQ(LangCode, 0); // beyond 16 bits: the default
    EXPECT_FALSE(DebugMode);
    EXPECT_FALSE(AutoLogin);
    EXPECT_FALSE(Logo);
    // Without the splash its text is not read, and so it is written back empty.
    EXPECT_TRUE(Module().LogoText().isEmpty());
    EXPECT_TRUE(ReadOnly);
    // ReadOnlyToSave starts as a copy of ReadOnly; the program edits the copy, and the copy is
    // what gets saved.
    EXPECT_TRUE(ReadOnlyToSave);
    EXPECT_TRUE(BLIMod);
    // Three-valued options map 0 to aamNotExecute, 1 to aamAsk and 2 to aamAutomatic; any other
    // number, such as 7 or -1, gives aamNotExecute. A missing key, as for
    // MoveEmptyAvailToSpecStorage, gives aamAsk.
    EXPECT_EQ(ParamRebinding, aamNotExecute);
    EXPECT_EQ(ChangeUPIDOnBaseParam, aamAutomatic);
    EXPECT_EQ(ChangeUnitOnBaseParam, aamNotExecute);
    EXPECT_EQ(WriteOffAvailItemsInProject, aamNotExecute);
    EXPECT_EQ(MoveEmptyAvailToSpecStorage, aamAsk);
    EXPECT_FALSE(HideImage);
    // DisableMaster=5 counts as true and is written back as 1 below.
    EXPECT_TRUE(DisableMaster);
    EXPECT_TRUE(ICEnable);
    EXPECT_EQ(Proxy, QStringLiteral("proxy.local"));
    EXPECT_EQ(ProxyPort, 3128);
    // Cyrillic text in this UTF-8 file is read as it stands.
    EXPECT_EQ(ProxyUser, QStringLiteral("Иван"));
    // Only the first '=' separates the key from its value, so the password keeps its own '='.
    EXPECT_EQ(ProxyPassword, QStringLiteral("p=w"));
    EXPECT_TRUE(TDBAMode);
    EXPECT_EQ(TDBADir, QStringLiteral("/srv/db"));
    EXPECT_TRUE(RBOMode);
    EXPECT_EQ(Module().LastDataBaseFileName(), QStringLiteral("/data/Склад.fdb"));
    EXPECT_TRUE(ShowNews);
    EXPECT_EQ(LastNewsId, 12);

    // What the options dialog would change; the read-only keys are changed too, to show that
    // they are never written.
    ReadOnlyToSave = false;
    AutoConnect = true;
    ViewCountItems = false;
    // DebugMode and TDBADir are only ever read, so these changes must not reach the file, while
    // LastNewsId is saved.
    DebugMode = true;
    TDBADir = QStringLiteral("/elsewhere");
    LastNewsId = 13;
    EXPECT_TRUE(ReadOnly); // in force until the next start
    DestroyModule();

    const TIniFile ini(ProgramFile(kSettings));
    const QString options = QStringLiteral("Options");
    // Written from ReadOnlyToSave, so 0, even though ReadOnly is still true in this run.
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("ReadOnly"), QString()), QStringLiteral("0"));
    // Read as 7, which gave aamNotExecute, so it is written back as that mode's 0, not as the 7
    // the user wrote.
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("ParamRebinding"), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("WriteOffAvailItemsInProject"), QString()),
              QStringLiteral("0"));
    // A default of "x" tells a missing key apart from an empty value; getting an empty string back
    // proves the key was written with no text.
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("LogoText"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("AutoConnect"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("ViewCountItems"), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("DisableMaster"), QString()),
              QStringLiteral("1"));
    // The file keeps DebugMode=0, although the variable was set to true before the save.
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("DebugMode"), QString()), QStringLiteral("0"));
    // The language code is only read, so the out-of-range 70000 stays in the file.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Lang"), QStringLiteral("Code"), QString()),
              QStringLiteral("70000"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TDBA"), QStringLiteral("TDBADir"), QString()),
              QStringLiteral("/srv/db"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("RBO"), QStringLiteral("RBOMode"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("WN"), QStringLiteral("WN_102"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("InternetConnection"), QStringLiteral("ProxyPassword"),
                             QString()),
              QStringLiteral("p=w"));
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("Connect"), QStringLiteral("LastConnectDataBase"), QString()),
        QStringLiteral("/data/Склад.fdb"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("News"), QStringLiteral("LastNewsId"), QString()),
              QStringLiteral("13"));
    // The leading comment and the Lang section keep their place at the top of the file after the
    // rewrite.
    EXPECT_TRUE(ReadProgramFile(kSettings).startsWith("; kept as it is\n[Lang]\nCode=70000\n"));
}

TEST_F(dmMainTest, AliasesLoadUpToTheFirstGapAndAreRewrittenWithoutGaps) {
    // Name0/File0 are complete, Name1 has 300 characters and no File1, and index 2 is missing, so
    // the Name3/File3 pair lies beyond a gap.
    WriteProgramFile(kSettings,
                     "[Aliases]\nName0=Дом\nFile0=/home/parts.fdb\nName1=" + QByteArray(300, 'a') +
                         "\nName3=Потерянный\nFile3=/lost.fdb\n[News]\nShowNews=0\n");
    Module();
    TKVDataBase& db = Module().DataBase();
    // Loading stops at the first missing NameN, so the pair at index 3 is dropped and only two
    // aliases are read.
    ASSERT_EQ(db.AliasCount(), 2);
    db.AliasFirst();
    TKVDataBaseAlias alias;
    ASSERT_TRUE(db.AliasGetRecord(alias));
    EXPECT_EQ(alias.Name, QStringLiteral("Дом"));
    EXPECT_EQ(alias.FileName, QStringLiteral("/home/parts.fdb"));
    db.AliasNext();
    ASSERT_TRUE(db.AliasGetRecord(alias));
    // A name longer than 128 characters is cut to its first 128.
    EXPECT_EQ(alias.Name, QString(128, QLatin1Char('a')));
    // A missing FileN gives an empty file name; the alias is still kept.
    EXPECT_TRUE(alias.FileName.isEmpty());

    // The added alias takes the next index, 2, so the rewritten section has no gap.
    db.AddAlias(QStringLiteral("Работа"), QStringLiteral("/work/parts.fdb"));
    DestroyModule();
    const TIniFile ini(ProgramFile(kSettings));
    // After the save the section holds consecutive pairs only: File1 is written with an empty
    // value, and Name3/File3 are gone.
    const auto aliases = ini.ReadSectionValues(QStringLiteral("Aliases"));
    QStringList lines;
    for (const auto& [key, value] : aliases)
        lines << key + QLatin1Char('=') + value;
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Name0=Дом"), QStringLiteral("File0=/home/parts.fdb"),
                           QStringLiteral("Name1=") + QString(128, QLatin1Char('a')),
                           QStringLiteral("File1="), QStringLiteral("Name2=Работа"),
                           QStringLiteral("File2=/work/parts.fdb")}));
}

// A file full of values that cannot be parsed still loads. Every unreadable value takes its
// default, and no error is shown.
TEST_F(dmMainTest, DamagedSettingsLoadWithDefaults) {
    // The text is stored in Windows-1251, so decoding must handle a non-UTF-8 file.
    QByteArray data = ToWin1251(QStringLiteral("[Options]\nLogoText=Склад\nAutoLogin=да\n"
                                               "HideImage=\nViewCountItems=1e3\n"
                                               "ParamRebinding=два\n"
                                               "[AppWin]\nWidth=широко\nHeight=-5\n"
                                               "[InternetConnection]\nProxyPort=99999999999\n"
                                               "ICEnable\n[Aliases\nName0=\n"));
    // The explicit length of 9 is needed because the bytes start with a NUL, which would end a
    // plain C string. They add a NUL, a 0xFF byte, an empty section header "[]=" and a line with
    // an empty key.
    data.append(QByteArray("\x00\xFF[]=\n=x\n", 9));
    WriteProgramFile(kSettings, data);
    Module();
    // The Cyrillic logo text is decoded correctly from the Windows-1251 bytes.
    EXPECT_EQ(Module().LogoText(), QStringLiteral("Склад"));
    // Text, an empty value and "1e3" all leave the boolean options at their default, true.
    EXPECT_TRUE(AutoLogin);
    EXPECT_TRUE(HideImage);
    EXPECT_TRUE(ViewCountItems);
    // Text that is not a number gives the default aamAsk, unlike an out-of-range number, which
    // gives aamNotExecute.
    EXPECT_EQ(ParamRebinding, aamAsk);
    EXPECT_EQ(Module().AppWinWidth(), 870);
    // A width given as text and a negative height both fall back to 870 and 600.
    EXPECT_EQ(Module().AppWinHeight(), 600); // no height of a window: the default
    // 99999999999 does not fit the port, so the port stays 8080.
    EXPECT_EQ(ProxyPort, 8080);
    // A bare "ICEnable" line with no '=' sets nothing, so ICEnable stays false.
    EXPECT_FALSE(ICEnable);
    // No alias is loaded from the lines after the unclosed "[Aliases" header.
    EXPECT_TRUE(Module().DataBase().AliasEmpty());
    DestroyModule();
    // Written back; the values the start could not read keep their lines as the user wrote
    // them, since no option of theirs was changed.
    const TIniFile ini(ProgramFile(kSettings));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("LogoText"), QString()),
              QStringLiteral("Склад"));
    // Each entry holds the exact text that must still stand in the file after the save.
    const struct {
        const char* Section;
        const char* Key;
        QString Value;
    } kept[] = {{"Options", "AutoLogin", QStringLiteral("да")},
                {"Options", "HideImage", QString()},
                {"Options", "ViewCountItems", QStringLiteral("1e3")},
                {"Options", "ParamRebinding", QStringLiteral("два")},
                {"AppWin", "Width", QStringLiteral("широко")},
                {"AppWin", "Height", QStringLiteral("-5")},
                {"InternetConnection", "ProxyPort", QStringLiteral("99999999999")}};
    // The default "?" catches a key that was dropped, so HideImage must be present with an empty
    // value.
    for (const auto& k : kept)
        EXPECT_EQ(
            ini.ReadString(QLatin1String(k.Section), QLatin1String(k.Key), QStringLiteral("?")),
            k.Value)
            << k.Key;
    // Logo was missing from the input, so the save adds it with its default of 1.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("Logo"), QString()),
              QStringLiteral("1"));
    EXPECT_TRUE(FUI.Errors.empty());
}

// A value the start could not read keeps its line, comment and all, unless the user changes
// that option in the program; then its line takes the new value. The three-valued options read
// any number and write back the mode it gave.
TEST_F(dmMainTest, ValuesTheStartCouldNotReadKeepTheirLinesUnlessTheOptionChanges) {
    // The file uses CR LF. It also holds a value followed by a trailing comment, spaces around
    // '=', and text where numbers belong.
    const QByteArray before = "[Options]\r\n"
                              "HideImage=0 ; без картинок\r\n"
                              "Logo = нет\r\n"
                              "ParamRebinding=7\r\n"
                              "[AppWin]\r\n"
                              "Width=широко\r\n";
    WriteProgramFile(kSettings, before);
    Module();
    // "0 ; без картинок" is not a plain number, so HideImage keeps its default, true, rather than
    // reading 0.
    EXPECT_TRUE(HideImage);
    EXPECT_TRUE(Logo);
    EXPECT_EQ(ParamRebinding, aamNotExecute);
    EXPECT_EQ(Module().AppWinWidth(), 870);
    DestroyModule();
    const QByteArray saved = ReadProgramFile(kSettings);
    // The unread lines come back byte for byte, with their comment, spacing and CR LF;
    // ParamRebinding=7 alone is rewritten, as 0, the value of the mode it gave.
    EXPECT_TRUE(saved.startsWith("[Options]\r\n"
                                 "HideImage=0 ; без картинок\r\n"
                                 "Logo = нет\r\n"
                                 "ParamRebinding=0\r\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("[AppWin]\r\nWidth=широко\r\n")) << saved.toStdString();

    // The next start reads the same; the user turns the splash off in the program.
    Module();
    EXPECT_TRUE(HideImage);
    // Changing Logo in the program replaces the user's text with the new value and keeps the
    // spaces around '='.
    Logo = false;
    DestroyModule();
    // The expected file is the previous save with just that one substitution, so every other byte
    // must stay the same.
    QByteArray after = saved;
    after.replace("Logo = нет", "Logo = 0");
    EXPECT_EQ(ReadProgramFile(kSettings), after);
    EXPECT_TRUE(FUI.Errors.empty());
    // Unreadable values are taken quietly: no error dialog and no message.
    EXPECT_TRUE(FUI.ErrorMessages.isEmpty());
}

// A settings file, a user list or the web-search patterns under whose name something other
// than a regular file stands, or too large to be one, is refused at once with one message
// naming it: the start goes on with the defaults and empty lists, and the settings file is
// never written.
TEST_F(dmMainTest, FilesThatAreNoRegularFilesAreRefusedAtStartAndNeverWritten) {
    // This sentence is added only to the settings file's message, not to the messages about the
    // user list or the patterns.
    const QString tail =
        QStringLiteral("\nПрограмма работает с настройками по умолчанию и не изменит этот файл "
                       "настроек.");
    // Make creates the object at the given path and returns the reason text the module must give;
    // Unchanged checks that the object is still there afterwards.
    struct TCase {
        QString Name;
        std::function<QString(const QString&)> Make; // makes the file, gives the reason
        std::function<bool(const QString&)> Unchanged;
    };
    std::vector<TCase> cases;
    QStringList pipes;
    // Device nodes that MakeNonRegularFile needs are made under this temporary folder, outside the
    // program folder.
    const QTemporaryDir deviceDir;
    const QString devices = deviceDir.filePath(QStringLiteral("devices"));
    // Each non-regular kind becomes one case. Pipe paths are gathered so that THangGuard can watch
    // them while the module starts.
    for (const TNonRegularCase& c : NonRegularCases())
        cases.push_back({QString::fromLatin1(c.Name),
                         [c, devices, &pipes](const QString& APath) {
                             const QString error = MakeNonRegularFile(c.Kind, APath, devices);
                             EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                             if (c.Kind == skPipe)
                                 pipes << APath;
                             return QString::fromUtf8(c.Reason);
                         },
                         [c](const QString& APath) { return IsNonRegularFile(c.Kind, APath); }});
    // One size, (64 << 20) + 1 = 67108865 bytes, is above both the 64 MB settings limit and the 4
    // MB list limit, so the same Make serves all three files; the file extension picks the
    // expected reason.
    cases.push_back(
        {QStringLiteral("too large"),
         [](const QString& APath) {
             QFile file(APath);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             EXPECT_TRUE(file.resize((qint64(64) << 20) + 1));
             return APath.endsWith(QStringLiteral(".ini"))
                        ? QStringLiteral("файл больше 64 МБ, а файлы настроек так "
                                         "велики не бывают")
                        : QStringLiteral("файл больше 4 МБ, а списки так велики не "
                                         "бывают");
         },
         [](const QString& APath) { return QFileInfo(APath).size() == (qint64(64) << 20) + 1; }});
    // Each case starts from an empty program folder, so objects left by the previous kind cannot
    // change the result.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        FUI.Clear();
        // QDir::System is included so that sockets, devices and pipes left by the previous case
        // are listed too.
        const QStringList before =
            QDir(FProgramDir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : before) {
            const QString path = ProgramFile(name);
            // isDir follows symbolic links, so the isSymLink check makes sure a link to a folder
            // is removed as a link, not by deleting the contents of its target.
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        const QString settings = ProgramFile(kSettings);
        const QString list = ProgramFile(QStringLiteral("pindesc.txt"));
        const QString patterns = ProgramFile(QStringLiteral("siwp.ini"));
        const QString settingsReason = c.Make(settings);
        const QString listReason = c.Make(list);
        const QString patternsReason = c.Make(patterns);
        // A regular list beside the refused ones shows that one refusal does not stop the other
        // lists from loading.
        WriteProgramFile(QStringLiteral("projcatdesc.txt"), "Ремонт\n");
        {
            // The guard fires if the start blocks on one of the pipes; the checks need the start
            // to return.
            const THangGuard guard(pipes);
            Module();
            EXPECT_FALSE(guard.Fired()) << "the start waited on a named pipe";
        }
        const auto message = [](const QString& APath, const QString& AReason) {
            return QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(APath, AReason);
        };
        // The messages come in a fixed order: the settings file first, with its extra sentence,
        // then the patterns, then the pin list.
        EXPECT_EQ(FUI.ErrorMessages,
                  (QStringList{message(settings, settingsReason) + tail,
                               message(patterns, patternsReason), message(list, listReason)}));
        EXPECT_TRUE(Module().SettingsFileRefused());
        // With the settings file refused, the options stay at their defaults.
        EXPECT_TRUE(AutoLogin);
        EXPECT_TRUE(HideImage);
        EXPECT_TRUE(Module().PinNameDesc.isEmpty());
        EXPECT_EQ(Module().ProjectCategoryDesc, QStringList{QStringLiteral("Ремонт")});
        EXPECT_TRUE(Module().SearchInWebPttList.Empty());

        // Nothing is written to it, not even at the end, and nothing more is said.
        AutoLogin = false;
        // A changed option still cannot be saved: SaveOptions returns false and does not touch the
        // file.
        EXPECT_FALSE(Module().SaveOptions());
        // The help page still opens, but its key is not written to the refused file.
        Module().ShowWhatsNewInThisVer();
        EXPECT_EQ(FUI.HelpTopics, QStringList{QStringLiteral("WhatsNew")});
        DestroyModule();
        // Saving, the help page and destruction add no further messages; the three from the start
        // are all there are.
        EXPECT_EQ(FUI.ErrorMessages.size(), 3);
        EXPECT_TRUE(FUI.Errors.empty());
        // Every refused object must still be the same kind, or the same size, after the module is
        // gone.
        for (const QString& path : {settings, list, patterns})
            EXPECT_TRUE(c.Unchanged(path)) << path.toStdString();
    }
}

TEST_F(dmMainTest, NumbersOutsideTheirRangeTakeTheirDefault) {
    // Each number is read as it stands when it fits its option, else as the default; it is
    // never cut to 16 bits. The three-valued options map any other number to 0.
    const struct {
        const char* Settings;
        // The values expected after reading each case's settings.
        int LangCode, ProxyPort, Width, Height, LastNewsId, ParamRebinding;
    } cases[] = {
        {"[Lang]\nCode=-1\n[InternetConnection]\nProxyPort=70000\n"
         "[AppWin]\nWidth=0\nHeight=40000\n[News]\nLastNewsId=65536\n"
         "[Options]\nParamRebinding=3\n",
         0, 8080, 870, 600, 0, aamNotExecute},
        {"[Lang]\nCode=65536\n[InternetConnection]\nProxyPort=0\n"
         "[AppWin]\nWidth=-870\nHeight=-1\n[News]\nLastNewsId=-1\n"
         "[Options]\nParamRebinding=-1\n",
         0, 8080, 870, 600, 0, aamNotExecute},
        {"[Lang]\nCode=65535\n[InternetConnection]\nProxyPort=65535\n"
         "[AppWin]\nWidth=32767\nHeight=1\n[News]\nLastNewsId=65535\n"
         "[Options]\nParamRebinding=2\n",
         65535, 65535, 32767, 1, 65535, aamAutomatic},
        {"[InternetConnection]\nProxyPort=1\n[AppWin]\nWidth=1\nHeight=32767\n", 0, 1, 1, 32767, 0,
         aamAsk},
    };
    // Each case overwrites the settings file and starts a fresh module, so keys from an earlier
    // case do not carry over.
    for (const auto& c : cases) {
        WriteProgramFile(kSettings, c.Settings);
        Module();
        // Accepted ranges: language code and news id up to 65535, port 1 to 65535, width and
        // height 1 to 32767. For example Height=40000 gives 600, and LastNewsId=-1 gives 0 rather
        // than 65535.
        EXPECT_EQ(LangCode, c.LangCode) << c.Settings;
        EXPECT_EQ(ProxyPort, c.ProxyPort) << c.Settings;
        EXPECT_EQ(Module().AppWinWidth(), c.Width) << c.Settings;
        EXPECT_EQ(Module().AppWinHeight(), c.Height) << c.Settings;
        EXPECT_EQ(LastNewsId, c.LastNewsId) << c.Settings;
        EXPECT_EQ(ParamRebinding, c.ParamRebinding) << c.Settings;
        DestroyModule();
    }
    // What is written back is the value in force.
    const TIniFile ini(ProgramFile(kSettings));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("InternetConnection"), QStringLiteral("ProxyPort"), 0),
              1);
    EXPECT_TRUE(FUI.Errors.empty());
}

TEST_F(dmMainTest, ReadOnlyProgramFolderIsNeverWritten) {
    // Drive types that are unknown, without a root, remote or CD-ROM count as read-only.
    // Removable, fixed and RAM drives are writable unless the folder itself is not writable, as in
    // the last case.
    const struct {
        int Drive;
        bool Writable;
        bool ReadOnly;
    } cases[] = {{dtUnknown, true, true},  {dtNoRootDir, true, true}, {dtRemovable, true, false},
                 {dtFixed, true, false},   {dtRemote, true, true},    {dtCDROM, true, true},
                 {dtRamDisk, true, false}, {dtFixed, false, true}};
    const QByteArray original = "[Options]\nAutoLogin=0\n";
    for (const auto& c : cases) {
        WriteProgramFile(kSettings, original);
        // other.ini is removed first, so its existence afterwards shows what this case wrote.
        QFile::remove(ProgramFile(QStringLiteral("other.ini")));
        // These seams set the drive type and writability that the module will see for the program
        // folder.
        SysTestSeams::SetDriveType(FProgramDir.path(), c.Drive);
        SysTestSeams::SetFolderWritable(FProgramDir.path(), c.Writable);
        Module();
        EXPECT_EQ(Module().AppDriveReadOnly(), c.ReadOnly) << c.Drive << " " << c.Writable;
        // Changing an option, opening the help page and saving patterns each try to write; on a
        // read-only drive none of them may.
        AutoLogin = true;
        Module().ShowWhatsNewInThisVer();
        Module().SearchInWebPttList.AddData(QStringLiteral("A"), QStringLiteral("http://a"));
        // The patterns list follows the same read-only rule when it saves to another file in the
        // program folder.
        Module().SearchInWebPttList.SaveToINIFile(ProgramFile(QStringLiteral("other.ini")));
        DestroyModule();
        // The settings file stays byte-equal to the original exactly when the drive counts as
        // read-only.
        EXPECT_EQ(ReadProgramFile(kSettings) == original, c.ReadOnly) << c.Drive;
        EXPECT_EQ(QFile::exists(ProgramFile(QStringLiteral("other.ini"))), !c.ReadOnly) << c.Drive;
    }
}

TEST_F(dmMainTest, WindowStateGoesToAndComesFromTheMainWindow) {
    WriteProgramFile(kSettings, "[AppWin]\nMaximize=1\nWidth=1000\nHeight=700\n");
    {
        // No main window: the values read are written back as they were.
        Module();
        EXPECT_TRUE(Module().AppWinMaximize());
        EXPECT_EQ(Module().AppWinWidth(), 1000);
        DestroyModule();
        const TIniFile ini(ProgramFile(kSettings));
        EXPECT_TRUE(ini.ReadBool(QStringLiteral("AppWin"), QStringLiteral("Maximize"), false));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("AppWin"), QStringLiteral("Width"), 0), 1000);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("AppWin"), QStringLiteral("Height"), 0), 700);
    }
    // Constructed before Module(), so the module finds the window at creation and hands it the
    // saved state.
    TFakeMainWindow window;
    Module();
    // At creation the module passes the state read from the file: maximized, 1000 wide and 700
    // high.
    EXPECT_EQ(window.Handed, QStringLiteral("1 1000x700"));
    // At destruction the module asks the window, so the state saved comes from these values, not
    // from the file.
    window.Maximized = false;
    window.NormalSize = QSize(1200, 800);
    DestroyModule();
    // The normal size is asked for once, and 1200x800 replaces 1000x700 in the file.
    EXPECT_EQ(window.Restored, 1);
    const TIniFile ini(ProgramFile(kSettings));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("AppWin"), QStringLiteral("Maximize"), true));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("AppWin"), QStringLiteral("Width"), 0), 1200);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("AppWin"), QStringLiteral("Height"), 0), 800);
}

TEST_F(dmMainTest, WhatsNewOpensOncePerVersion) {
    // The first call in a fresh folder opens the topic and writes WN_102=1 at once, before the
    // module ends.
    Module().ShowWhatsNewInThisVer();
    EXPECT_EQ(FUI.HelpTopics, QStringList{QStringLiteral("WhatsNew")});
    EXPECT_TRUE(TIniFile(ProgramFile(kSettings))
                    .ReadBool(QStringLiteral("WN"), QStringLiteral("WN_102"), false));
    // A second call in the same run opens nothing more.
    Module().ShowWhatsNewInThisVer();
    DestroyModule();
    // After a restart the key is read back, so the page stays closed; one topic has opened in all.
    Module().ShowWhatsNewInThisVer();
    EXPECT_EQ(FUI.HelpTopics.size(), 1);
    // The key written during the run survives the exit.
    DestroyModule();
    EXPECT_TRUE(TIniFile(ProgramFile(kSettings))
                    .ReadBool(QStringLiteral("WN"), QStringLiteral("WN_102"), false));

    // On a CD-ROM nothing is written, so the page opens at every start.
    QFile::remove(ProgramFile(kSettings));
    // A CD-ROM counts as read-only, so the key is never written and each of the two starts opens
    // the page: 1 + 2 = 3 topics in total.
    SysTestSeams::SetDriveType(FProgramDir.path(), dtCDROM);
    for (int start = 0; start < 2; ++start) {
        Module().ShowWhatsNewInThisVer();
        DestroyModule();
    }
    EXPECT_EQ(FUI.HelpTopics.size(), 3);
    EXPECT_FALSE(QFile::exists(ProgramFile(kSettings)));
}

TEST_F(dmMainTest, SettingsThatCannotBeWrittenAreReported) {
    // A full disk: the start takes the defaults and goes on; the save says in Russian what
    // happened, with the system's words in the details.
    Module();
    EXPECT_TRUE(AutoLogin);
    // From here on every file write fails with ENOSPC.
    SysTestSeams::SetFileWriteError(ENOSPC);
    // SaveOptions reports the failure once, with the path and the system's reason in the text and
    // the reason alone in the details.
    EXPECT_FALSE(Module().SaveOptions());
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(FUI.Errors[0].Text, QStringLiteral("Файл настроек %1 не удалось записать: на диске "
                                                 "нет свободного места. Настройки не сохранены.")
                                      .arg(ProgramFile(kSettings)));
    EXPECT_EQ(FUI.Errors[0].Details, QStringLiteral("на диске нет свободного места"));
    // The news page of the version still opens, and the program goes on.
    Module().ShowWhatsNewInThisVer();
    EXPECT_EQ(FUI.HelpTopics, QStringList{QStringLiteral("WhatsNew")});
    ASSERT_EQ(FUI.Errors.size(), 2u);
    EXPECT_EQ(FUI.Errors[1].Text, FUI.Errors[0].Text);
    // Destruction tries to save again, which gives the third error.
    DestroyModule(); // the exit reports it too, and does not throw
    EXPECT_EQ(FUI.Errors.size(), 3u);
    // The failed writes leave no settings file behind, not even a partial one.
    EXPECT_FALSE(QFileInfo::exists(ProgramFile(kSettings)));
}

// The settings file comes back as its user keeps it: in its encoding, with its line breaks,
// comments, blank lines, unknown keys and sections in their places, the alias section where it
// stands; only the values the program changed differ.
TEST_F(dmMainTest, SettingsAreWrittenBackAsTheUserKeepsThem) {
    // The input holds a comment, blank lines, an unknown key with spaces, a read-only key, a
    // commented alias section with non-alias keys, a section of the user's own and the WN section;
    // "Name02" is not read as index 2, so three aliases are loaded.
    const QString before = QStringLiteral(
        "; Настройки программы, правлены вручную\n"
        "\n"
        "[Options]\n"
        "AutoLogin=1\nAutoConnect=0\nLogo=1\nLogoText=Склад\nLocalConfig=1\nReadOnly=0\n"
        "BLIMod=0\nNSIMod=0\nSelectStorage=0\nHideImage=1\nViewCountItems=1\n"
        "ParamRebinding=1\nChangeUPIDOnBaseParam=1\nChangeUnitOnBaseParam=1\n"
        "WriteOffAvailItemsInProject=1\nMoveEmptyAvailToSpecStorage=1\nVisualConfirm=1\n"
        "DisableMaster=0\nDebugMode=1\nЦвет = синий\n"
        "\n"
        "[Aliases]\n"
        "; базы дома и на работе\n"
        "Name0=Дом\nFile0=/home/parts.fdb\nName1=Работа\nFile1=/work/parts.fdb\n"
        "Name2=Старая\nFile2=/old/parts.fdb\nПримечание=оставить\nName02=не алиас\n"
        "\n"
        "[Свой раздел]\n"
        "Ключ=значение\n"
        "\n"
        "[InternetConnection]\n"
        "ICEnable=0\nUsageProxy=0\nProxy=\nProxyPort=8080\nProxyAuth=0\nProxyUser=\n"
        "ProxyPassword=\nRequestPassword=0\n"
        "\n"
        "[Connect]\nLastConnectDataBase=/home/parts.fdb\n"
        "\n"
        "[AppWin]\nMaximize=0\nWidth=870\nHeight=600\n"
        "\n"
        "[News]\nShowNews=0\nLastNewsId=0\n"
        "\n"
        "[WN]\nWN_102=1\n");
    // The options and aliases changed: the second alias edited, the third removed.
    QString after = before;
    // The expected file differs only in the changed values and in the alias lines: the second
    // alias is edited, and the third alias's two lines are gone, while the comment and extra keys
    // of that section stay.
    after.replace(QStringLiteral("AutoLogin=1"), QStringLiteral("AutoLogin=0"))
        .replace(QStringLiteral("ProxyPort=8080"), QStringLiteral("ProxyPort=3128"))
        .replace(QStringLiteral("Name1=Работа\nFile1=/work/parts.fdb\n"),
                 QStringLiteral("Name1=Офис\nFile1=/office/детали.fdb\n"))
        .replace(QStringLiteral("Name2=Старая\nFile2=/old/parts.fdb\n"), QString());
    // Converts LF to CR LF so the same text can be checked with Windows line breaks.
    const auto crlf = [](QString AText) {
        return AText.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    };
    // The same round trip is checked in both encodings and both line-break styles; each must come
    // back in its own form.
    const struct {
        const char* Name;
        QByteArray Before;
        QByteArray After;
    } cases[] = {
        {"Windows-1251, CR LF", ToWin1251(crlf(before)), ToWin1251(crlf(after))},
        {"UTF-8, LF", before.toUtf8(), after.toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteProgramFile(kSettings, c.Before);
        Module();
        EXPECT_EQ(Module().LogoText(), QStringLiteral("Склад"));
        ASSERT_EQ(Module().DataBase().AliasCount(), 3);
        AutoLogin = false;
        ProxyPort = 3128;
        TKVDataBase& db = Module().DataBase();
        // The whole alias list is replaced, yet the save changes only the lines whose pairs
        // differ.
        db.AliasClear();
        db.AddAlias(QStringLiteral("Дом"), QStringLiteral("/home/parts.fdb"));
        db.AddAlias(QStringLiteral("Офис"), QStringLiteral("/office/детали.fdb"));
        DestroyModule();
        EXPECT_EQ(ReadProgramFile(kSettings), c.After) << ReadProgramFile(kSettings).toStdString();
        // Saved by replacing: no temporary file is left beside it.
        EXPECT_EQ(QDir(FProgramDir.path()).entryList(QDir::Files), QStringList{kSettings});
        EXPECT_TRUE(FUI.Errors.empty());

        // Unchanged options leave the file as it is, byte for byte.
        Module();
        DestroyModule();
        EXPECT_EQ(ReadProgramFile(kSettings), c.After);
    }
}

TEST_F(dmMainTest, UserListsPatternsAndImageLists) {
    // CR LF breaks and no final newline still give three clean entries, without CR characters.
    WriteProgramFile(QStringLiteral("pindesc.txt"), "VCC\r\nGND\r\nCLK");
    // The blank middle line becomes an empty entry, while the final newline adds none.
    WriteProgramFile(QStringLiteral("classdesc.txt"), "Резисторы\n\nКонденсаторы\n");
    // This list is stored in Windows-1251 and must be decoded like the UTF-8 ones.
    WriteProgramFile(QStringLiteral("projcatdesc.txt"),
                     ToWin1251(QStringLiteral("Ремонт\nСхемы\n")));
    WriteProgramFile(QStringLiteral("siwp.ini"),
                     "[SearchInWebPattern]\nSIWName0=Сайт\nSIWPtt0=http://s/?q=%NAME%\n");
    Module();
    EXPECT_EQ(Module().PinNameDesc,
              (QStringList{QStringLiteral("VCC"), QStringLiteral("GND"), QStringLiteral("CLK")}));
    // Line n describes icon n: an empty line keeps its place.
    EXPECT_EQ(Module().ClassIconDesc, (QStringList{QStringLiteral("Резисторы"), QString(),
                                                   QStringLiteral("Конденсаторы")}));
    EXPECT_EQ(Module().ProjectCategoryDesc,
              (QStringList{QStringLiteral("Ремонт"), QStringLiteral("Схемы")}));
    // Lists whose files do not exist load empty.
    EXPECT_TRUE(Module().ProjectIconDesc.isEmpty());
    EXPECT_TRUE(Module().FindHotItems.isEmpty());
    EXPECT_EQ(Module().SearchInWebPttList.GetUrlByIndex(0, QStringLiteral("LM317")),
              QStringLiteral("http://s/?q=LM317"));

    // The main window reloads a list after its editor saved it.
    WriteProgramFile(QStringLiteral("projdesc.txt"), "Один\n");
    Module().LoadUserLists();
    EXPECT_EQ(Module().ProjectIconDesc, QStringList{QStringLiteral("Один")});

    // Each image list is expected to hold a fixed number of images, and all of them use 16x16
    // tiles.
    const struct {
        const TKVImageList* List;
        int Count;
    } lists[] = {{&Module().MainToolImgList, 96}, {&Module().ElementClassImgList, 512},
                 {&Module().StorageImgList, 128}, {&Module().LogImgList, 6},
                 {&Module().ParamImgList, 3},     {&Module().NoteMarkerImgList, 16},
                 {&Module().ProjectImgList, 128}, {&Module().CaseImageList, 1},
                 {&Module().FilterImgList, 4}};
    for (const auto& l : lists) {
        EXPECT_EQ(l.List->Count(), l.Count);
        EXPECT_EQ(l.List->TileSize(), QSize(16, 16));
    }
}
