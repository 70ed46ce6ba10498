// kv-createdb: makes a new main database of the program's structure: with the base reference
// data (the units of measure and top element classes of DBID 0), so that stock can be recorded
// at once; with the demo catalogue besides; or empty.
//
//   kv-createdb --dbid N [--description TEXT] [--demo | --empty] FILE
//
// The file must not exist yet; an existing file is never overwritten. With --demo the new
// database is filled with the demo catalogue, whose rows belong to DBID 1000 (the demo
// database's own DBID). A file whose filling failed is removed.

#include "platform/ib/IBDatabase.h"
#include "schema/DemoData.h"
#include "schema/MainSchema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kv-createdb"));
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes a new main database file of the component catalogue."));
    parser.addHelpOption();
    const QCommandLineOption dbidOption(QStringLiteral("dbid"),
                                        QStringLiteral("The DBID of the new database."),
                                        QStringLiteral("N"));
    const QCommandLineOption descriptionOption(
        QStringLiteral("description"), QStringLiteral("Its description."), QStringLiteral("TEXT"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Fill the new database with the demo catalogue (use with --dbid 1000)."));
    const QCommandLineOption emptyOption(
        QStringLiteral("empty"), QStringLiteral("Make the database without any rows, not even the "
                                                "base units of measure and classes."));
    parser.addOption(dbidOption);
    parser.addOption(descriptionOption);
    parser.addOption(demoOption);
    parser.addOption(emptyOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to make."));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1 || !parser.isSet(dbidOption) ||
        (parser.isSet(demoOption) && parser.isSet(emptyOption))) {
        err << parser.helpText();
        return 2;
    }
    bool ok = false;
    // A DBID is unsigned 32-bit: every value from 0 to 4294967295 makes a usable database.
    const qulonglong dbid = parser.value(dbidOption).toULongLong(&ok);
    if (!ok || dbid > 0xFFFFFFFFull) {
        err << "The DBID must be a whole number from 0 to 4294967295.\n";
        return 2;
    }
    if (parser.value(descriptionOption).size() > 255) {
        err << "The description must be at most 255 characters long.\n";
        return 2;
    }

    int rc = 0;
    bool created = false;
    try {
        CreateMainDataBase(files.first(), static_cast<quint32>(dbid),
                           parser.value(descriptionOption));
        created = true;
        if (parser.isSet(demoOption))
            FillDemoDataBase(files.first());
        else if (!parser.isSet(emptyOption))
            FillBaseDataBase(files.first());
    } catch (const Exception& e) {
        err << e.Message() << "\n";
        rc = 1;
        // A half-filled database would be offered as if it were whole.
        if (created)
            QFile::remove(files.first());
    }
    IBClient::Shutdown();
    return rc;
}
