/*
 * Shows a company's figures and revenue trend for one financial year on a stack of three pages:
 * loading, error and content. A reload runs in two stages: the first task fetches the year and the
 * figures, and its success starts the second, which fetches the chart rows. The content page
 * appears only when the chart has been drawn, and a failure in either stage leads to the error
 * page, whose button starts again from the first. Choosing another period repeats the second stage
 * alone, with a ticket from state_ to discard overtaken results.
 */
#include "app/dashboard/DashboardScreen.h"

#include "app/common/AsyncTask.h"
#include "app/common/TitleBar.h"
#include "app/navigation/ScreenRoutes.h"
#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/masters/PartyRepo.h"
#include "db/reports/MiscRepo.h"
#include "services/settings/ConfigService.h"
#include "services/settings/StorageService.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <cmath>

namespace qv {

namespace {

constexpr const char* kDashboardCaller = "DashboardScreen";

// Shared by the chart lines and the legend dots, so that a legend entry keeps matching its line.
const QColor kDashboardSaleColour(0x2E, 0x7D, 0x32);
const QColor kDashboardPurchaseColour(0xC6, 0x28, 0x28);

QString dashboardMoney(std::int64_t paise) { return QString::fromStdString(ConfigService::instance().addCurrency(paise)); }

// The dot is coloured through inline HTML, where colour.name() gives "#2e7d32" for the sale green.
// The text is inserted unescaped, so it must not contain markup; the callers pass fixed words.
QLabel* dashboardLegendItem(const QString& text, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("<span style='color:%1'>●</span> %2").arg(colour.name(), text), parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

// The series is created without a parent and belongs to the caller until QChart::addSeries takes
// it over.
QLineSeries* dashboardLine(const std::vector<DashboardState::Point>& points, const QString& name, const QColor& colour) {
    auto* series = new QLineSeries;
    series->setName(name);
    for (const auto& p : points) series->append(p.x, p.y);
    QPen pen(colour);
    pen.setWidth(2);
    series->setPen(pen);
    // With a single point there is no line segment to draw, so the marker is what makes such a
    // series visible.
    series->setPointsVisible(true);
    series->setMarkerSize(8);
    return series;
}

}  // namespace

DashboardScreen::DashboardScreen(const Company& company, QWidget* parent) : QWidget(parent), company_(company) {
    setObjectName(QStringLiteral("DashboardScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    // The order of these three calls fixes the page indexes used throughout the class: 0 is
    // loading, 1 is error and 2 is content.
    pages_->addWidget(buildLoadingPage());
    pages_->addWidget(buildErrorPage());
    pages_->addWidget(buildContentPage());
    layout->addWidget(pages_);
    AppLogger::i("INIT DASHBOARD", kDashboardCaller);
    // Comes last because the load callbacks write to the cards, the chart and the error label,
    // which the page builders create.
    reload();
}

// The label keeps its last message after a retry has begun, so the page index decides whether the
// message still counts.
QString DashboardScreen::errorText() const { return pages_->currentIndex() == 1 ? errorLabel_->text() : QString(); }

// Stays true through both stages of a reload, as the page changes only after the chart is drawn or
// a load fails. A change of period on the content page does not make it true.
bool DashboardScreen::isLoading() const { return pages_->currentIndex() == 0; }

QWidget* DashboardScreen::buildLoadingPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* busy = new QProgressBar(page);
    // An empty range turns the bar into a busy indicator, as the load reports no progress.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(240);
    layout->addWidget(busy, 0, Qt::AlignCenter);
    return page;
}

QWidget* DashboardScreen::buildErrorPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(QStringLiteral("Dashboard"), false, page));
    layout->addStretch(1);
    errorLabel_ = new QLabel(page);
    errorLabel_->setObjectName(QStringLiteral("dashboardError"));
    errorLabel_->setStyleSheet(QStringLiteral("color: #C62828;"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setAlignment(Qt::AlignCenter);
    layout->addWidget(errorLabel_);
    auto* retry = new QPushButton(QStringLiteral("Retry"), page);
    connect(retry, &QPushButton::clicked, this, &DashboardScreen::reload);
    layout->addWidget(retry, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

QWidget* DashboardScreen::buildContentPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(QStringLiteral("Dashboard"), false, page));
    auto* scroll = new QScrollArea(page);
    // Lets the body grow with the viewport, so the chart, the one item with a stretch factor,
    // takes the spare height; scrolling starts once the body no longer fits.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(buildStatCards());
    column->addWidget(buildRevenueChart(), 1);
    column->addWidget(buildQuickActions());
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    return page;
}

QToolButton* DashboardScreen::statCard(const QString& name, const QString& label, const QColor& colour, int icon) {
    auto* card = new QToolButton(this);
    card->setObjectName(name);
    // The caption is kept as a property because showFigures rebuilds the whole button text from
    // the figure and this caption. Until the first figures arrive the card has no text.
    card->setProperty("label", label);
    card->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    card->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    card->setIconSize(QSize(28, 28));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->setMinimumHeight(96);
    // The single arg call fills both %1 places, so the text and the hover border share the card's
    // colour.
    card->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: palette(base); border: 1px solid #DDDDDD; "
                                       "border-radius: 8px; padding: 10px; font-weight: bold; }"
                                       "QToolButton:hover { border-color: %1; }")
                            .arg(colour.name()));
    return card;
}

QWidget* DashboardScreen::buildStatCards() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    receivablesCard_ = statCard(QStringLiteral("receivablesCard"), QStringLiteral("Receivables"), QColor(0x2E, 0x7D, 0x32),
                                QStyle::SP_ArrowDown);
    payablesCard_ = statCard(QStringLiteral("payablesCard"), QStringLiteral("Payables"), QColor(0xC6, 0x28, 0x28),
                             QStyle::SP_ArrowUp);
    partiesCard_ = statCard(QStringLiteral("partiesCard"), QStringLiteral("Parties"), QColor(0x15, 0x65, 0xC0),
                            QStyle::SP_DirHomeIcon);
    invoicesCard_ = statCard(QStringLiteral("invoicesCard"), QStringLiteral("Invoices"), QColor(0xEF, 0x6C, 0x00),
                             QStyle::SP_FileIcon);
    // Only the two dashboardMoney cards lead somewhere; the counts are for reading.
    for (QToolButton* card : {receivablesCard_, payablesCard_}) card->setCursor(Qt::PointingHandCursor);
    connect(receivablesCard_, &QToolButton::clicked, this, [this] { openLedger(true); });
    connect(payablesCard_, &QToolButton::clicked, this, [this] { openLedger(false); });
    for (QToolButton* card : {receivablesCard_, payablesCard_, partiesCard_, invoicesCard_}) layout->addWidget(card);
    return row;
}

