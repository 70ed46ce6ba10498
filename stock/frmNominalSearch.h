#pragma once

// The nominal-value search of the stock: a comparison ("равно", "больше или равно",
// "меньше или равно" or "в диапазоне"), its value or range, and optionally the unit of measure
// the nominal must be given in. On OK the stock list opens in its nominal mode with them; the
// range is passed as entered (a start above the end finds nothing). Numbers are typed as every
// window takes them (ReadNumberEdit); one that is no number is said and keeps the dialog open.

#include "shell/KVDialog.h"
#include "stock/_frmElementAvail.h"

#include <QtGlobal>

#include <optional>

class QComboBox;
class TKVButtonEdit;
class TKVNumberPages;

class TfrmNominalSearch : public TKVDialog {
    Q_OBJECT
public:
    explicit TfrmNominalSearch(QWidget* AParent = nullptr);

    // The criteria as the fields stand; a number field that holds no number is said in a
    // message, takes the focus and gives nothing.
    std::optional<TKVNominalSearchCriteria> Criteria();

    // OK keeps the criteria (NominalSearchCriteria) unless a number is refused.
    void done(int AResult) override;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void SearchTypeChange(int AIndex);
    void UnitButtonClick();
    void ClearUnit();

    QComboBox* FSearchTypeBox = nullptr;
    TKVNumberPages* FNumberPages = nullptr;
    TKVButtonEdit* FUnitEdit = nullptr;
    TKVDBKey FUnit;
};

// The criteria of the last nominal search accepted.
extern TKVNominalSearchCriteria NominalSearchCriteria;

// Runs the dialog; on OK runs the search on the criteria it kept. Returns the modal result.
int ShowNominalSearchDlg();
// Opens the stock list on the kept criteria.
void RunNominalSearch();
