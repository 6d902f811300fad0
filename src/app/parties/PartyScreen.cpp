/*
 * Lists a company's parties in a searchable table, one page at a time, and lets the user add, edit
 * and delete them. Each read begins with a Request from state_, which load() runs on a worker;
 * showPage() then offers the result back to state_ and, if it is accepted, replaces rows_ and
 * balances_ and redraws the table. The stacked widget shows a loading page until the first result
 * arrives and the table from then on, with firstLoad_ telling the two phases apart. Adding,
 * restoring, deleting and importing all end in reload(), while an edit asks state_ for a refresh.
 */
#include "app/parties/PartyScreen.h"

#include "app/common/AppColors.h"
#include "app/common/AppDialog.h"
#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/common/CustomButton.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/parties/PartyFormDialog.h"
#include "app/search/PartyOutstanding.h"
#include "app/workbooks/WorkbookActions.h"
#include "base/AppLogger.h"
#include "db/masters/PartyRepo.h"
#include "domain/CommonUtil.h"
#include "services/parties/PartySaver.h"
#include "services/settings/ConfigService.h"
#include "services/settings/StorageService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kPartyScreenCaller = "PartyScreen";
const QColor kPartyScreenBlueGrey(0x60, 0x7D, 0x8B);

// Column positions, used for the cells and the stretch setting. The header labels and the widths
// in buildTable() are listed in this same order, so a new column needs a place in all three.
// kColumnCount stays last, where its value is the number of columns, 8.
enum PartyScreenColumn { kName, kType, kGstin, kPhone, kEmail, kOutstanding, kBilling, kActions, kColumnCount };

QString partyScreenQ(const std::string& text) { return QString::fromStdString(text); }
// An absent value is shown as an empty cell, the same as an empty string.
QString partyScreenQ(const std::optional<std::string>& text) { return QString::fromStdString(text.value_or("")); }

// The tooltip carries the full text, since rows have a fixed height and long values may be cut
// off. The flags leave out editing but allow selection, so cells can still be picked.
QTableWidgetItem* partyScreenCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QPushButton* partyScreenTitleButton(const QString& text, const QIcon& icon, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(icon, text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 4px; padding: 6px 14px; }"
                                         " QPushButton:hover { background: %2; }")
                              .arg(kPartyScreenBlueGrey.name(), kPartyScreenBlueGrey.lighter(115).name()));
    return button;
}

}  // namespace

// Builds the widgets first and loads last, because load() and showPage() use the busy bar, the
// footer and the table without checking that they exist.
PartyScreen::PartyScreen(const Company& company, QWidget* parent) : QWidget(parent), company_(company) {
    setObjectName(QStringLiteral("PartyScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitle());

    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    // A range of 0 to 0 turns the bar into a moving indicator with no percentage, which suits a
    // read of unknown length.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(240);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadError_ = new QLabel(loading);
    loadError_->setObjectName(QStringLiteral("partyLoadError"));
    loadError_->setStyleSheet(QStringLiteral("color: #C62828;"));
    loadError_->setWordWrap(true);
    loadError_->setAlignment(Qt::AlignCenter);
    loadError_->hide();
    loadingLayout->addWidget(loadError_, 0, Qt::AlignCenter);
    // The order of adding matters: index 0 is the loading page and index 1 the table. The load
    // error handler and the page switches use these numbers directly.
    pages_->addWidget(loading);

    auto* content = new QWidget(pages_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 12, 16, 12);
    contentLayout->setSpacing(10);
    contentLayout->addWidget(buildToolbar());
    contentLayout->addWidget(buildTable(), 1);
    contentLayout->addWidget(buildFooter());
    pages_->addWidget(content);
    layout->addWidget(pages_, 1);

    // Created after the toolbar whose search box starts it. That works because the handler reads
    // debounce_ only when the text changes, so the search text must not be set before this point.
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(PartyScreenState::kSearchDebounceMs);
    connect(debounce_, &QTimer::timeout, this, &PartyScreen::onSearchSettled);

    AppLogger::i("INIT PARTY SCREEN", kPartyScreenCaller);
    if (company_.companyId.empty()) {
        // No company to list: an empty list rather than a spinner that never ends.
        firstLoad_ = false;
        pages_->setCurrentIndex(1);
        footer_->setText(partyScreenQ(state_.footer()));
        return;
    }
    reload();
}

QWidget* PartyScreen::buildTitle() {
    auto* bar = new TitleBar(QStringLiteral("Party Master"), false, this);
    // Relies on TitleBar having a horizontal box layout; the cast does not check it. The buttons
    // are added behind what the bar already holds.
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    upload_ = partyScreenTitleButton(QStringLiteral("Upload Parties"), style()->standardIcon(QStyle::SP_ArrowUp),
                                     "uploadButton", bar);
    export_ = partyScreenTitleButton(QStringLiteral("Export"), style()->standardIcon(QStyle::SP_ArrowDown),
                                     "exportButton", bar);
    // After an import the balances and the list are read again from the first page.
    connect(upload_, &QPushButton::clicked, this,
            [this] { WorkbookActions::upload(this, company_, WorkbookKind::party, [this] { reload(); }); });
    // The export writes every live party of the company, whatever the search shows.
    connect(export_, &QPushButton::clicked, this, [this] { WorkbookActions::exportParties(this, company_); });
    row->addWidget(upload_);
    row->addWidget(export_);
    return bar;
}

QWidget* PartyScreen::buildToolbar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    search_ = new QLineEdit(bar);
    search_->setObjectName(QStringLiteral("partySearch"));
    search_->setPlaceholderText(QStringLiteral("Search Party.."));
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(400);
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    // Every change restarts the pause; the list reloads once typing stops.
    connect(search_, &QLineEdit::textChanged, this, [this] { debounce_->start(); });
    row->addWidget(search_);
    row->addStretch(1);
    // Called without a party, which opens the form in create mode.
    auto* add = new CustomButton(QStringLiteral("+ Add Party"), AppColors::ui(), [this] { openPartyForm(); });
    add->setObjectName(QStringLiteral("addPartyButton"));
    add->setShortcut(QKeySequence::New);
    // Builds the hint from the same standard key as the shortcut, so it shows what the platform
    // really uses, such as Ctrl+N on Windows.
    add->setToolTip(QStringLiteral("Add a party (%1)").arg(QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText)));
    row->addWidget(add);
    return bar;
}