QWidget* DashboardScreen::buildRevenueChart() {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("revenueCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Revenue Trend"), card);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    header->addWidget(title);
    header->addSpacing(16);
    header->addWidget(dashboardLegendItem(QStringLiteral("Sale"), kDashboardSaleColour, card));
    header->addWidget(dashboardLegendItem(QStringLiteral("Purchase"), kDashboardPurchaseColour, card));
    header->addStretch(1);
    periodBox_ = new QComboBox(card);
    periodBox_->setObjectName(QStringLiteral("periodBox"));
    // The label is what the user reads; the value is kept as item data and becomes the period
    // passed to the query.
    for (const auto& period : DashboardState::periods())
        periodBox_->addItem(QString::fromUtf8(period.label), QString::fromUtf8(period.value));
    // Selected before the signal is connected: filling the box and setting its index both emit
    // currentIndexChanged, which would otherwise start a trend load while fyId_ is still empty.
    periodBox_->setCurrentIndex(periodBox_->findData(QString::fromStdString(period_)));
    connect(periodBox_, &QComboBox::currentIndexChanged, this, [this] {
        // Kept in a member so that a later reload draws the chart for the same period. The old
        // chart stays visible until the new rows arrive.
        period_ = periodBox_->currentData().toString().toStdString();
        loadRevenueTrend();
    });
    header->addWidget(periodBox_);
    layout->addLayout(header);

    chartView_ = new QChartView(card);
    chartView_->setObjectName(QStringLiteral("revenueChart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumHeight(280);
    // The built-in legend is hidden because the header above already has the coloured dots.
    chartView_->chart()->legend()->hide();
    chartView_->chart()->setBackgroundRoundness(0);
    chartView_->chart()->setMargins(QMargins(4, 4, 4, 4));
    layout->addWidget(chartView_, 1);
    return card;
}

QToolButton* DashboardScreen::quickAction(const QString& name, const QString& label, int icon) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(label);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    button->setIconSize(QSize(32, 32));
    button->setMinimumWidth(120);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget* DashboardScreen::buildQuickActions() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Quick Actions"), box);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* row = new QHBoxLayout;
    auto* invoice = quickAction(QStringLiteral("newInvoiceAction"), QStringLiteral("New Invoice"),
                                QStyle::SP_FileDialogNewFolder);
    connect(invoice, &QToolButton::clicked, this, [this] {
        ScreenRoutes::openInvoice(this, company_, std::nullopt, "SALE", ScreenMode::create);
    });
    row->addWidget(invoice);
    auto* reports = quickAction(QStringLiteral("viewReportsAction"), QStringLiteral("View Reports"),
                                QStyle::SP_FileDialogContentsView);
    connect(reports, &QToolButton::clicked, this, [this] { ScreenRoutes::openReports(this, company_); });
    row->addWidget(reports);
    auto* backup = quickAction(QStringLiteral("backupAction"), QStringLiteral("Backup Data"), QStyle::SP_DriveNetIcon);
    connect(backup, &QToolButton::clicked, this, [this] { ScreenRoutes::openBackup(this, company_); });
    row->addWidget(backup);
    row->addStretch(1);
    layout->addLayout(row);
    return box;
}

