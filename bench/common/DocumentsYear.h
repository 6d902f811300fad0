#pragma once

#include "base/Json.h"
#include "db/AppDatabase.h"

#include <stdexcept>

namespace qv::bench {

// The year of a books tool's book that holds its documents: the newest year with a sale invoice.
// The newest year itself is the one the tool opens on 1 March ahead of its first bill, empty.
class DocumentsYear {
public:
    // company_id, fy_id, start_date and end_date of that year in the open book.
    static Json ofOpenBook() {
        const auto year = AppDatabase::shared().queryOne(
            "SELECT f.company_id, f.fy_id, f.start_date, f.end_date FROM financial_year f"
            " WHERE EXISTS (SELECT 1 FROM invoice i WHERE i.company_id = f.company_id AND i.fy_id = f.fy_id"
            " AND i.doc_type = 'SALE' AND i.is_deleted = 0)"
            " ORDER BY f.start_date DESC LIMIT 1");
        if (!year) throw std::runtime_error("the book holds no sale invoice");
        return *year;
    }
};

}  // namespace qv::bench