QWidget* PartyScreen::buildTable() {
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    table_ = new QTableWidget(0, kColumnCount, holder);
    table_->setObjectName(QStringLiteral("partyTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Party Name"), QStringLiteral("Party Type"), QStringLiteral("GSTIN"),
                                       QStringLiteral("Phone"), QStringLiteral("Email\nAddress"),
                                       QStringLiteral("Outstanding\nBalance"), QStringLiteral("Billing Address"),
                                       QStringLiteral("Actions")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(true);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const QColor accent = AppColors::ui();
    table_->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: white; font-weight: bold;"
                                         " padding: 6px; border: none; border-right: 1px solid %2; }"
                                         " QTableWidget { background: palette(base); color: palette(text); gridline-color: #e0e0e0; }")
                              .arg(accent.name(), accent.lighter(120).name()));
    QHeaderView* header = table_->horizontalHeader();
    header->setMinimumSectionSize(70);
    // Lets the user resize the columns by hand. The Stretch setting for the billing address has to
    // follow this call, which applies to all sections and would overwrite it.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // Starting widths in pixels, in column order. The 150 for the billing address gives way to
    // Stretch below; the other seven add up to 776, so a viewport of 1000 leaves about 224 for the
    // address.
    const int widths[kColumnCount] = {150, 85, 135, 100, 115, 115, 150, 76};
    for (int c = 0; c < kColumnCount; ++c) table_->setColumnWidth(c, widths[c]);
    header->setSectionResizeMode(kBilling, QHeaderView::Stretch);
    layout->addWidget(table_, 1);
    // A thin bar under the table for later loads, when the old rows stay visible and the loading
    // page is no longer shown.
    busy_ = new QProgressBar(holder);
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setMaximumHeight(4);
    busy_->hide();
    layout->addWidget(busy_);
    return holder;
}

QWidget* PartyScreen::buildFooter() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    QColor faded = AppColors::ui();
    faded.setAlphaF(0.8f);
    // Neither button is ever disabled here; when there is no page to go to, state_ yields no
    // request and the click does nothing.
    auto* prev = new CustomButton(QStringLiteral("Prev"), faded, [this] { onPrev(); });
    prev->setObjectName(QStringLiteral("prevButton"));
    prev->setShortcut(QKeySequence(Qt::ALT | Qt::Key_PageUp));
    auto* next = new CustomButton(QStringLiteral("Next"), faded, [this] { onNext(); });
    next->setObjectName(QStringLiteral("nextButton"));
    next->setShortcut(QKeySequence(Qt::ALT | Qt::Key_PageDown));
    footer_ = new QLabel(bar);
    footer_->setObjectName(QStringLiteral("pageFooter"));
    footer_->setAlignment(Qt::AlignCenter);
    footer_->setMinimumWidth(180);
    row->addStretch(1);
    row->addWidget(prev);
    row->addWidget(footer_);
    row->addWidget(next);
    row->addStretch(1);
    return bar;
}

