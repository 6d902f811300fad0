#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

class QWidget;

namespace qv {

class ConfigService;

// A party's balance as one table cell: what the company is owed ("To Receive", green) or owes
// ("To Pay", red), or a grey zero. The sign is the caller's: positive is owed to the company.
class PartyOutstanding {
public:
    struct Look {
        QString amount;
        QString caption;  // empty for a zero balance
        QColor colour;
    };

    static Look look(std::int64_t balancePaise, const ConfigService& config);
    static QWidget* partyOutstandingCell(std::int64_t balancePaise, const ConfigService& config,
                                         QWidget* parent = nullptr);
};

}  // namespace qv
