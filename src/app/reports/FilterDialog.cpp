#include "app/reports/FilterDialog.h"

#include "db/statements/DayBounds.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

const QStringList kTextOperators = {"Equals", "Contains"};
const QStringList kNumberOperators = {"Equals", ">", "<", ">=", "<=", "Range"};

std::string textAt(const Json& map, const char* key) {
    return map.contains(key) && map.at(key).is_string() ? map.at(key).get<std::string>() : "";
}

std::optional<std::int64_t> dayMs(const QString& text) {
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
}

QString dayText(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date().toString(Qt::ISODate); }

}  // namespace

struct FilterDialog::Row {
    QWidget* widget = nullptr;
    QComboBox* field = nullptr;
    QComboBox* op = nullptr;
    QLineEdit* value = nullptr;
    QLineEdit* upper = nullptr;
};

FilterDialog::FilterDialog(std::vector<Json> fields, const FilterState& state, QWidget* parent)
    : QDialog(parent), fields_(std::move(fields)), base_(state) {
    setWindowTitle(QStringLiteral("Filters"));
    setObjectName(QStringLiteral("FilterDialog"));
    resize(620, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Advanced Filters</b>"), this));
    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    auto* holder = new QWidget(area);
    rowsLayout_ = new QVBoxLayout(holder);
    rowsLayout_->addStretch();
    area->setWidget(holder);
    layout->addWidget(area, 1);
    auto* add = new QPushButton(QStringLiteral("+ Add Condition"), this);
    connect(add, &QPushButton::clicked, this, [this] {
        if (!fields_.empty()) addRow({textAt(fields_.front(), "field"), textAt(fields_.front(), "type"), "Equals", nullptr});
    });
    layout->addWidget(add, 0, Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (const AdvancedFilter& filter : state.advanced) addRow(filter);
}

void FilterDialog::addRow(const AdvancedFilter& filter) {
    auto row = std::make_shared<Row>();
    row->widget = new QWidget(this);
    auto* line = new QHBoxLayout(row->widget);
    line->setContentsMargins(0, 0, 0, 0);
    row->field = new QComboBox(row->widget);
    for (const Json& field : fields_) {
        row->field->addItem(QString::fromStdString(textAt(field, "label")), QString::fromStdString(textAt(field, "field")));
    }
    row->field->setCurrentIndex(std::max(0, row->field->findData(QString::fromStdString(filter.field))));
    row->op = new QComboBox(row->widget);
    row->value = new QLineEdit(row->widget);
    row->value->setPlaceholderText(QStringLiteral("Value"));
    row->upper = new QLineEdit(row->widget);
    row->upper->setPlaceholderText(QStringLiteral("end"));
    auto* remove = new QPushButton(QStringLiteral("✕"), row->widget);
    remove->setStyleSheet(QStringLiteral("color: #c62828;"));
    line->addWidget(row->field, 3);
    line->addWidget(row->op, 2);
    line->addWidget(row->value, 2);
    line->addWidget(row->upper, 2);
    line->addWidget(remove);
    refreshOperators(*row);
    row->op->setCurrentText(QString::fromStdString(filter.condition));
    if (filter.value.is_string()) row->value->setText(QString::fromStdString(filter.value.get<std::string>()).left(10));
    if (filter.value.is_array() && filter.value.size() == 2) {
        row->value->setText(QString::fromStdString(filter.value[0].get<std::string>()));
        row->upper->setText(QString::fromStdString(filter.value[1].get<std::string>()));
    }
    if (filter.value.is_object() && filter.value.contains("start")) {
        row->value->setText(dayText(filter.value["start"].get<std::int64_t>()));
        row->upper->setText(dayText(filter.value["end"].get<std::int64_t>()));
    }
    row->upper->setVisible(row->op->currentText() == QStringLiteral("Range"));
    Row* raw = row.get();
    connect(row->field, &QComboBox::currentIndexChanged, this, [this, raw] { refreshOperators(*raw); });
    connect(row->op, &QComboBox::currentTextChanged, this,
            [raw](const QString& op) { raw->upper->setVisible(op == QStringLiteral("Range")); });
    connect(remove, &QPushButton::clicked, this, [this, raw] {
        raw->widget->deleteLater();
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [raw](const auto& r) { return r.get() == raw; }),
                    rows_.end());
    });
    rowsLayout_->insertWidget(rowsLayout_->count() - 1, row->widget);
    rows_.push_back(row);
}

void FilterDialog::refreshOperators(Row& row) {
    const std::size_t index = std::size_t(std::max(0, row.field->currentIndex()));
    const bool text = index < fields_.size() && textAt(fields_[index], "type") == "text";
    const QString current = row.op->currentText();
    const QSignalBlocker block(row.op);
    row.op->clear();
    row.op->addItems(text ? kTextOperators : kNumberOperators);
    row.op->setCurrentText(text || current == QStringLiteral("Contains") || current.isEmpty() ? QStringLiteral("Equals")
                                                                                              : current);
    row.upper->setVisible(row.op->currentText() == QStringLiteral("Range"));
    row.value->clear();
    row.upper->clear();
}

FilterState FilterDialog::result() const {
    FilterState state{base_.status, base_.payment, {}};
    for (const auto& row : rows_) {
        const std::size_t index = std::size_t(std::max(0, row->field->currentIndex()));
        if (index >= fields_.size()) continue;
        AdvancedFilter filter{textAt(fields_[index], "field"), textAt(fields_[index], "type"),
                              row->op->currentText().toStdString(), nullptr};
        const QString value = row->value->text();
        const bool range = filter.condition == "Range";
        if (filter.type == "date" && range) {
            const auto start = dayMs(value);
            const auto end = dayMs(row->upper->text());
            if (start && end) filter.value = {{"start", *start}, {"end", DayBounds::endOf(*end)}};
        } else if (filter.type == "date") {
            if (dayMs(value)) filter.value = value.trimmed().toStdString() + "T00:00:00";
        } else if (range) {
            filter.value = Json::array({value.toStdString(), row->upper->text().toStdString()});
        } else if (!value.isEmpty()) {
            filter.value = value.toStdString();
        }
        state.advanced.push_back(std::move(filter));
    }
    return state;
}

}  // namespace qv
