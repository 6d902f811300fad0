#pragma once

namespace qv {

class Txn;

// Indexes this program adds to the shared schema for its own lookups and list pages. They are
// local to the file (the server and other machines never see them), created at every open with
// IF NOT EXISTS, and leave the schema version alone.
class LocalIndexes {
public:
    static void create(Txn& txn);
};

}  // namespace qv
