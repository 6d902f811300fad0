#pragma once

#include "domain/Company.h"
#include "domain/Item.h"
#include "services/workbooks/WorkbookKind.h"

#include <functional>
#include <vector>

class QWidget;

namespace qv {

// What the "Export" and "Upload" buttons of the item and party master screens do.
class WorkbookActions {
public:
    // Asks where to save "items.xlsx" and writes the given rows (the page the item screen shows).
    static void exportItemPage(QWidget* screen, std::vector<Item> pageRows);
    // Asks where to save "parties.xlsx" and writes every live party of the company.
    static void exportParties(QWidget* screen, const Company& company);
    // Finds the company's open financial year, then opens the import dialog ("Upload Items" or
    // "Upload Parties"); `imported` runs after a successful import. Without an open year the
    // dialog stays shut and a red snack bar says why.
    static void upload(QWidget* screen, const Company& company, WorkbookKind kind, std::function<void()> imported);
};

}  // namespace qv