// Starts the list over with the text now in the search box. It is also the slot behind imports and
// deletes, so a search in progress stays applied after them. Without a company there is nothing to
// ask for.
void PartyScreen::reload() {
    if (company_.companyId.empty()) return;
    load(state_.reload(search_->text().toStdString()));
}

QString PartyScreen::footerText() const { return footer_->text(); }

bool PartyScreen::isLoading() const { return state_.loading(); }

// isVisible() is true only when the label and its parents are shown. The text is therefore empty
// while the screen itself is hidden, and again once the table page has replaced the loading page.
QString PartyScreen::errorText() const { return loadError_->isVisible() ? loadError_->text() : QString(); }

// Runs one request on a worker and passes its result to showPage(). The request travels with both
// callbacks, so state_ can decide whether the answer still belongs to what the screen is waiting
// for.
void PartyScreen::load(const PartyScreenState::Request& request) {
    // On the first load the loading page has its own spinner, so the thin bar is used only from
    // the second load on.
    busy_->setVisible(!firstLoad_);
    // The balances follow the year selected when the page is read.
    const std::string fyId = StorageService::getKey("selectedFyId").value_or("");
    AsyncTask::run(
        this,
        [companyId = company_.companyId, fyId, request] {
            // Runs on the worker and uses only the copied values, never the screen's members.
            // Rows, total and balances come back together, so the table is drawn once with
            // everything in place.
            PageResult result;
            result.rows = PartyRepo::fetchPartyPage(companyId, request.search, request.after);
            // The total is queried only when the request asks for it; otherwise it keeps the
            // default of PageResult, and state_ receives it that way.
            if (request.count) result.total = PartyRepo::countParties(companyId, request.search);
            std::vector<std::string> ids;
            for (const Party& party : result.rows) ids.push_back(party.partyId);
            // Balances are read just for the parties on this page. With no year selected the query
            // is skipped and the map stays empty, which showRows() displays as 0 for each party.
            if (!fyId.empty()) result.balances = PartyRepo::getPartyBalancesOf(ids, fyId, companyId);
            return result;
        },
        [this, request](PageResult result) { showPage(request, std::move(result)); },
        [this, request](const QString& error) {
            // A failure that state_ does not take changes nothing on screen, so the error of a
            // superseded read cannot cover the current list.
            if (!state_.fail(request)) return;
            busy_->hide();
            AppLogger::e("Error loading parties", kPartyScreenCaller, error.toStdString());
            // Before the first success there is no table to keep, so the error takes the spinner's
            // place on the loading page. Later failures leave the old rows visible and show only a
            // brief message. firstLoad_ stays true here, so a later successful load still switches
            // to the table.
            if (firstLoad_) {
                loadError_->setText(QStringLiteral("Error: ") + error);
                loadError_->show();
                // Finds the spinner by type, which works while it is the only progress bar on the
                // loading page.
                pages_->widget(0)->findChild<QProgressBar*>()->hide();
            } else {
                SnackBar::show(this, QStringLiteral("Error: ") + error, SnackBar::failure());
            }
        });
}

void PartyScreen::showPage(const PartyScreenState::Request& request, PageResult result) {
    // The last row marks where the following page begins. The id goes with the name because two
    // parties may share a name, and the name alone could not tell which of them was last. An empty
    // page has no such key.
    std::optional<NamePageKey> last;
    if (!result.rows.empty()) last = NamePageKey{result.rows.back().partyName, result.rows.back().partyId};
    // Has to come before any change to the screen: a refused result leaves the rows, the balances
    // and the busy bar as they are. The key above is also taken first, since the rows are moved
    // away below.
    if (!state_.accept(request, last, result.total)) return;
    busy_->hide();
    rows_ = std::move(result.rows);
    balances_ = std::move(result.balances);
    showRows();
    footer_->setText(partyScreenQ(state_.footer()));
    // Happens once. Later reloads do not touch the focus, so the user's cursor is not pulled away
    // while working elsewhere on the screen.
    if (firstLoad_) {
        firstLoad_ = false;
        pages_->setCurrentIndex(1);
        search_->setFocus();
    }
}

