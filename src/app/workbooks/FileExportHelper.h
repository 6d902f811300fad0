#pragma once

#include "domain/Item.h"
#include "domain/Party.h"

#include <QString>

#include <vector>

class QWidget;

namespace qv {

// Writes the item or party workbook in the background and tells the user in a snack bar over
// `screen`: nothing written and "No items to export" for an empty list, the path on success, the
// error when the file could not be written.
class FileExportHelper {
public:
    static void exportItems(QWidget* screen, const QString& path, std::vector<Item> items);
    static void exportItems(QWidget* screen, const QString& path, std::vector<Party> parties);
};

}  // namespace qv
