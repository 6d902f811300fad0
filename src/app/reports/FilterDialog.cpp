/*
 * Turns a FilterState into editable widgets and back again. Each condition becomes a Row that
 * holds its combo boxes, its current input and a Json value; the inputs write into that value as
 * the user types or picks, and result() reads the rows without touching the inputs. A change of
 * field or operator throws the input away and builds another from the row's type, operator and
 * value. The status and payment buttons edit member lists in place through a check list. Date
 * values pass through the small conversion helpers at the top, which work in local time.
 */
#include "app/reports/FilterDialog.h"

#include "app/common/DatePicker.h"
#include "app/reports/DateRangePicker.h"
#include "db/statements/DayBounds.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

const QStringList kTextOperators = {"Equals", "Contains"};
// Date fields use this list too, since the code only tells "text" apart from everything else when
// it picks operators.
const QStringList kNumberOperators = {"Equals", ">", "<", ">=", "<=", "Range"};
const QDate kFirstDay(2000, 1, 1);
const QDate kLastDay(2100, 1, 1);

// A missing key and a value that is not a string both give an empty text, so field specs can be
// read without checks at the call.
std::string textAt(const Json& map, const char* key) {
    return map.contains(key) && map.at(key).is_string() ? map.at(key).get<std::string>() : "";
}

// This and conditionMs() both use local time, so a day turned into milliseconds at its midnight
// comes back as the same day.
QDate conditionDay(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }
std::int64_t conditionMs(const QDate& day) { return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch(); }

// The day a date condition holds as ISO-8601 text; nothing for any other value.
std::optional<QDate> conditionDay(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    // Text without an offset is read as local time, which matches what pickDay() writes, such as
    // "2024-05-03T00:00:00" for 3 May.
    const QDateTime date = QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
    if (!date.isValid()) return std::nullopt;
    return date.date();
}

// Reads the {"start", "end"} form that pickRange() stores. Both ends must be whole milliseconds; a
// text, an array or null gives nothing, so a value left over from another operator is not mistaken
// for a range.
std::optional<std::pair<QDate, QDate>> rangeOf(const Json& value) {
    if (!value.is_object() || !value.contains("start") || !value.contains("end")) return std::nullopt;
    if (!value["start"].is_number_integer() || !value["end"].is_number_integer()) return std::nullopt;
    return std::pair(conditionDay(value["start"].get<std::int64_t>()), conditionDay(value["end"].get<std::int64_t>()));
}

// Reads one end of a number range, kept as an array of texts. Anything else gives an empty text,
// so a range box starts blank after a switch from a single value.
QString boundAt(const Json& value, std::size_t index) {
    if (!value.is_array() || value.size() <= index || !value[index].is_string()) return {};
    return QString::fromStdString(value[index].get<std::string>());
}

QLineEdit* numberBox(QWidget* parent, const QString& hint, bool number) {
    auto* box = new QLineEdit(parent);
    box->setPlaceholderText(hint);
    if (number) box->setValidator(new QDoubleValidator(box));
    return box;
}

// The check list of a multi-choice: nothing when cancelled.
std::optional<std::vector<std::string>> pickChoices(QWidget* parent, const QString& title,
                                                    const std::vector<std::string>& options,
                                                    const std::vector<std::string>& chosen) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const std::string& option : options) {
        auto* item = new QListWidgetItem(QString::fromStdString(option), list);
        // A chosen name that is not among the options gets no line here, so it drops out of the
        // choice once the user presses OK.
        const bool on = std::find(chosen.begin(), chosen.end(), option) != chosen.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The result follows the order of the options, not the order of ticking. OK with nothing
    // ticked gives an empty list, which differs from the nothing of a cancel.
    std::vector<std::string> picked;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked) picked.push_back(list->item(i)->text().toStdString());
    }
    return picked;
}

}  // namespace

