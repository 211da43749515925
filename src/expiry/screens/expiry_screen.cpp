/*
 * Shows the documents that expiry_rows() finds for the chosen filters and keeps them in rows_,
 * which the grid, the sorting and the printout share. A change of filter or of the toolbar's
 * vessel goes through refresh(), which queries, sorts and then calls show_rows(). A change of
 * language or sort column works on the rows already held and reads nothing again. build() has to
 * run before the other methods, because they use the widgets without checking them for null.
 */
#include "expiry/screens/expiry_screen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/screens/velmo.h"
#include "app/shared/date_box.h"
#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "app/shared/text.h"
#include "expiry/print_job.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace expiry {

namespace {

constexpr int kTillDate = int(std::size(kHorizons));  // the horizon choice after the days

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

ExpiryScreen::ExpiryScreen(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("expiry"));
    // Closing deletes the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Documents Expiry"));
    build();
    // The vessel choice is filled before the first refresh(), since query() reads it.
    show_toolbar_vessel();
    refresh();
    connect(&velmo_, &app::Velmo::vessel_changed, this, [this] {
        show_toolbar_vessel();
        refresh();
    });
}

// Replaces the entry after "All vessels", which stays at index 0. It runs no query itself, so the
// caller follows it with refresh().
void ExpiryScreen::show_toolbar_vessel() {
    toolbar_vessel_ = util::trim(app::stored(velmo_.mVessel));
    // Noted before the old entry goes: removing the current item moves the selection, and the
    // user's choice would be lost.
    const bool chosen = vessel->currentIndex() > 0;
    while (vessel->count() > 1) vessel->removeItem(1);
    // Without a toolbar vessel the box falls back to "All vessels", even if a vessel was chosen
    // before.
    if (toolbar_vessel_.empty()) return;
    vessel->addItem(app::shown(toolbar_vessel_));
    // The toolbar's vessel stays chosen when it was.
    if (chosen) vessel->setCurrentIndex(1);
}

void ExpiryScreen::build() {
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;

    vessel = new QComboBox(this);
    vessel->setObjectName(QStringLiteral("vessel"));
    vessel->addItem(tr("All vessels"));
    auto* vessel_label = new QLabel(tr("&Vessel"), this);
    vessel_label->setBuddy(vessel);

    rank = new QComboBox(this);
    rank->setObjectName(QStringLiteral("rank"));
    rank->addItem(tr("All ranks"));
    // The code travels as item data, so query() filters by code and not by the name shown.
    for (const RankChoice& r : rank_choices()) rank->addItem(utf8(r.name), utf8(r.code));
    auto* rank_label = new QLabel(tr("&Rank"), this);
    rank_label->setBuddy(rank);

    horizon = new QComboBox(this);
    horizon->setObjectName(QStringLiteral("horizon"));
    // The number of days is the item data that query() reads back; "Till date" has none and is
    // recognised by its index.
    for (int days : kHorizons) horizon->addItem(QStringLiteral("%1 days").arg(days), days);
    horizon->addItem(tr("Till date"));
    for (int i = 0; i < int(std::size(kHorizons)); ++i)
        if (kHorizons[i] == kDefaultHorizon) horizon->setCurrentIndex(i);
    auto* horizon_label = new QLabel(tr("&Horizon"), this);
    horizon_label->setBuddy(horizon);
    until = new QLineEdit(this);
    until->setObjectName(QStringLiteral("until"));
    app::make_date_box(until);
    // Matches the preselected horizon, which is a number of days; the handler below enables the
    // box for "Till date".
    until->setEnabled(false);
    until->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);

    languages_ = app::language_buttons(this);
    english = languages_.english;
    russian = languages_.russian;

    print_button = new QPushButton(tr("&PRINT"), this);
    print_button->setObjectName(QStringLiteral("print"));

    filters->addWidget(vessel_label);
    filters->addWidget(vessel, 2);
    filters->addWidget(rank_label);
    filters->addWidget(rank, 2);
    filters->addWidget(horizon_label);
    filters->addWidget(horizon);
    filters->addWidget(until);
    filters->addSpacing(12);
    filters->addWidget(english);
    filters->addWidget(russian);
    filters->addStretch();
    filters->addWidget(print_button);
    layout->addLayout(filters);

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    std::vector<app::RowColumn> columns(kColumnCount);
    columns[size_t(Column::kDaysLeft)].align = app::kAlignNumber;
    model_ = new app::ListModel(std::move(columns), grid);
    // The language is asked for at each cell, so after a change of language a reload is enough to
    // redraw the texts.
    auto& shown = model_->show_rows<Row>(rows_, [this](const Row& row, int column) {
        return utf8(cell_text(row, Column(column), languages_.chosen()));
    });
    shown.background_of = [](const Row& row) -> std::optional<QColor> {
        const auto colour = colour_of(urgency_of(row.days_left));
        if (!colour) return std::nullopt;
        return QColor(colour->r, colour->g, colour->b);
    };
    grid->setModel(model_);
    app::make_row_list(grid);
    // The header sorts rows_ itself and not a view of it, so the printout comes out in the same
    // order.
    app::sort_by_header(grid,
                        [this](int column, bool ascending) { return sort_by(column, ascending); });
    app::set_sort_indicator(grid, sort_column_, ascending_);
    grid->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics fm(font());
    // Widths in letters "n", in the order of Column. A column added without a width here gets 0
    // and shrinks to the 16 pixels of padding.
    const int chars[kColumnCount] = {12, 13, 16, 23, 21, 9, 9, 5};
    for (int c = 0; c < kColumnCount; ++c)
        grid->setColumnWidth(c, fm.horizontalAdvance(QString(chars[c], QLatin1Char('n'))) + 16);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    grid->setMinimumHeight(fm.height() * 24);
    int width = 0;
    for (int c = 0; c < kColumnCount; ++c) width += grid->columnWidth(c);
    // The columns together plus 24 pixels are the least width, so the grid is not squeezed below
    // what they need.
    grid->setMinimumWidth(width + 24);
    layout->addWidget(grid, 1);

    count = new QLabel(this);
    count->setObjectName(QStringLiteral("count"));
    layout->addWidget(count);

    // activated comes only from a choice by the user, so the setCurrentIndex() calls in this class
    // cause no query of their own.
    connect(vessel, &QComboBox::activated, this, [this] { refresh(); });
    connect(rank, &QComboBox::activated, this, [this] { refresh(); });
    connect(horizon, &QComboBox::activated, this, [this](int index) {
        until->setEnabled(index == kTillDate);
        if (index == kTillDate) {
            // The first switch to "Till date" proposes today plus the default horizon; a date
            // typed earlier is kept. The box is filled before refresh() because query() parses its
            // text.
            if (until->text().isEmpty())
                until->setText(utf8(query().today.plus_days(kDefaultHorizon).to_dmy()));
            until->setFocus();
        }
        refresh();
    });
    // Fires on Enter or when the box loses focus, so a half-typed date is not queried at every
    // key.
    connect(until, &QLineEdit::editingFinished, this, [this] { refresh(); });
    app::on_language_chosen(languages_, this, [this](records::Language) { show_rows(); });
    connect(print_button, &QPushButton::clicked, this, [this] { print(); });
}

