/*
 * Shows and edits a transport that belongs to someone else, through a reference. A user action
 * first writes into transport_, then calls show() where the choice alters what is visible, and
 * last emits changed(), so listeners find the data and the widgets up to date. Two nested stacks
 * pick the visible fields: the outer one by road or not, the inner one by own vehicle or
 * transporter. Their page indexes depend on the order in which the pages are added.
 */
#include "app/challans/ChallanTransportBox.h"

#include "app/common/DatePicker.h"
#include "app/documents/EditorCells.h"
#include "app/documents/EditorSections.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace qv {

namespace {

// Binds a text cell to one string of the transport. The target is captured by reference and must
// outlive the connection, while the callback is copied. textEdited reports typing and not
// setText(), so filling the cell by program does not write back.
QLineEdit* transportCell(QWidget* parent, const char* name, std::string& target, QObject* owner,
                         const std::function<void()>& changed) {
    auto* cell = EditorCells::textCell(parent);
    cell->setObjectName(QString::fromLatin1(name));
    QObject::connect(cell, &QLineEdit::textEdited, owner, [&target, changed](const QString& typed) {
        // The text is stored before the callback runs, so a listener reading the transport sees
        // what was just typed.
        target = typed.toStdString();
        changed();
    });
    return cell;
}

void showCell(QLineEdit* cell, const std::string& text, bool enabled) {
    EditorCells::setText(cell, QString::fromStdString(text));
    cell->setEnabled(enabled);
}

// No date gives the prompt. Otherwise the day is taken in local time and written without leading
// zeros, so 5 March 2024 reads "Doc Date: 5/3/2024".
QString docDateText(const std::optional<std::int64_t>& ms) {
    if (!ms) return QStringLiteral("Select Transport Doc Date *");
    const QDate d = QDateTime::fromMSecsSinceEpoch(*ms).date();
    return QStringLiteral("Doc Date: %1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

}  // namespace

// Keeps a reference to the transport, which must outlive this box. The constructor creates the
// widgets but does not fill them from the transport; the owner has to call show() for that.
ChallanTransportBox::ChallanTransportBox(ChallanTransport& transport, QWidget* parent)
    : QWidget(parent), transport_(transport) {
    setObjectName(QStringLiteral("transportBox"));
    // The local name hides the signal of the same name, hence this->changed() in the body.
    const auto changed = [this] { emit this->changed(); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditorSections::heading(QStringLiteral("Transport Details"), false, this));
    auto* first = new QHBoxLayout;
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("transportMode"));
    // The second value of each pair is the code written to transport_.mode and looked up again by
    // show(); the first is display text.
    const std::pair<const char*, const char*> modes[] = {{"Road", "1"}, {"Rail", "2"}, {"Air", "3"}, {"Ship", "4"}};
    for (const auto& [label, code] : modes) mode_->addItem(QString::fromLatin1(label), QString::fromLatin1(code));
    connect(mode_, &QComboBox::activated, this, [this] {
        transport_.setMode(mode_->currentData().toString().toStdString());
        // The mode decides which page is visible, so the box is redrawn after setMode(). Passing
        // true is right here because a disabled box cannot be activated by the user.
        show(true);
        emit this->changed();
    });
    distance_ = transportCell(this, "distanceField", transport_.distance, this, changed);
    first->addWidget(EditorSections::labelled(QStringLiteral("Transport Mode"), mode_, this), 1);
    first->addSpacing(12);
    first->addWidget(EditorSections::labelled(QStringLiteral("Distance (KM)"), distance_, this), 1);
    layout->addLayout(first);
    pages_ = new QStackedWidget(this);
    // The road page must be added first: show() uses index 0 for road and 1 for the other modes.
    pages_->addWidget(roadPage());
    pages_->addWidget(documentPage());
    layout->addWidget(pages_);
}

QWidget* ChallanTransportBox::roadPage() {
    const auto changed = [this] { emit this->changed(); };
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* kinds = new QHBoxLayout;
    own_ = new QRadioButton(QStringLiteral("Own Vehicle"), page);
    own_->setObjectName(QStringLiteral("ownVehicle"));
    transporter_ = new QRadioButton(QStringLiteral("Transporter"), page);
    transporter_->setObjectName(QStringLiteral("transporter"));
    // The group keeps exactly one of the two choices selected once one has been set, which show()
    // counts on.
    auto* group = new QButtonGroup(page);
    group->addButton(own_);
    group->addButton(transporter_);
    // clicked comes from a click and not from setChecked(), so the show() call inside the handler
    // does not trigger it again.
    connect(own_, &QRadioButton::clicked, this, [this] {
        // This handler changes the kind and nothing else; values typed for the transporter stay in
        // transport_ though their page is hidden.
        transport_.kind = ChallanTransport::kOwn;
        show(true);
        emit this->changed();
    });
    connect(transporter_, &QRadioButton::clicked, this, [this] {
        transport_.kind = ChallanTransport::kTransporter;
        show(true);
        emit this->changed();
    });
    kinds->addWidget(own_);
    kinds->addWidget(transporter_);
    kinds->addStretch(1);
    layout->addLayout(kinds);
    // Index 0 is the own-vehicle page and index 1 the transporter page, in the order they are
    // added below; show() selects them by these numbers.
    roadKinds_ = new QStackedWidget(page);

    auto* ownPage = new QWidget(roadKinds_);
    auto* ownRow = new QHBoxLayout(ownPage);
    ownRow->setContentsMargins(0, 0, 0, 0);
    vehicleNo_ = transportCell(ownPage, "vehicleNoField", transport_.vehicleNo, this, changed);
    vehicleType_ = new QComboBox(ownPage);
    vehicleType_->setObjectName(QStringLiteral("vehicleType"));
    vehicleType_->addItem(QStringLiteral("Regular"), QStringLiteral("R"));
    vehicleType_->addItem(QStringLiteral("ODC"), QStringLiteral("O"));
    connect(vehicleType_, &QComboBox::activated, this, [this] {
        transport_.vehicleType = vehicleType_->currentData().toString().toStdString();
        emit this->changed();
    });
    QWidget* vehicleColumn = EditorSections::labelled(QStringLiteral("Vehicle No"), vehicleNo_, ownPage);
    vehicleError_ = EditorCells::errorText(vehicleColumn);
    vehicleError_->setObjectName(QStringLiteral("vehicleNoError"));
    // The message label joins the column that holds the field, so it appears directly beneath it.
    vehicleColumn->layout()->addWidget(vehicleError_);
    // Both columns keep to the top, so a message under the vehicle number does not shift the
    // vehicle type out of line with it.
    ownRow->addWidget(vehicleColumn, 1, Qt::AlignTop);
    ownRow->addSpacing(12);
    ownRow->addWidget(EditorSections::labelled(QStringLiteral("Vehicle Type *"), vehicleType_, ownPage), 1, Qt::AlignTop);
    roadKinds_->addWidget(ownPage);

    auto* byPage = new QWidget(roadKinds_);
    auto* byRow = new QHBoxLayout(byPage);
    byRow->setContentsMargins(0, 0, 0, 0);
    transporterId_ = transportCell(byPage, "transporterIdField", transport_.transporterId, this, changed);
    transporterName_ = transportCell(byPage, "transporterNameField", transport_.transporterName, this, changed);
    byRow->addWidget(EditorSections::labelled(QStringLiteral("Transporter ID"), transporterId_, byPage), 1);
    byRow->addSpacing(12);
    byRow->addWidget(EditorSections::labelled(QStringLiteral("Transporter Name"), transporterName_, byPage), 1);
    roadKinds_->addWidget(byPage);
    layout->addWidget(roadKinds_);
    return page;
}

QWidget* ChallanTransportBox::documentPage() {
    const auto changed = [this] { emit this->changed(); };
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    transDocNo_ = transportCell(page, "transDocNoField", transport_.transDocNo, this, changed);
    transDocDate_ = new QPushButton(page);
    transDocDate_->setObjectName(QStringLiteral("transDocDate"));
    transDocDate_->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    connect(transDocDate_, &QPushButton::clicked, this, &ChallanTransportBox::pickDocDate);
    row->addWidget(EditorSections::labelled(QStringLiteral("Transport Doc No *"), transDocNo_, page), 1);
    row->addSpacing(12);
    row->addWidget(transDocDate_, 1, Qt::AlignBottom);
    // The page is as tall as the road page; its one row keeps to the top, its label by its field.
    row->setAlignment(Qt::AlignTop);
    return page;
}

void ChallanTransportBox::pickDocDate() {
    // A transport document is at most a month old and never dated ahead.
    const QDate today = QDate::currentDate();
    // Today is read once, so both limits rest on the same day even if midnight passes. On 31 March
    // the earliest date is 1 March.
    const std::optional<QDate> picked = DatePicker::pick(this, today, today.addDays(-30), today);
    // Without a picked date the old one stays and changed() is not emitted.
    if (!picked) return;
    // Stored as local midnight in epoch milliseconds; docDateText() converts back in local time
    // too, so the same day is shown.
    transport_.transDocDate = QDateTime(*picked, QTime(0, 0)).toMSecsSinceEpoch();
    show(true);
    emit changed();
}

void ChallanTransportBox::showVehicleError(const std::string& message) {
    vehicleError_->setText(QString::fromStdString(message));
}

// Copies the transport into the widgets, hidden pages included, so a page already holds current
// values when it comes into view. It does not emit changed(). Its name hides QWidget::show(), so a
// plain show() without an argument does not compile on this class.
void ChallanTransportBox::show(bool enabled) {
    // An unknown mode code is shown as the first entry, Road, but transport_.mode is left as it
    // is. The page below is chosen by isRoad() and not by this box.
    mode_->setCurrentIndex(std::max(0, mode_->findData(QString::fromStdString(transport_.mode))));
    mode_->setEnabled(enabled);
    showCell(distance_, transport_.distance, enabled);
    pages_->setCurrentIndex(transport_.isRoad() ? 0 : 1);
    // Any kind other than kOwn is shown as a transporter.
    const bool own = transport_.kind == ChallanTransport::kOwn;
    own_->setChecked(own);
    // Both calls are needed. An exclusive group refuses to uncheck its selected button, so when
    // the choice moves away from own vehicle, the line above has no effect and checking this
    // button is what clears the other.
    transporter_->setChecked(!own);
    own_->setEnabled(enabled);
    transporter_->setEnabled(enabled);
    roadKinds_->setCurrentIndex(own ? 0 : 1);
    showCell(vehicleNo_, transport_.vehicleNo, enabled);
    vehicleType_->setCurrentIndex(std::max(0, vehicleType_->findData(QString::fromStdString(transport_.vehicleType))));
    vehicleType_->setEnabled(enabled);
    showCell(transporterId_, transport_.transporterId, enabled);
    showCell(transporterName_, transport_.transporterName, enabled);
    showCell(transDocNo_, transport_.transDocNo, enabled);
    transDocDate_->setText(docDateText(transport_.transDocDate));
    transDocDate_->setEnabled(enabled);
}

}  // namespace qv
