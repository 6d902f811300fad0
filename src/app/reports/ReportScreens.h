#pragma once

#include "domain/Company.h"

#include <string>

class QWidget;

namespace qv {

// The screen the reports hub shows for a key: a book report's pane, the GST returns' entries, or
// "Report not implemented." for a key outside the list.
class ReportScreens {
public:
    static QWidget* create(const std::string& key, const Company& company);

    // The four GST return entries, in one place: the return screens the shell routes to, or a word
    // that the return is not available where no route is installed.
    static QWidget* gstReturn(const std::string& key, const Company& company);
};

}  // namespace qv