// Built afresh from the widgets at each call, so `today` is the day of the call and not the day
// the window was opened.
Query ExpiryScreen::query() const {
    Query q;
    q.today = util::today();
    const int h = horizon->currentIndex();
    if (h == kTillDate) {
        const auto d = xbase::Date::parse_dmy(until->text().toStdString());
        // Text that is not a date counts as today, so `until` is set whenever "Till date" is
        // chosen.
        q.until = d ? *d : q.today;
    } else {
        q.days = horizon->currentData().toInt();
    }
    // The stored form kept by show_toolbar_vessel(), not the display text of the box.
    if (vessel->currentIndex() > 0) q.vessel = toolbar_vessel_;
    if (rank->currentIndex() > 0) q.position = app::stored(rank->currentData().toString());
    return q;
}

void ExpiryScreen::refresh() {
    auto rows = expiry_rows(query());
    if (!rows.ok()) {
        // After a failed query the grid is emptied, so rows found for earlier filters are not
        // taken for the answer to the new ones.
        util::interaction().ask(rows.status().message(), util::Buttons::kOk, util::Icon::kStop);
        rows_.clear();
    } else {
        rows_ = std::move(*rows);
        // New rows are put in the order last chosen in the header, which therefore survives a
        // change of filter.
        sort_rows(rows_, Column(sort_column_), ascending_);
    }
    show_rows();
}

// Keeps the choice in the members first: refresh() sorts later rows by it and show_rows() draws
// the indicator from it.
bool ExpiryScreen::sort_by(int column, bool ascending) {
    ascending_ = ascending;
    sort_column_ = column;
    sort_rows(rows_, Column(sort_column_), ascending_);
    show_rows();
    return true;
}

// Brings captions, cells, sort mark and count into line with rows_ and the language. Call it after
// each change of either.
void ExpiryScreen::show_rows() {
    const records::Language language = languages_.chosen();
    const bool ru = language == records::Language::kRussian;
    std::vector<QString> heads;
    for (int c = 0; c < kColumnCount; ++c) heads.push_back(utf8(column_title(Column(c), language)));
    model_->set_captions(heads);
    model_->reload();
    app::set_sort_indicator(grid, sort_column_, ascending_);
    count->setText(ru ? QStringLiteral("Документов: %1").arg(rows_.size())
                      : QStringLiteral("Documents: %1").arg(rows_.size()));
}

// Prints rows_ as they stand, with their current order and language; the heading is taken from the
// filters at this moment.
void ExpiryScreen::print() {
    const Query q = query();
    const std::string shown_vessel = q.vessel.empty() ? "" : app::shown(q.vessel).toStdString();
    const report::PrintJob job = expiry_print(rows_, q, shown_vessel, languages_.chosen());
    report_.set_modal_preview(false);
    report_.show(job, QStringLiteral("VIEW"), this);
}

}  // namespace expiry
