/*
 * Gives strings without quotes, null as empty and other values as JSON text.
 */
#include "services/workbooks/WorkbookCellText.h"

namespace qv {

std::string WorkbookCellText::of(const Json& cell) {
    if (cell.is_string()) return cell.get<std::string>();
    if (cell.is_null()) return "";
    return cell.dump();
}

}  // namespace qv
