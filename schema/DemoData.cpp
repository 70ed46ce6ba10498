/*
 * Fills a newly created main database from SQL built into the program: either the base data alone,
 * or the base data followed by the demo catalogue. Each script runs in turn through RunSQLScript
 * on a single open connection.
 */
#include "schema/DemoData.h"

#include "platform/ib/IBDatabase.h"
#include "schema/MainSchema.h"

extern const char kBaseDataSql[];
extern const char kDemoDataSql[];

namespace {

void RunScripts(const QString& AFileName, const QStringList& AScripts) {
    TIBDatabase db;
    db.SetDatabaseName(AFileName);
    db.Open();
    for (const QString& script : AScripts)
        RunSQLScript(db, script);
    db.Close();
}

} // namespace

QString BaseDataScript() {
    return QString::fromUtf8(kBaseDataSql);
}

QString DemoDataScript() {
    return QString::fromUtf8(kDemoDataSql);
}

void FillBaseDataBase(const QString& AFileName) {
    RunScripts(AFileName, {BaseDataScript()});
}

void FillDemoDataBase(const QString& AFileName) {
    RunScripts(AFileName, {BaseDataScript(), DemoDataScript()});
}
