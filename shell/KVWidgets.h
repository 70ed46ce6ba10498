#pragma once

// Small pieces the windows share: the hourglass while a long step runs, the images of the main
// tool bar, a tool-bar button with its caption under its image.

#include <QIcon>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

class QAbstractItemView;
class QAction;
class QDialog;
class QHeaderView;
class QObject;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;

// The rows a list shows when its window opens.
constexpr int UsefulListRows = 10;

// Sizes AWindow to what it shows: a top-level window within its screen, or the sub-window of a
// workspace within the workspace (moved into it when it reaches past an edge). Its minimum is
// ASmallest or what its layout needs, whichever is more; it opens at ASize or at its layout's
// preferred size grown by AHintExtra, whichever is more, cut to the area but never below that
// minimum. The sizes are the window's outer sizes (a sub-window's frame and caption included).
// AFixed: the window cannot be resized.
void FitWindowToContent(QWidget* AWindow, const QSize& ASmallest, const QSize& ASize,
                        const QSize& AHintExtra = QSize(0, 0), bool AFixed = false);

// The height of a row of AView: its first row's, or that of a line of its font (or of an icon)
// while it has no rows.
int ListViewRowHeight(const QAbstractItemView* AView);

// How much larger than its size hint AView must be to show ARows rows and every column whole
// without scrolling.
QSize ListViewShortfall(const QAbstractItemView* AView, int ARows = UsefulListRows);

// Widens every column of AHeader that is narrower than its caption.
void FitHeaderSections(QHeaderView* AHeader);

// The header of AView's columns: the horizontal header among its own children (a tree's header,
// a table's column header, a record list's header); nullptr for a view without one. The column
// functions below take views that have one.
QHeaderView* ColumnsHeader(const QAbstractItemView* AView);

// The widest a column grows to show its texts: a longer text (a description) is cut rather than
// push the list past its window, unless the window has room left for it.
constexpr int MaxContentColumnWidth = 400;
// The rows whose texts a column's width is measured on, those in view first: the measure stays
// quick however long the list.
constexpr int ContentColumnRows = 250;

// The width column AColumn of AView needs to show its texts whole (measured on ContentColumnRows
// rows); 0 for a list without rows.
int ColumnTextsWidth(const QAbstractItemView* AView, int AColumn);
// ColumnTextsWidth, at most MaxContentColumnWidth.
int ColumnContentWidth(const QAbstractItemView* AView, int AColumn);
// Widens each of the columns AColumns of AView that is narrower than its caption and its texts
// need (its texts up to MaxContentColumnWidth); a column wider than that keeps its width, room
// it gives back first when the list has too little (FitColumnsToWidth). Returns the width each
// column needs to show its caption and texts whole, by column.
QMap<int, int> FitColumnsToContent(QAbstractItemView* AView, const QList<int>& AColumns);
// The width AView must have to show all its columns without scrolling sideways (its frame and
// a vertical scroll bar included).
int ColumnsViewWidth(const QAbstractItemView* AView);
// Shares AWidth (the width of AView; by default the width it has) among the columns ANeeds
// holds, with the widths their captions and texts need (what FitColumnsToContent gave), so that
// no column cuts its texts while another has room to spare. Where the list has room for every
// need, each column shows its texts whole (a long text too) and the room left goes back to the
// columns that were wider, up to the width they had; otherwise the widest narrow to one width,
// each never below its caption, until the list needs no sideways scrolling. A last column that
// takes the rest of the list counts with the width it needs and gets what the others leave.
void FitColumnsToWidth(QAbstractItemView* AView, const QMap<int, int>& ANeeds, int AWidth = -1);

// The width the window system needs to show the caption of the top-level window AWindow whole:
// the caption, the window's icon and the caption's buttons.
int WindowTitleWidth(const QWidget* AWindow);

// From now on, as long as AOwner lives, every one-line editor of the program that is shown with
// no selection shows the beginning of its text: a long path or name reads from its start.
void ShowTextBeginningsWhenShown(QObject* AOwner);

// Shows the hourglass while it lives.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Image AImage of the data module's main tool-bar image list; an empty icon without it.
QIcon MainToolIcon(int AImage);

// Makes the windows that hold the horizontal tool bar ABar wide enough to show all its commands.
void ShowAllToolBarCommands(QToolBar* ABar);

// Appends to ABar a button named AName with ACaption under main tool-bar image AImage, AHint as
// its tool and status tip, at least AMinimumSize; the bar shows all its commands.
QToolButton* AddCaptionToolButton(QToolBar* ABar, const char* AName, const QString& ACaption,
                                  const QString& AHint, int AImage, QSize AMinimumSize);

// The frame of an information window: the page control APages, whose tab row shows every tab
// whole, above a row with the button "&Скопировать в буфер обмена" (CopyToClipboard_Btn, with
// ACopyIcon) at the left and the default button "OK" (OkBtn), which accepts ADialog, at the
// right. The window connects the copy button itself.
struct TKVInfoWindowButtons {
    QPushButton* Copy;
    QPushButton* Ok;
};
TKVInfoWindowButtons LayOutInfoWindow(QDialog* ADialog, QTabWidget* APages,
                                      const QIcon& ACopyIcon = QIcon());

// Gives AWindow the pop-up menu AMenuName, shown by a right click on AArea, with the item
// "&Помощь" (pmiHelpContext, main tool image 46), whose key F1 works anywhere in the window.
// Returns the item, for the window to connect to its help topic.
QAction* AddHelpPopupMenu(QWidget* AWindow, QWidget* AArea, const char* AMenuName);
