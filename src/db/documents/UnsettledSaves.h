#pragma once

#include "db/documents/ConcurrentSaves.h"

#include <string>

namespace qv {

class Database;
class DbSession;
class Txn;

// The documents a pull brought rows of that are not settled yet (see `ConcurrentSaves`). One save's
// rows may come over many pages, so a pull that stops part-way (a failed page, a bound on its
// pages or time) can hold part of a save: settled then, the part that had come would be taken back
// and the rest would later count. Each page notes its documents in its own transaction; they are
// settled, and forgotten, once a pull has run to its end. Kept in the file, so a program closed in
// between still settles them. Local bookkeeping only, named with the sync's own tables
// (`sync_outbox*`): never synchronised.
class UnsettledSaves {
public:
    // Creates the table when missing; runs at every open.
    static void install(Database& db);
    static void note(Txn& txn, const std::string& companyId, const ConcurrentSaves::Scope& scope);
    // What the company's pulls brought since it was last settled.
    static ConcurrentSaves::Scope of(DbSession& session, const std::string& companyId);
    static void forget(Txn& txn, const std::string& companyId);
};

}  // namespace qv
