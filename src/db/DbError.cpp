/*
 * Sorts SQLite codes by their low byte, except CHECK refusals, which need the whole extended code:
 * 275 & 0xff is 19, plain SQLITE_CONSTRAINT.
 */
#include "db/DbError.h"

#include <sqlite3.h>

namespace qv {

bool DbError::isConstraint() const { return primaryCode() == SQLITE_CONSTRAINT; }

bool DbError::isBusy() const { return primaryCode() == SQLITE_BUSY || primaryCode() == SQLITE_LOCKED; }

bool DbError::isCheckRefusal() const { return extendedCode() == SQLITE_CONSTRAINT_CHECK; }

}  // namespace qv
