#pragma once

#include "domain/Company.h"

#include <QString>

class QWidget;

namespace qv {

// Makes the screen a sidebar entry shows, for the selected company. Every call makes a new
// screen, so two entries of the same kind (sale and purchase invoices) never share state.
class ScreenFactory {
public:
    static QWidget* create(const QString& menuLabel, const Company& company);
};

}  // namespace qv
