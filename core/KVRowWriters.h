#pragma once

// One writer per table a card saves: how a row object becomes the parameters of the table's
// UPDATE (prefix "VAR_") and of its INSERT_ procedure (prefix "I_"). The two statements share
// their field parameters; the columns only an insert sets (the record's owner) are bound when
// APrefix is "I_". The key, the timestamps and a picture are the caller's.
//
// An empty optional text is NULL, and so are both halves of an unset link (ID 0) and an icon
// of -1.

#include "core/KVBaseParam.h"
#include "core/KVCase.h"
#include "core/KVClass.h"
#include "core/KVElementAnalog.h"
#include "core/KVElementAvail.h"
#include "core/KVElementSupplier.h"
#include "core/KVElementType.h"
#include "core/KVMaker.h"
#include "core/KVNote.h"
#include "core/KVParam.h"
#include "core/KVPin.h"
#include "core/KVProject.h"
#include "core/KVProjectItem.h"
#include "core/KVStorage.h"
#include "core/KVSupplier.h"
#include "core/KVUnit.h"

class QString;
class TIBParam;
class TIBQuery;

void SetTextOrNull(TIBParam& AParam, const QString& AText);
void SetLinkOrNull(TIBParam& ADBIdParam, TIBParam& AIdParam, quint32 ADBId, quint32 AId);
void SetIconOrNull(TIBParam& AParam, qint32 AIconId);

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVUnit& ARow);
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVMaker& ARow);
// The element type (insert only) is the one the row was made for.
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVPin& ARow);
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVSupplier& ARow);
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVElementAnalog& ARow);
// No price given: V_PRICE NULL.
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVElementSupplier& ARow);
// The drawing type and parameters are NULL for a case without a drawing.
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVCase& ARow);
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVClass& ARow);
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVStorage& ARow);
// The class (insert only) is the one the row was made for.
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVBaseParam& ARow);
// A value out of use is NULL; the element type (insert only) is the one the row was made for.
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVParam& ARow);
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVElementType& ARow);
// A record with an element type keeps no name of its own (S_TYPENAME NULL); the nominal is
// NULL unless it is used and has its unit, the need unless it is above 0.
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVElementAvail& ARow);
// The dates are kept only as a pair; not in work: F_PROGRESS NULL.
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVProject& ARow);
// The project (insert only) is the one the row was made for; the element type is NULL when the
// item has none, the stock record when it is 0.
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVProjectItem& ARow);
void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVNote& ARow);