// Goes back to the loading page at once, then fetches the figures. The previous figures_ and
// chart_ stay in place until their replacements arrive, so a failed load leaves the old values in
// the accessors.
void DashboardScreen::reload() {
    pages_->setCurrentIndex(0);
    // Copied so that the task works on its own value and not on a member of the screen.
    const std::string companyId = company_.companyId;
    AsyncTask::run(
        this,
        [companyId] {
            // Read anew on each load, so a change of the selected year takes effect with the next
            // reload. A missing or empty value ends the load before any query runs.
            const std::optional<std::string> fyId = StorageService::getKey("selectedFyId");
            if (!fyId || fyId->empty()) throw AppError(DashboardState::kNoYear);
            DashboardState::Figures figures;
            figures.receivables = MiscRepo::getReceivables(companyId, *fyId);
            figures.payables = MiscRepo::getPayables(companyId, *fyId);
            figures.invoices = MiscRepo::getInvoiceCount(companyId, *fyId);
            // Parties are counted for the whole company, while the other three figures are limited
            // to the year.
            figures.parties = PartyRepo::getTotalRowCount(companyId);
            return std::pair{*fyId, figures};
        },
        [this](std::pair<std::string, DashboardState::Figures> loaded) {
            // The year comes back together with its figures, so the chart and the ledger use the
            // year that was actually queried, even if the selection changed meanwhile. It must be
            // set before loadRevenueTrend copies it.
            fyId_ = loaded.first;
            figures_ = loaded.second;
            AppLogger::i("Revenue payables " + std::to_string(figures_.receivables), kDashboardCaller);
            AppLogger::i("Revenue payables " + std::to_string(figures_.payables), kDashboardCaller);
            showFigures();
            loadRevenueTrend();
        },
        [this](const QString& error) {
            AppLogger::e("Dashboard load error: ", kDashboardCaller, error.toStdString());
            // The page shows one general message for every failure here, a missing year included;
            // the specific text goes to the log.
            showError(QString::fromUtf8(DashboardState::kLoadFailed));
        });
}

// Loads the chart rows for the current period and year. Each call takes a new ticket: if a second
// period is chosen while the first is still loading, the first result no longer holds the current
// ticket and is dropped, whichever finishes first.
void DashboardScreen::loadRevenueTrend() {
    const std::uint64_t ticket = state_.startChartLoad();
    const std::string period = period_;
    const std::string companyId = company_.companyId;
    const std::string fyId = fyId_;
    AsyncTask::run(
        this, [period, companyId, fyId] { return MiscRepo::getRevenueTrend(period, companyId, fyId); },
        [this, ticket, period](std::vector<Json> rows) {
            // A later choice of period owns the chart now.
            if (!state_.isCurrentChartLoad(ticket)) return;
            AppLogger::i("Revenue Tredn " + std::to_string(rows.size()) + " buckets", kDashboardCaller);
            // Uses the captured period, the one these rows were queried with, and not the member,
            // which follows the combo box.
            chart_ = DashboardState::chartFrom(period, rows);
            showChart();
            // Ends the loading page after a reload; after a mere change of period the content page
            // is already showing and this changes nothing.
            pages_->setCurrentIndex(2);
            AppLogger::i("INIT DASHBOARD _loadDashboardData", kDashboardCaller);
        },
        [this, ticket](const QString& error) {
            // Without this check, the late failure of an abandoned period would replace a good
            // chart with the error page.
            if (!state_.isCurrentChartLoad(ticket)) return;
            AppLogger::e("Error loading revenue trend: ", kDashboardCaller, error.toStdString());
            showError(QString::fromUtf8(DashboardState::kTrendFailed));
        });
}

