#include "app/shell/ScreenFactory.h"

#include "app/shell/PlaceholderScreen.h"

namespace qv {

QWidget* ScreenFactory::create(const QString& menuLabel, const Company& company) {
    return new PlaceholderScreen(company, menuLabel);
}

}  // namespace qv
