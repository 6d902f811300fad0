#pragma once

namespace qv {

class Database;

// Challans and orders are numbered afresh every financial year, so their numbers are unique only
// within the year holding their date. A file written before kept no year on them and held each
// number once for all years, which refused the first challan or order of every new year. At open,
// such a table is made again in the current layout and every row is copied into it with the live
// year holding its date; a row no live year holds keeps an empty year. The file's version stays as
// it is.
class YearNumberKeys {
public:
    static void upgrade(Database& db);
};

}  // namespace qv
