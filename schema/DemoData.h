#pragma once

#include <QString>

// The SQL of the base reference data (base.sql, built into the program): the units of measure
// and top element classes of the base level (DBID 0) that every new main database starts with.
QString BaseDataScript();

// The SQL of the demo catalogue (demo.sql, built into the program): the rows of a small
// Russian catalogue for a new main database of DBID 1000, on top of the base reference data.
QString DemoDataScript();

// Fills the main database file AFileName, new and empty, with the base reference data. Raises
// Exception when the file cannot be opened or a statement fails.
void FillBaseDataBase(const QString& AFileName);

// Fills the main database file AFileName, new and empty, with the base reference data and the
// demo catalogue. Raises Exception when the file cannot be opened or a statement fails; the
// rows run until then stay in the file.
void FillDemoDataBase(const QString& AFileName);
