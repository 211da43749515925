/*
 * Shows the wage items of one seaman as a read-only table with two monthly totals under it. The
 * constructor ties the list model to the rows inside panel_, and show_panel() swaps in a new panel
 * and reloads the model, so the cells come from the member whenever they are read. The amounts
 * arrive already priced; here they are only turned into text, by the same function for the cells
 * and the totals.
 */
#include "crew/screens/money.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/shared/fields.h"
#include "app/shared/text.h"
#include "util/text.h"

namespace crew_screens {

QString amount_text(const crew::Decimal& amount) {
    return QString::fromStdString(amount.to_string(2));
}

namespace {

// The width is a minimum of 13 digits, not a fixed one, so the layout may widen the box. With
// digits 8 pixels wide that is 104 pixels.
QLineEdit* read_only_amount(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    app::make_read_only(box);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 13);
    return box;
}

}  // namespace

Money::Money(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("money1"));
    text1 = new QLineEdit(this);
    text1->setObjectName(QStringLiteral("text1"));
    app::make_read_only(text1);
    model_ = new app::ListModel({{tr("Item")},
                                 {tr("Rate"), app::kAlignNumber},
                                 {tr("Per")},
                                 {tr("Month"), app::kAlignNumber},
                                 {tr("Cur")}},
                                this);
    // The model keeps reading panel_.rows after this call, so panel_ must stay the same member
    // object; new rows are assigned into it and followed by a reload.
    model_->show_rows<crew::WagePanelRow>(panel_.rows, [](const crew::WagePanelRow& r, int column) {
        switch (column) {
            case 0:
                return app::shown(r.name);
            case 1:
                return amount_text(r.rate);
            case 2:
                return QString::fromStdString(crew::rate_unit(r.typ_typ, r.personal_bonus));
            case 3:
                return amount_text(r.monthly);
            // Column 4, the currency, falls here. A further column needs its own case, or it would
            // repeat the currency.
            default:
                return QString::fromStdString(r.currency);
        }
    });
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
    // Six row heights are the header and five rows: a font 14 pixels high gives rows of 20, so 120
    // pixels plus the frame above and below.
    grid_->setMinimumHeight(row * 6 + 2 * grid_->frameWidth());
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The call before sets the mode of every column, so the exception for the item names has to
    // follow it.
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

// The texts are set while the parameter still holds its values; the move into panel_ empties it.
// The reload comes after the move, since the model reads its rows from panel_.
void Money::show_panel(crew::WagePanel panel) {
    text1->setText(app::shown(util::trim(panel.family_name)));
    base_cur_->setText(QString::fromStdString(panel.base_currency));
    national_cur_->setText(QString::fromStdString(panel.national_currency));
    total_base_->setText(amount_text(panel.total_base));
    total_national_->setText(amount_text(panel.total_national));
    panel_ = std::move(panel);
    model_->reload();
}

}  // namespace crew_screens