void DashboardScreen::showFigures() {
    const auto setCard = [](QToolButton* card, const QString& figure) {
        // Puts the figure above the caption: 12 parties give "12" on the first line and "Parties"
        // on the second.
        card->setText(figure + QLatin1Char('\n') + card->property("label").toString());
    };
    setCard(receivablesCard_, dashboardMoney(figures_.receivables));
    setCard(payablesCard_, dashboardMoney(figures_.payables));
    setCard(partiesCard_, QString::number(figures_.parties));
    setCard(invoicesCard_, QString::number(figures_.invoices));
}

// Rebuilds the chart from chart_ instead of updating it: old series and axes go first, then the
// new series and axes are added, and last they are tied together.
void DashboardScreen::showChart() {
    QChart* chart = chartView_->chart();
    // Deletes the old series as well, and their hover connections go with them.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        // removeAxis hands ownership back to the caller, so the axis has to be deleted here or
        // each redraw would leak two.
        delete axis;
    }
    QLineSeries* sales = dashboardLine(chart_.sales, QStringLiteral("Sale"), kDashboardSaleColour);
    QLineSeries* purchases = dashboardLine(chart_.purchases, QStringLiteral("Purchase"), kDashboardPurchaseColour);
    chart->addSeries(sales);
    chart->addSeries(purchases);

    const ConfigService& config = ConfigService::instance();
    const double top = DashboardState::axisTop(chart_);
    auto* amountAxis = new QCategoryAxis;
    amountAxis->setTitleText(QStringLiteral("Amount"));
    amountAxis->setRange(0, top);
    amountAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Six labels split the axis into five equal steps: a top of 1000 gives 0, 200, 400, 600, 800
    // and 1000. The values must rise for the categories to be accepted, so top has to be above
    // zero.
    for (int i = 0; i <= 5; ++i) {
        const double value = top / 5 * i;
        amountAxis->append(QString::fromStdString(DashboardState::amountLabel(value, config)), value);
    }
    chart->addAxis(amountAxis, Qt::AlignLeft);

    auto* timeAxis = new QCategoryAxis;
    timeAxis->setTitleText(QStringLiteral("Date / Time"));
    timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    timeAxis->setLabelsAngle(-40);
    const std::size_t count = chart_.labels.size();
    // Labels sit at their bucket's index, so they line up with the points only if x counts buckets
    // from 0. showsLabel thins them out, but the skipped buckets keep their place on the axis.
    for (std::size_t i = 0; i < count; ++i)
        if (DashboardState::showsLabel(int(i), count))
            timeAxis->append(QString::fromStdString(chart_.labels[i]), double(i));
    // An axis without a single category draws its title in the wrong place.
    if (count == 0) timeAxis->append(QStringLiteral(" "), 0);
    // Twelve buckets give the range 0 to 11. One or none gives 0 to 1, which keeps the axis from
    // having zero width. The count becomes a double before 1 is subtracted, since an unsigned 0
    // would wrap around.
    timeAxis->setRange(0, std::max<double>(1, double(count) - 1));
    chart->addAxis(timeAxis, Qt::AlignBottom);

    for (QLineSeries* series : {sales, purchases}) {
        // Series and axes must already belong to the chart when they are attached, hence the
        // addSeries and addAxis calls above.
        series->attachAxis(amountAxis);
        series->attachAxis(timeAxis);
        const QString name = series->name();
        // The signal also fires with a false state when the pointer leaves the line, which is when
        // the tooltip is taken down.
        connect(series, &QLineSeries::hovered, this, [this, name](const QPointF& point, bool state) {
            if (!state) {
                QToolTip::hideText();
                return;
            }
            // The hovered point is a chart position and may lie between two buckets, so its y can
            // have a fraction; it is cut to whole paise, 1234.9 becoming 1234.
            QToolTip::showText(QCursor::pos(), name + QLatin1Char('\n') + dashboardMoney(std::int64_t(std::trunc(point.y()))),
                               chartView_);
        });
    }
}

void DashboardScreen::showError(const QString& message) {
    errorLabel_->setText(message);
    pages_->setCurrentIndex(1);
}

// Passes the year of the last successful figures load. The cards can be clicked only on the
// content page, which first appears after fyId_ has been set.
void DashboardScreen::openLedger(bool receivable) {
    ScreenRoutes::openAccountsLedger(this, company_, receivable, fyId_);
}

}  // namespace qv
