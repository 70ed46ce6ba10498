#pragma once

// The anchors the goals are measured against: statements run through the client library's own
// interfaces, with nothing of the program's database layer between. A fetch reads every row
// into the statement's output message and does nothing more with it; a copy hands the output
// message of a SELECT on one database to a prepared INSERT on another as its input message.

#include "platform/ib/IBDatabase.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace BareClient {

// Prepares ASQL, whose parameters are '?' marks taking the whole numbers AParams in order,
// opens it in ATransaction (which must be active) and fetches every row; returns the number of
// rows.
size_t Fetch(TIBDatabase& ADataBase, TIBTransaction& ATransaction, const QByteArray& ASQL,
             const std::vector<qint64>& AParams = {});

// The same in a transaction of its own, committed at the end.
size_t FetchCommitted(TIBDatabase& ADataBase, const QByteArray& ASQL,
                      const std::vector<qint64>& AParams = {});

// Runs ASelect on ASource (in ASourceTransaction) and, for each of its rows, AInsert on ATarget
// (in ATargetTransaction) with the row's columns as the insert's '?' parameters in order;
// returns the number of rows copied.
size_t Copy(TIBDatabase& ASource, TIBTransaction& ASourceTransaction, const QByteArray& ASelect,
            TIBDatabase& ATarget, TIBTransaction& ATargetTransaction, const QByteArray& AInsert);

} // namespace BareClient