// One condition on screen together with its value. Rows live on the heap under shared_ptr, so the
// raw pointers held by the signal handlers stay valid while rows_ grows, until the row is erased.
// The widgets belong to Qt's parent tree, not to the Row. The form of value depends on the input:
// a text for a plain value or a single day, an array of two texts for a number range, an object
// with start and end for a date range, and null when nothing was entered.
struct FilterDialog::Row {
    QWidget* widget = nullptr;
    QComboBox* field = nullptr;
    QComboBox* op = nullptr;
    QWidget* input = nullptr;
    QHBoxLayout* line = nullptr;
    std::string type;
    Json value;
};

// Copies the choices out of the state, so a cancelled dialog leaves the caller's state as it was.
// The status and payment lists are taken over even when no options are offered for them; they then
// have no button, and result() hands them back unchanged.
FilterDialog::FilterDialog(std::vector<Json> fields, const FilterState& state, Options statusOptions,
                           Options paymentOptions, QWidget* parent)
    : QDialog(parent),
      fields_(std::move(fields)),
      statusOptions_(std::move(statusOptions)),
      paymentOptions_(std::move(paymentOptions)),
      status_(state.status),
      payment_(state.payment) {
    setWindowTitle(QStringLiteral("Filters"));
    setObjectName(QStringLiteral("FilterDialog"));
    resize(660, 380);
    auto* layout = new QVBoxLayout(this);
    // The button's handlers keep references to the options and the chosen list, so both must be
    // members that live as long as the dialog.
    if (statusOptions_) layout->addWidget(addChoice(QStringLiteral("Select Status"), QStringLiteral("Status"), *statusOptions_, status_));
    if (paymentOptions_) {
        layout->addWidget(addChoice(QStringLiteral("Select Payment"), QStringLiteral("Payment Type"), *paymentOptions_, payment_));
    }
    layout->addWidget(new QLabel(QStringLiteral("<b>Advanced Filters</b>"), this));
    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    auto* holder = new QWidget(area);
    rowsLayout_ = new QVBoxLayout(holder);
    // The stretch stays the last item and pushes the rows to the top; addRow() counts on it when
    // it inserts before the end.
    rowsLayout_->addStretch();
    area->setWidget(holder);
    layout->addWidget(area, 1);
    auto* add = new QPushButton(QStringLiteral("Add Condition"), this);
    connect(add, &QPushButton::clicked, this, [this] {
        // A new condition starts on the first field with "Equals" and no value. With no fields
        // there is nothing to filter on and the click does nothing.
        if (!fields_.empty()) addRow({textAt(fields_.front(), "field"), typeOf(textAt(fields_.front(), "field")), "Equals", nullptr});
    });
    layout->addWidget(add, 0, Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The saved conditions come last, since addRow() needs rowsLayout_ and its stretch in place.
    for (const AdvancedFilter& filter : state.advanced) addRow(filter);
}

QPushButton* FilterDialog::addChoice(const QString& button, const QString& title, const std::vector<std::string>& options,
                                     std::vector<std::string>& chosen) {
    auto* choice = new QPushButton(button, this);
    // The title is captured by copy, as the parameter is gone by the time of a click, while chosen
    // is captured by reference to show the current list. With "Paid" and "Due" chosen, "Select
    // Status" reads "Select Status: Paid, Due".
    auto show = [choice, button, &chosen] {
        QStringList names;
        for (const std::string& name : chosen) names << QString::fromStdString(name);
        choice->setText(names.isEmpty() ? button : button + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    };
    show();
    connect(choice, &QPushButton::clicked, this, [this, title, &options, &chosen, show] {
        // Tests whether the dialog was accepted, not whether something was ticked: an empty list
        // from OK clears the choice, a cancel keeps the old one.
        if (auto picked = pickChoices(this, title, options, chosen)) {
            chosen = std::move(*picked);
            show();
        }
    });
    return choice;
}

// An unknown field gets the type of the first one. This matches addRow(), which selects the first
// entry when the field is not found.
std::string FilterDialog::typeOf(const std::string& field) const {
    for (const Json& spec : fields_) {
        if (textAt(spec, "field") == field) return textAt(spec, "type");
    }
    return fields_.empty() ? "" : textAt(fields_.front(), "type");
}

void FilterDialog::addRow(const AdvancedFilter& filter) {
    auto row = std::make_shared<Row>();
    row->widget = new QWidget(this);
    row->line = new QHBoxLayout(row->widget);
    row->line->setContentsMargins(0, 0, 0, 0);
    row->field = new QComboBox(row->widget);
    for (const Json& field : fields_) {
        row->field->addItem(QString::fromStdString(textAt(field, "label")), QString::fromStdString(textAt(field, "field")));
    }
    // findData() gives -1 for a field the report does not have, and the maximum turns that into
    // the first entry.
    row->field->setCurrentIndex(std::max(0, row->field->findData(QString::fromStdString(filter.field))));
    // The type is taken from the field now selected rather than from the filter, so the operators
    // and the input fit the selected entry even if the saved type differs.
    row->type = typeOf(row->field->currentData().toString().toStdString());
    row->value = filter.value;
    row->op = new QComboBox(row->widget);
    row->op->addItems(row->type == "text" ? kTextOperators : kNumberOperators);
    // An operator that is not in the list leaves the first one, "Equals", selected.
    row->op->setCurrentText(QString::fromStdString(filter.condition));
    auto* remove = new QPushButton(row->widget);
    remove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    remove->setToolTip(QStringLiteral("Delete"));
    remove->setStyleSheet(QStringLiteral("color: #c62828;"));
    row->line->addWidget(row->field, 3);
    row->line->addWidget(row->op, 2);
    row->line->addWidget(remove);
    Row* raw = row.get();
    // The input is built before the signals are connected, so filling the combo boxes above does
    // not rebuild it.
    buildValueInput(*raw);
    connect(row->field, &QComboBox::currentIndexChanged, this, [this, raw] { fieldChosen(*raw); });
    // A new operator keeps the value; only its input changes.
    connect(row->op, &QComboBox::currentTextChanged, this, [this, raw] { buildValueInput(*raw); });
    connect(remove, &QPushButton::clicked, this, [this, raw] {
        // The click comes from a button inside this widget, so the widget may only go once the
        // handler has returned. The row itself leaves rows_ at once and no longer counts in
        // conditionCount() or result().
        raw->widget->deleteLater();
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [raw](const auto& r) { return r.get() == raw; }),
                    rows_.end());
    });
    // Inserting before the stretch keeps the rows on screen in the order of rows_.
    rowsLayout_->insertWidget(rowsLayout_->count() - 1, row->widget);
    row->widget->show();
    rows_.push_back(row);
}

