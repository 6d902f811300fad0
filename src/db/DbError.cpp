#include "db/DbError.h"

#include <sqlite3.h>

namespace qv {

bool DbError::isConstraint() const { return primaryCode() == SQLITE_CONSTRAINT; }

}  // namespace qv
