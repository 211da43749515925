#include "expiry/screens/expiry_screen.h"

#include <QBrush>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <filesystem>

#include "app/screens/velmo.h"
#include "app/shared/date_box.h"
#include "app/shared/fields.h"
#include "app/shared/text.h"
#include "expiry/print_job.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/print_job_report.h"
#include "storage/context.h"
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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Documents Expiry"));
    build();
    show_toolbar_vessel();
    refresh();
    connect(&velmo_, &app::Velmo::vessel_changed, this, [this] {
        show_toolbar_vessel();
        refresh();
    });
}

void ExpiryScreen::show_toolbar_vessel() {
    toolbar_vessel_ = util::trim(app::stored(velmo_.mVessel));
    const bool chosen = vessel->currentIndex() > 0;
    while (vessel->count() > 1) vessel->removeItem(1);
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
    vessel->addItem(QStringLiteral("All vessels"));
    auto* vessel_label = new QLabel(QStringLiteral("&Vessel"), this);
    vessel_label->setBuddy(vessel);

    rank = new QComboBox(this);
    rank->setObjectName(QStringLiteral("rank"));
    rank->addItem(QStringLiteral("All ranks"));
    for (const RankChoice& r : rank_choices()) rank->addItem(utf8(r.name), utf8(r.code));
    auto* rank_label = new QLabel(QStringLiteral("&Rank"), this);
    rank_label->setBuddy(rank);

    horizon = new QComboBox(this);
    horizon->setObjectName(QStringLiteral("horizon"));
    for (int days : kHorizons) horizon->addItem(QStringLiteral("%1 days").arg(days), days);
    horizon->addItem(QStringLiteral("Till date"));
    for (int i = 0; i < int(std::size(kHorizons)); ++i)
        if (kHorizons[i] == kDefaultHorizon) horizon->setCurrentIndex(i);
    auto* horizon_label = new QLabel(QStringLiteral("&Horizon"), this);
    horizon_label->setBuddy(horizon);
    until = new QLineEdit(this);
    until->setObjectName(QStringLiteral("until"));
    app::make_date_box(until);
    until->setEnabled(false);
    until->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);

    english = new QRadioButton(QStringLiteral("&English"), this);
    russian = new QRadioButton(QStringLiteral("Р&усский"), this);
    english->setChecked(true);
    auto* language = new QButtonGroup(this);
    language->addButton(english);
    language->addButton(russian);

    print_button = new QPushButton(QStringLiteral("&PRINT"), this);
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
    model_ = new QStandardItemModel(0, kColumnCount, grid);
    grid->setModel(model_);
    app::make_row_list(grid);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics fm(font());
    const int chars[kColumnCount] = {12, 13, 16, 23, 21, 9, 9, 5};
    for (int c = 0; c < kColumnCount; ++c)
        grid->setColumnWidth(c, fm.horizontalAdvance(QString(chars[c], QLatin1Char('n'))) + 16);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    grid->setMinimumHeight(fm.height() * 24);
    int width = 0;
    for (int c = 0; c < kColumnCount; ++c) width += grid->columnWidth(c);
    grid->setMinimumWidth(width + 24);
    layout->addWidget(grid, 1);

    count = new QLabel(this);
    count->setObjectName(QStringLiteral("count"));
    layout->addWidget(count);

    connect(vessel, &QComboBox::activated, this, [this] { refresh(); });
    connect(rank, &QComboBox::activated, this, [this] { refresh(); });
    connect(horizon, &QComboBox::activated, this, [this](int index) {
        until->setEnabled(index == kTillDate);
        if (index == kTillDate) {
            if (until->text().isEmpty())
                until->setText(utf8(query().today.plus_days(kDefaultHorizon).to_dmy()));
            until->setFocus();
        }
        refresh();
    });
    connect(until, &QLineEdit::editingFinished, this, [this] { refresh(); });
    connect(english, &QRadioButton::toggled, this, [this] { show_rows(); });
    connect(print_button, &QPushButton::clicked, this, [this] { print(); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sort_by(column); });
}

bool ExpiryScreen::in_russian() const {
    return russian->isChecked();
}

Query ExpiryScreen::query() const {
    Query q;
    q.today = util::today();
    const int h = horizon->currentIndex();
    if (h == kTillDate) {
        const auto d = xbase::Date::parse_dmy(until->text().toStdString());
        q.until = d ? *d : q.today;
    } else {
        q.days = horizon->currentData().toInt();
    }
    if (vessel->currentIndex() > 0) q.vessel = toolbar_vessel_;
    if (rank->currentIndex() > 0) q.position = app::stored(rank->currentData().toString());
    return q;
}

void ExpiryScreen::refresh() {
    auto rows = expiry_rows(query());
    if (!rows.ok()) {
        util::interaction().ask(rows.status().message(), util::Buttons::kOk, util::Icon::kStop);
        rows_.clear();
    } else {
        rows_ = std::move(*rows);
        sort_rows(rows_, Column(sort_column_), ascending_);
    }
    show_rows();
}

void ExpiryScreen::sort_by(int column) {
    ascending_ = column == sort_column_ ? !ascending_ : true;
    sort_column_ = column;
    sort_rows(rows_, Column(sort_column_), ascending_);
    show_rows();
}

void ExpiryScreen::show_rows() {
    const bool ru = in_russian();
    QStringList heads;
    for (int c = 0; c < kColumnCount; ++c) heads << utf8(column_title(Column(c), ru));
    model_->setHorizontalHeaderLabels(heads);
    model_->setRowCount(0);
    model_->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) {
        const Row& row = rows_[size_t(r)];
        const auto colour = colour_of(urgency_of(row.days_left));
        for (int c = 0; c < kColumnCount; ++c) {
            auto* it = new QStandardItem(utf8(cell_text(row, Column(c), ru)));
            it->setEditable(false);
            if (Column(c) == Column::kDaysLeft)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (colour) {
                it->setBackground(QBrush(QColor(colour->r, colour->g, colour->b)));
                it->setForeground(QBrush(Qt::black));
            }
            model_->setItem(r, c, it);
        }
    }
    grid->horizontalHeader()->setSortIndicator(
        sort_column_, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    count->setText(ru ? QStringLiteral("Документов: %1").arg(rows_.size())
                      : QStringLiteral("Documents: %1").arg(rows_.size()));
}

void ExpiryScreen::print() {
    const Query q = query();
    const std::string shown_vessel = q.vessel.empty() ? "" : app::shown(q.vessel).toStdString();
    const report::PrintJob job = expiry_print(rows_, q, shown_vessel, in_russian());
    const std::filesystem::path folder = storage::os_path(storage::context().program_folder());
    auto model = report::build_report(job, folder);
    if (!model.ok()) {
        util::interaction().ask(model.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    auto* preview = new report::PreviewDialog(std::move(*model), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
}

}  // namespace expiry