// Starts the condition afresh for another field: the old value is dropped because its form may not
// fit the new type, and the operator is kept where the new list has it.
void FilterDialog::fieldChosen(Row& row) {
    const std::string type = typeOf(row.field->currentData().toString().toStdString());
    const QString current = row.op->currentText();
    row.type = type;
    row.value = nullptr;
    // Clearing and refilling the box would otherwise emit text changes, each rebuilding the input
    // halfway through. The one rebuild is done at the end instead.
    const QSignalBlocker block(row.op);
    row.op->clear();
    row.op->addItems(type == "text" ? kTextOperators : kNumberOperators);
    // From a number to a date, ">=" stays ">="; from a number to a text, ">" becomes "Equals";
    // from a text to a number, "Contains" becomes "Equals".
    const bool keep = type != "text" && current != QStringLiteral("Contains");
    row.op->setCurrentText(keep ? current : QStringLiteral("Equals"));
    buildValueInput(row);
}

// Replaces the row's input with one that fits its type and operator, showing the value as far as
// its form fits. The value itself is not changed here, so going from "Range" to "Equals" and back
// brings a date range back if nothing was picked between.
void FilterDialog::buildValueInput(Row& row) {
    if (row.input) {
        // The old input may be running the click that replaces it: hide it now, delete it later.
        row.line->removeWidget(row.input);
        row.input->hide();
        row.input->deleteLater();
    }
    row.input = new QWidget(row.widget);
    auto* line = new QHBoxLayout(row.input);
    line->setContentsMargins(0, 0, 0, 0);
    const bool range = row.op->currentText() == QStringLiteral("Range");
    Row* raw = &row;
    if (row.type == "date") {
        QString text = range ? QStringLiteral("Select Range") : QStringLiteral("Select Date");
        if (const auto days = rangeOf(row.value); range && days) {
            text = days->first.toString(Qt::ISODate) + QStringLiteral(" - ") + days->second.toString(Qt::ISODate);
        }
        // A range left in the value gives no single day, so the button then falls back to "Select
        // Date".
        if (const auto day = conditionDay(row.value); !range && day) text = day->toString(Qt::ISODate);
        auto* button = new QPushButton(text, row.input);
        button->setObjectName(QStringLiteral("conditionDate"));
        // The operator can be captured by value, because a change of operator builds a new button.
        connect(button, &QPushButton::clicked, this, [this, raw, range] { range ? pickRange(*raw) : pickDay(*raw); });
        line->addWidget(button);
    } else if (range) {
        for (std::size_t i = 0; i < 2; ++i) {
            QLineEdit* box = numberBox(row.input, i == 0 ? QStringLiteral("start") : QStringLiteral("end"), true);
            box->setText(boundAt(row.value, i));
            // textEdited fires for typing only, so the setText() above does not write into the
            // value.
            connect(box, &QLineEdit::textEdited, this, [raw, i](const QString& text) {
                // Both bounds are rebuilt from the stored value, so typing in one box keeps the
                // other: "10" in the first gives ["10", ""], then "50" in the second gives ["10",
                // "50"].
                Json bounds = Json::array({boundAt(raw->value, 0).toStdString(), boundAt(raw->value, 1).toStdString()});
                bounds[i] = text.toStdString();
                raw->value = bounds;
            });
            line->addWidget(box);
        }
    } else {
        // Only number fields get the validator. It still lets unfinished input such as a lone "-"
        // through, and that text is stored as typed.
        QLineEdit* box = numberBox(row.input, QStringLiteral("Value"), row.type == "number");
        if (row.value.is_string()) box->setText(QString::fromStdString(row.value.get<std::string>()));
        connect(box, &QLineEdit::textEdited, this, [raw](const QString& text) { raw->value = text.toStdString(); });
        line->addWidget(box);
    }
    // Position 2 lies between the operator and the delete button; it holds because the old input
    // has already left the layout.
    row.line->insertWidget(2, row.input, 4);
    row.input->show();
}

