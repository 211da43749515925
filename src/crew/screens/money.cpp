#include "crew/screens/money.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/shared/text.h"
#include "crew/screens/boxes.h"
#include "util/text.h"

namespace crew_screens {

QString amount_text(const crew::Decimal& amount) {
    return QString::fromStdString(amount.to_string(2));
}

namespace {

QLineEdit* read_only_amount(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    show_read_only(box);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 13);
    return box;
}

}  // namespace

void WagePanelModel::set_panel(crew::WagePanel panel) {
    beginResetModel();
    panel_ = std::move(panel);
    endResetModel();
}

int WagePanelModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(panel_.rows.size());
}

int WagePanelModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 5;
}

QVariant WagePanelModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(panel_.rows.size())) return {};
    const crew::WagePanelRow& r = panel_.rows[size_t(index.row())];
    if (role == Qt::TextAlignmentRole) {
        return index.column() == 1 || index.column() == 3
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case 0:
            return app::shown(r.name);
        case 1:
            return amount_text(r.rate);
        case 2:
            return QString::fromStdString(crew::rate_unit(r.typ_typ, r.personal_bonus));
        case 3:
            return amount_text(r.monthly);
        default:
            return QString::fromStdString(r.currency);
    }
}

QVariant WagePanelModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const QString headers[] = {tr("Item"), tr("Rate"), tr("Per"), tr("Month"), tr("Cur")};
    return section >= 0 && section < 5 ? headers[section] : QVariant();
}

Money::Money(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("money1"));
    text1 = new QLineEdit(this);
    text1->setObjectName(QStringLiteral("text1"));
    show_read_only(text1);
    model_ = new WagePanelModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("money_grid"));
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setFocusPolicy(Qt::NoFocus);
    // Room for the items of a rank without a scroll bar: a header and five rows.
    const int row = grid_->fontMetrics().height() + 6;
    grid_->verticalHeader()->setDefaultSectionSize(row);
    grid_->setMinimumHeight(row * 6 + 2 * grid_->frameWidth());
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    total_base_ = read_only_amount(this, QStringLiteral("total_base"));
    total_national_ = read_only_amount(this, QStringLiteral("total_national"));
    base_cur_ = new QLabel(this);
    national_cur_ = new QLabel(this);

    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(tr("Total a month"), this), 0, 0, 2, 1);
    totals->addWidget(total_base_, 0, 1);
    totals->addWidget(base_cur_, 0, 2);
    totals->addWidget(total_national_, 1, 1);
    totals->addWidget(national_cur_, 1, 2);
    totals->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text1);
    layout->addWidget(grid_, 1);
    layout->addLayout(totals);
}

void Money::show_panel(crew::WagePanel panel) {
    text1->setText(app::shown(util::trim(panel.family_name)));
    base_cur_->setText(QString::fromStdString(panel.base_currency));
    national_cur_->setText(QString::fromStdString(panel.national_currency));
    total_base_->setText(amount_text(panel.total_base));
    total_national_->setText(amount_text(panel.total_national));
    model_->set_panel(std::move(panel));
}

}  // namespace crew_screens
