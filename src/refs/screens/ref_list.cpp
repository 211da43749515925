/*
 * Lists ten registers, opens the selected one in the viewer and, in password mode, shows and
 * changes their levels. The row number in the list is also the index into rows() and levels_,
 * which ties the three together. The constructor builds the controls and ends by loading the
 * levels. From then on a selected row sets its option button through sync_options, and a clicked
 * button goes through choose_level, which stores the level first and updates levels_ and the
 * letters afterwards.
 */
#include "refs/screens/ref_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/run_state.h"
#include "app/shared/fields.h"
#include "app/shared/passw.h"
#include "refs/access_levels.h"
#include "refs/screens/view_kls.h"
#include "util/interaction.h"

namespace refs {
namespace {

// Column 0 holds the register's caption; this one holds its level letter and is hidden outside
// password mode.
constexpr int kLetterColumn = 1;

}  // namespace

const std::array<RefList::Row, 10>& RefList::rows() {
    // The order here is the order on the screen. The size 10 also stands in the type of levels_,
    // so a register added here needs both changed.
    static const std::array<Row, 10> rows = {{
        {"   Seamen", "V_NSEAM"},
        {"   Positions", "V_NPOSIT"},
        {"   ITEM Salary Types", "V_NSL"},
        {"   Payments", "V_NTYPP"},
        {"   Vessels", "V_NSHIP"},
        {"   Companies", "V_NFIRM"},
        {"   Ports", "V_NPORTS"},
        {"   Countries", "V_NSTRAN"},
        {"   Currencies", "V_NVAL"},
        {"   Bunker Types", "V_NOILTYPE"},
    }};
    return rows;
}

QChar RefList::level_letter(int level) {
    static const QString letters = QStringLiteral("FA E");
    // Level 1 gives F, 2 gives A, 3 a blank and 4 E. The blank of level 3 looks the same as that
    // of a value outside 1 to 4.
    return level >= 1 && level <= 4 ? letters[level - 1] : QChar(u' ');
}

RefList::RefList(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("References List"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTableWidget(static_cast<int>(rows().size()), 2, this);
    list_->horizontalHeader()->hide();
    app::make_row_list(list_);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->setColumnWidth(kLetterColumn, 24);
    list_->setColumnHidden(kLetterColumn, true);
    // Tab leaves the list for the buttons; the ten rows are all in sight.
    list_->setTabKeyNavigation(false);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (size_t i = 0; i < rows().size(); ++i) {
        list_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(tr(rows()[i].caption)));
        // The empty item is needed because show_levels sets its text through item(), which returns
        // null for a cell without an item.
        list_->setItem(static_cast<int>(i), kLetterColumn, new QTableWidgetItem);
    }
    // The filter sees the keys before the table does, which lets Enter, Home and End get a meaning
    // of their own.
    list_->installEventFilter(this);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { view_selected(); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { sync_options(); });
    list_->setWordWrap(false);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
    // The frame's top and bottom plus all row heights. With a font height of 16, rows of 24 and a
    // frame of 1, that makes 2 + 10 * 24 = 242. The row height must be set before this sum, and
    // without the minimum height rows could be out of sight with no scroll bar to show it.
    int rows_height = 2 * list_->frameWidth();
    for (int row = 0; row < list_->rowCount(); ++row) rows_height += list_->rowHeight(row);
    list_->setMinimumHeight(rows_height);
    layout->addWidget(list_);

    auto* options = new QHBoxLayout;
    const char* captions[] = {"&F", "&A", "&No", "&E"};
    // Levels count from 1 and the arrays from 0, hence `level - 1`. The four buttons share one
    // parent, so Qt lets just one of them be checked at a time.
    for (int level = 1; level <= 4; ++level) {
        auto* option = new QRadioButton(tr(captions[level - 1]), this);
        option->setVisible(false);
        option->setEnabled(false);
        connect(option, &QRadioButton::clicked, this, [this, level] { choose_level(level); });
        options_[static_cast<size_t>(level - 1)] = option;
        options->addWidget(option);
    }
    layout->addLayout(options);

    auto* buttons = new QHBoxLayout;
    view_ = new QPushButton(tr("&VIEW"), this);
    password_ = new QPushButton(tr("&PASSWORD"), this);
    // A checkable button switches itself before `clicked` arrives, so `on` below is its new state.
    password_->setCheckable(true);
    close_ = new QPushButton(tr("&CLOSE"), this);
    for (QPushButton* button : {view_, password_, close_}) buttons->addWidget(button);
    connect(view_, &QPushButton::clicked, this, [this] { view_selected(); });
    connect(password_, &QPushButton::clicked, this, [this](bool on) { set_password_mode(on); });
    connect(close_, &QPushButton::clicked, this, [this] { close(); });
    layout->addLayout(buttons);
    // Opened, the screen takes the keys in its list.
    setFocusProxy(list_);
    list_->setFocus();

    // Until this call levels_ holds zeros, for which sync_options checks no button.
    load_levels();
}

void RefList::load_levels() {
    for (size_t i = 0; i < rows().size(); ++i) {
        const xbase::Result<int> level = register_level_kept(rows()[i].id);
        if (!level) {
            // The first failure ends the loading. Registers read so far keep their level in
            // levels_, the others stay at 0, and the letters stay blank because show_levels is not
            // reached.
            util::interaction().ask(level.status().message(), util::Buttons::kOk,
                                    util::Icon::kStop);
            return;
        }
        levels_[i] = *level;
    }
    show_levels();
}

void RefList::show_levels() {
    for (size_t i = 0; i < rows().size(); ++i) {
        list_->item(static_cast<int>(i), kLetterColumn)->setText(QString(level_letter(levels_[i])));
    }
}

void RefList::sync_options() {
    const int row = list_->currentRow();
    if (row < 0) return;
    const int level = levels_[static_cast<size_t>(row)];
    // setChecked doesn't emit `clicked`, so moving through the list never calls choose_level and
    // stores nothing.
    if (level >= 1 && level <= 4) options_[static_cast<size_t>(level - 1)]->setChecked(true);
}

void RefList::view_selected() {
    const int row = list_->currentRow();
    // A table can have a current row with nothing selected, so both are tested.
    if (row < 0 || list_->selectedItems().isEmpty()) return;
    // The ending is added to the register's id: row 0 opens "V_NSEAM<SHOW>".
    view_kls(QString::fromLatin1(rows()[static_cast<size_t>(row)].id) + QStringLiteral("<SHOW>"),
             50, 150, "", false, this);
}

void RefList::set_password_mode(bool on) {
    if (on) {
        // The level needed comes from SPR_P_ADM, with 3 as the default. Switching the mode off
        // asks for nothing.
        const int level = static_cast<int>(app::run_state().vars.number("SPR_P_ADM", 3));
        if (!app::access_granted(level)) {
            // The click has already checked the button, so a refusal must take that back. This
            // emits no `clicked` and so doesn't call the method again.
            password_->setChecked(false);
            return;
        }
    }
    password_mode_ = on;
    password_->setChecked(on);
    for (QRadioButton* option : options_) {
        option->setVisible(on);
        option->setEnabled(on);
    }
    list_->setColumnHidden(kLetterColumn, !on);
    sync_options();
}

void RefList::choose_level(int level) {
    const int row = list_->currentRow();
    // The method is public, so it tests the mode itself and doesn't rely on the buttons being
    // hidden.
    if (!password_mode_ || row < 0 || list_->selectedItems().isEmpty()) return;
    // A click on the option that is already set writes nothing.
    if (levels_[static_cast<size_t>(row)] == level) return;
    const xbase::Status written = set_register_level(rows()[static_cast<size_t>(row)].id, level);
    if (!written.ok()) {
        util::interaction().ask(written.message(), util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    // Changed after the write has succeeded, so after an error levels_ and the letters still show
    // the old level.
    levels_[static_cast<size_t>(row)] = level;
    show_levels();
}

bool RefList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            view_selected();
            // Returning true keeps the key from the table, which would otherwise handle it as
            // well.
            return true;
        }
        // Home and End go to the first and the last register (not to a row's first column).
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            list_->selectRow(key == Qt::Key_Home ? 0 : list_->rowCount() - 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RefList::keyPressEvent(QKeyEvent* event) {
    // Qt passes a key that the focused control ignores up to its parent, so Escape is caught here
    // for the whole screen.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace refs
