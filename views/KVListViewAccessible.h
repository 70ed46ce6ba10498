#pragma once

// What assistive technology (a screen reader) reads of a record list view (KVListView.h): a
// table, as Qt gives for its own item views, of the view's rows and shown columns, each cell with
// its text, the columns' captions as header cells, the current row's cell focused and the
// selected row's cells selected.
//
// A list may hold a million rows: the table counts them through the model and makes a cell only
// when it is asked for, keeping it by row and column so that assistive technology finds the
// same cell again. The cells made follow their rows as rows come and go, and all of them go when
// the rows are reset or reordered (a sort), so that none is left standing on another row.

class QItemSelection;
class QModelIndex;
class TKVRecordListView;

// Has every record list view read as a table; the first call installs the interface's factory,
// later calls do nothing. The view's constructor calls it.
void InstallRecordListAccessible();

// Tells assistive technology that the cell ACurrent of AView is now the current one, while the
// view has the focus, so that a screen reader reads the row the user moved to.
void NotifyRecordListCurrent(TKVRecordListView* AView, const QModelIndex& ACurrent);

// Tells assistive technology, after Qt has told it of the view's focus, which cell is current, so
// that a screen reader reads the row the user came to as well as the list.
void NotifyRecordListFocusIn(TKVRecordListView* AView);

// Tells assistive technology which row of AView became selected and which stopped being so.
void NotifyRecordListSelection(TKVRecordListView* AView, const QItemSelection& ASelected,
                               const QItemSelection& ADeselected);
