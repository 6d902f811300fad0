#pragma once

namespace qv {

// SQLite's process-wide settings, made once before the first connection of the process opens.
// Every opener of a connection calls `prepare` first.
class SqliteLibrary {
public:
    static void prepare();
};

}  // namespace qv
