/*
 * Runs statements straight through Firebird's own interfaces. Each entry point makes a TCall,
 * whose Run hands one ThrowStatusWrapper to a lambda. The lambda prepares the statements, moves
 * rows through raw message buffers laid out by the statements' metadata, and then frees what it
 * got. Fetch builds its input message with IntegerInput. Copy passes the SELECT's output buffer
 * and metadata unchanged to the INSERT as its input.
 */
#include "bench/BareClient.h"

#include <firebird/Interface.h>

#include <cstring>

using namespace Firebird;

namespace BareClient {

namespace {

// A status for one sequence of calls; a failure becomes the layer's exception, so that the
// benchmarks report it as they report every other.
class TCall {
public:
    // The status comes from the client's master interface and is given back with dispose() when
    // the call object ends.
    TCall() : FStatus(IBClient::Master()->getStatus()), FWrapper(FStatus) {}
    ~TCall() { FStatus->dispose(); }
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;
    // Overloads address-of, so &call yields the wrapper that the interface methods take as their
    // status argument.
    ThrowStatusWrapper* operator&() { return &FWrapper; }

    // Returns whatever AWork returns, so Fetch and Copy can hand back their row counts through it.
    template <typename TWork> auto Run(TWork&& AWork) {
        try {
            return AWork(&FWrapper);
        } catch (const FbException& e) {
            IBClient::RaiseStatus(e.getStatus());
        }
    }

private:
    // Declared before FWrapper and so initialised first; the wrapper's constructor takes this
    // status.
    IStatus* FStatus;
    ThrowStatusWrapper FWrapper;
};

// The input message of a statement with whole-number parameters.
std::vector<unsigned char> IntegerInput(ThrowStatusWrapper* ASt, IMessageMetadata* AMeta,
                                        const std::vector<qint64>& AParams) {
    // The vector is zero-filled, so any parameter beyond AParams stays zero bytes, its null flag
    // included, which reads as a non-null zero.
    std::vector<unsigned char> buffer(AMeta->getMessageLength(ASt));
    // Stops at the fewer of the statement's parameters and AParams; extra values are ignored.
    for (unsigned i = 0; i < AMeta->getCount(ASt) && i < AParams.size(); ++i) {
        unsigned char* at = buffer.data() + AMeta->getOffset(ASt, i);
        // Clearing the low bit drops the nullable flag of the type code, so a nullable and a
        // non-nullable SMALLINT both match SQL_SHORT; a value such as 300 is narrowed to the
        // parameter's width before it is copied.
        switch (AMeta->getType(ASt, i) & ~1u) {
        case SQL_SHORT: {
            const auto v = static_cast<qint16>(AParams[i]);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case SQL_LONG: {
            const auto v = static_cast<qint32>(AParams[i]);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        default: {
            const qint64 v = AParams[i];
            std::memcpy(at, &v, sizeof v);
            break;
        }
        }
        // A null indicator of 0 marks the parameter as holding a value.
        const short notNull = 0;
        std::memcpy(buffer.data() + AMeta->getNullOffset(ASt, i), &notNull, sizeof notNull);
    }
    return buffer;
}

} // namespace

size_t Fetch(TIBDatabase& ADataBase, TIBTransaction& ATransaction, const QByteArray& ASQL,
             const std::vector<qint64>& AParams) {
    TCall call;
    return call.Run([&](ThrowStatusWrapper* st) {
        // A length of 0 makes the engine read the SQL up to its terminating zero, 3 is the SQL
        // dialect, and the flag asks for the metadata along with the prepare.
        IStatement* statement =
            ADataBase.Attachment()->prepare(st, ATransaction.Handle(), 0, ASQL.constData(), 3,
                                            IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* in = statement->getInputMetadata(st);
        IMessageMetadata* out = statement->getOutputMetadata(st);
        std::vector<unsigned char> input = IntegerInput(st, in, AParams);
        std::vector<unsigned char> row(out->getMessageLength(st));
        // The input and output metadata describe the buffers passed here, so each fetched row
        // lands in row at the offsets out gives.
        IResultSet* cursor = statement->openCursor(st, ATransaction.Handle(), in, input.data(),
                                                   out, 0);
        size_t rows = 0;
        // fetchNext reports RESULT_OK for each row and something else once the cursor is
        // exhausted; the one buffer is overwritten each time.
        while (cursor->fetchNext(st, row.data()) == IStatus::RESULT_OK)
            ++rows;
        cursor->close(st);
        // Metadata objects are reference counted and released; the statement is freed, which also
        // takes the status.
        in->release();
        out->release();
        statement->free(st);
        return rows;
    });
}

size_t FetchCommitted(TIBDatabase& ADataBase, const QByteArray& ASQL,
                      const std::vector<qint64>& AParams) {
    TIBTransaction transaction(&ADataBase);
    TIBTransactionScope scope(transaction);
    const size_t rows = Fetch(ADataBase, transaction, ASQL, AParams);
    scope.Commit();
    return rows;
}

size_t Copy(TIBDatabase& ASource, TIBTransaction& ASourceTransaction, const QByteArray& ASelect,
            TIBDatabase& ATarget, TIBTransaction& ATargetTransaction, const QByteArray& AInsert) {
    TCall call;
    return call.Run([&](ThrowStatusWrapper* st) {
        IStatement* select =
            ASource.Attachment()->prepare(st, ASourceTransaction.Handle(), 0, ASelect.constData(),
                                          3, IStatement::PREPARE_PREFETCH_METADATA);
        IStatement* insert =
            ATarget.Attachment()->prepare(st, ATargetTransaction.Handle(), 0, AInsert.constData(),
                                          3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* out = select->getOutputMetadata(st);
        std::vector<unsigned char> row(out->getMessageLength(st));
        // The SELECT takes no input message, so it must have no parameters.
        IResultSet* cursor =
            select->openCursor(st, ASourceTransaction.Handle(), nullptr, nullptr, out, 0);
        size_t rows = 0;
        while (cursor->fetchNext(st, row.data()) == IStatus::RESULT_OK) {
            // The INSERT gets the SELECT's output metadata as its input description, so its '?'
            // parameters are filled from the row's columns in order and the engine converts types
            // where they differ.
            insert->execute(st, ATargetTransaction.Handle(), out, row.data(), nullptr, nullptr);
            ++rows;
        }
        cursor->close(st);
        out->release();
        insert->free(st);
        select->free(st);
        return rows;
    });
}

} // namespace BareClient
