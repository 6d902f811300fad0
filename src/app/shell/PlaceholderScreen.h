#pragma once

#include "domain/Company.h"

#include <QWidget>

namespace qv {

// Stands in the content area for a screen that is not built yet; it names the screen.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    PlaceholderScreen(const Company& company, const QString& screenName, QWidget* parent = nullptr);
    QString screenName() const { return screenName_; }

private:
    QString screenName_;
};

}  // namespace qv
