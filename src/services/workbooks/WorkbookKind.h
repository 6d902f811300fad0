#pragma once

#include <string>

namespace qv {

// What a workbook holds: items or parties. The lower-case word is also the user's word for it in
// messages and sample file names ("item", "party").
enum class WorkbookKind { item, party };

inline std::string workbookKindWord(WorkbookKind kind) { return kind == WorkbookKind::item ? "item" : "party"; }

}  // namespace qv
