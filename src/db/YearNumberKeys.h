#pragma once

namespace qv {

class Database;

// Challans and orders are numbered afresh every financial year, so their numbers are unique only
// within the year holding their date. A file written before kept no year on them and held each
// number once for all years, which refused the first challan or order of every new year. At open,
// such a table is made again in the current layout and every row is copied into it with the live
// year holding its date; a row no live year holds keeps an empty year. The file's version stays as
// it is.
//
// Such rows still reach a machine after its own upgrade: the server keeps them as they were sent,
// so a machine downloading the book, or pulling from a machine still on that program, stores them
// without a year. A challan without a year claims the stock movements of every year under its
// number, so such a machine would net the wrong challan's stock. Every row stored without a year,
// by whatever write, therefore takes the year holding its date by the same rule.
class YearNumberKeys {
public:
    static void upgrade(Database& db);
    // Creates the triggers that give a row stored without a year its year, when missing, and gives
    // the rows already stored without one theirs. Runs on every open, after the push queue's
    // triggers: the years found are not changes to send.
    static void install(Database& db);
};

}  // namespace qv