// Redraws the table from rows_ and balances_, which must belong to the same page. The table takes
// ownership of the items and cell widgets it is given, so nothing is deleted here by hand.
void PartyScreen::showRows() {
    table_->clearContents();
    table_->setRowCount(static_cast<int>(rows_.size()));
    const ConfigService& config = ConfigService::instance();
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const Party& party = rows_[static_cast<std::size_t>(r)];
        table_->setItem(r, kName, partyScreenCell(partyScreenQ(party.partyName)));
        table_->setItem(r, kType, partyScreenCell(partyScreenQ(party.partyType)));
        table_->setItem(r, kGstin, partyScreenCell(partyScreenQ(party.gstin)));
        table_->setItem(r, kPhone, partyScreenCell(partyScreenQ(party.mobile)));
        table_->setItem(r, kEmail, partyScreenCell(partyScreenQ(party.email)));
        const auto balance = balances_.find(party.partyId);
        table_->setCellWidget(
            r, kOutstanding,
            PartyOutstanding::partyOutstandingCell(balance != balances_.end() ? balance->second : 0, config));
        table_->setItem(r, kBilling, partyScreenCell(partyScreenQ(party.billingAdd)));
        table_->setCellWidget(r, kActions, actionsCell(party));
        table_->setRowHeight(r, 52);
    }
}

// Makes the edit and delete buttons for one row. The cash customer gets an empty widget, so its
// cell is blank but still filled.
QWidget* PartyScreen::actionsCell(const Party& party) {
    auto* cell = new QWidget(table_);
    // The cash customer is the company's own walk-in party: neither edited nor deleted here.
    if (CommonUtil::isCashCustomer(party)) return cell;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 0, 4, 0);
    auto* edit = new QToolButton(cell);
    edit->setObjectName(QStringLiteral("editParty"));
    edit->setText(QStringLiteral("✎"));
    edit->setToolTip(QStringLiteral("Edit ") + partyScreenQ(party.partyName));
    edit->setAccessibleName(QStringLiteral("Edit"));
    // The handler holds its own copy of the party, as rows_ is replaced by each accepted page and
    // a reference into it would not last.
    connect(edit, &QToolButton::clicked, this, [this, party] { openPartyForm(party); });
    auto* remove = new QToolButton(cell);
    remove->setObjectName(QStringLiteral("deleteParty"));
    remove->setText(QStringLiteral("🗑"));
    remove->setToolTip(QStringLiteral("Delete ") + partyScreenQ(party.partyName));
    remove->setAccessibleName(QStringLiteral("Delete"));
    remove->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::redAccent().name()));
    connect(remove, &QToolButton::clicked, this, [this, party] { deleteCustomer(party); });
    row->addWidget(edit);
    row->addWidget(remove);
    row->addStretch(1);
    return cell;
}

void PartyScreen::onSearchSettled() { reload(); }

// Without a request there is no page to move to, and the table stays as it is.
void PartyScreen::onNext() {
    if (auto request = state_.next()) load(*request);
}

void PartyScreen::onPrev() {
    if (auto request = state_.prev()) load(*request);
}

// exec() blocks until the form closes, after which outcome() tells what was done; its return code
// is not needed. With a party the form edits it, without one it creates a new one.
void PartyScreen::openPartyForm(const std::optional<Party>& party) {
    PartyFormDialog form(company_, party, this);
    form.exec();
    switch (form.outcome()) {
        case PartyFormDialog::Outcome::Created:
            SnackBar::show(this, QStringLiteral("Party Successfully Added"), SnackBar::success());
            reload();
            break;
        case PartyFormDialog::Outcome::Updated:
            SnackBar::show(this, QStringLiteral("Party Successfully Updated"), SnackBar::success());
            // The edited party was already in the list, so state_ is asked for a refresh instead
            // of a new start with the text of the search box.
            load(state_.refresh());
            break;
        case PartyFormDialog::Outcome::Restored:
            reload();
            // No success message is shown for a restore; the list is simply read again so the
            // party can appear.
            break;
        case PartyFormDialog::Outcome::None:
            break;
    }
}

// Asks first, then deletes on a worker with copies of the party and the company id. The row is not
// removed by hand: the list is read again after success, and on failure it stays as it was with
// the error shown.
void PartyScreen::deleteCustomer(const Party& party) {
    if (!Common::showConfirmDialog(this, QStringLiteral("Delete Party"),
                                   QStringLiteral("Are you sure you want to delete ") + partyScreenQ(party.partyName) +
                                       QStringLiteral("?"))) {
        return;
    }
    // actionsCell() gives the cash customer no delete button; this check holds the same rule for a
    // call that does not come from that button.
    if (CommonUtil::isCashCustomer(party)) {
        AppDialog::showError(this, QStringLiteral("Cash Customer Cannot be deleted"));
        return;
    }
    AsyncTask::run(
        this, [party, companyId = company_.companyId] { PartySaver::remove(party, companyId); },
        [this] { reload(); },
        [this](const QString& error) {
            AppLogger::e("Party delete failed", kPartyScreenCaller, error.toStdString());
            SnackBar::show(this, error, SnackBar::failure());
        });
}

}  // namespace qv