void FilterDialog::pickDay(Row& row) {
    // Starts on today when the value is not a single day, for instance when it still holds a
    // range.
    const QDate initial = conditionDay(row.value).value_or(QDate::currentDate());
    if (const auto day = DatePicker::pick(this, initial, kFirstDay, kLastDay)) {
        row.value = QDateTime(*day, QTime(0, 0)).toString(Qt::ISODate).toStdString();
        buildValueInput(row);
    }
}

void FilterDialog::pickRange(Row& row) {
    if (const auto days = DateRangePicker::pick(this, rangeOf(row.value), kFirstDay, kLastDay)) {
        // The end is moved from the midnight of the last day to that day's end, so a range of 1 to
        // 3 May also covers what happened during 3 May.
        row.value = {{"start", conditionMs(days->first)}, {"end", DayBounds::endOf(conditionMs(days->second))}};
        buildValueInput(row);
    }
}

void FilterDialog::setValue(int index, const Json& value) {
    // An index outside the rows is ignored.
    if (index < 0 || index >= int(rows_.size())) return;
    Row& row = *rows_[std::size_t(index)];
    // A range picked by day runs to the end of its last day.
    if (value.is_object() && value.contains("end") && value["end"].is_number_integer()) {
        row.value = {{"start", value["start"]}, {"end", DayBounds::endOf(value["end"].get<std::int64_t>())}};
    } else {
        row.value = value;
    }
    buildValueInput(row);
}

// Collects the rows in screen order with their current field, type and operator. A condition left
// without input goes out with a null value.
FilterState FilterDialog::result() const {
    FilterState state{status_, payment_, {}};
    for (const auto& row : rows_) {
        state.advanced.push_back({row->field->currentData().toString().toStdString(), row->type,
                                  row->op->currentText().toStdString(), row->value});
    }
    return state;
}

}  // namespace qv
