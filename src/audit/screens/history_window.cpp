/*
 * Shows the history rows of one record in a modal table and narrows them to one field on request.
 * The rows are read before the window exists, so a failed read ends in a message and no window.
 * Once open, the window owns its state: a choice in the combo box replaces that state and the
 * table is filled again from it. A list reaches the same path through an action that asks its
 * callbacks for the current record when it is triggered.
 */
#include "audit/screens/history_window.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/shared/text.h"
#include "util/interaction.h"

namespace audit_screens {
namespace {

// For ASCII or UTF-8 text such as dates, field names and kind names. User names and field values
// are bytes in the table's code page and go through app::shown instead, as fromStdString would
// misread their bytes above 127.
QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent, audit::HistoryState state)
    : QDialog(parent), state_(std::move(state)) {
    setObjectName(QStringLiteral("history_of_changes"));
    setWindowTitle(utf8(audit::kHistoryTitle));
    resize(820, 420);
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption_);
    auto* filter = new QHBoxLayout;
    auto* field_label = new QLabel(QStringLiteral("&Field:"), this);
    field_ = new QComboBox(this);
    field_->setObjectName(QStringLiteral("field"));
    // Filled before the signal is connected: the first item added becomes current and emits
    // currentTextChanged, which would run show_rows while rows_ is still null.
    for (const std::string& choice : audit::field_choices(state_)) field_->addItem(utf8(choice));
    field_label->setBuddy(field_);
    filter->addWidget(field_label);
    filter->addWidget(field_, 1);
    filter->addStretch(2);
    layout->addLayout(filter);
    rows_ = new QTableWidget(this);
    rows_->setObjectName(QStringLiteral("rows"));
    rows_->setColumnCount(7);
    rows_->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"),
                                      QStringLiteral("User"), QStringLiteral("Field"),
                                      QStringLiteral("Old value"), QStringLiteral("New value"),
                                      QStringLiteral("Kind")});
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows_->setSelectionMode(QAbstractItemView::SingleSelection);
    rows_->verticalHeader()->hide();
    rows_->horizontalHeader()->setStretchLastSection(false);
    // The old and new values share the spare width; the last section's stretch is off so that Kind
    // keeps the width of its contents.
    rows_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    rows_->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    // Tab moves on to the next control instead of walking through the cells.
    rows_->setTabKeyNavigation(false);
    layout->addWidget(rows_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so the box emits rejected for it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The state is moved into choose_field and replaced by its result, so it is whole again before
    // show_rows reads it.
    connect(field_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        state_ = audit::choose_field(std::move(state_), text.toStdString());
        show_rows();
    });
    show_rows();
    rows_->setFocus();
}

void HistoryWindow::show_rows() {
    caption_->setText(app::shown(audit::history_caption(state_)));
    const std::vector<audit::Row> rows = audit::shown_rows(state_);
    // A shorter result drops the surplus rows together with their items.
    rows_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const audit::Row& r = rows[static_cast<size_t>(i)];
        const QString cells[] = {utf8(r.date.to_dmy()),
                                 utf8(r.time),
                                 app::shown(r.user),
                                 utf8(r.field),
                                 app::shown(r.old_value),
                                 app::shown(r.new_value),
                                 utf8(std::string(audit::kind_name(r.kind)))};
        // The table takes ownership of each item and deletes the one it replaces.
        for (int c = 0; c < 7; ++c) rows_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Done after filling, since the widths come from the contents; columns 4 and 5 are stretched
    // by the header and left out.
    for (int c : {0, 1, 2, 3, 6}) rows_->resizeColumnToContents(c);
    if (!rows.empty()) rows_->selectRow(0);
}

void show_history(QWidget* parent, const std::string& table, const std::string& code,
                  const std::string& what) {
    if (code.empty()) return;
    auto state = audit::open_history(table, code, what);
    if (!state.ok()) {
        util::interaction().ask(
            "The history of changes cannot be read: " + state.status().message(),
            util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    HistoryWindow window(parent, std::move(*state));
    // Blocks until the window is closed, so the window can live on the stack.
    window.exec();
}

void add_history(QTableView* view, const std::string& table,
                 std::function<std::string()> code_of_current,
                 std::function<std::string()> what_of_current) {
    auto* action = new QAction(QStringLiteral("History of changes…"), view);
    action->setObjectName(QStringLiteral("history_of_changes"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // The shortcut works only while the view itself has the focus, so several lists in one window
    // can each have their own Ctrl+H.
    action->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(action);
    // Only a view with the default policy is switched; one that has chosen its own menu handling
    // keeps it.
    if (view->contextMenuPolicy() == Qt::DefaultContextMenu)
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // With the view as context the connection ends with it. The callbacks are kept in the lambda,
    // so whatever they refer to must live as long as the view.
    QObject::connect(action, &QAction::triggered, view,
                     [view, table, code_of_current = std::move(code_of_current),
                      what_of_current = std::move(what_of_current)] {
                         const std::string code = code_of_current();
                         if (code.empty()) return;
                         // The name callback is optional, and calling an empty std::function would
                         // throw.
                         show_history(view->window(), table, code,
                                      what_of_current ? what_of_current() : std::string());
                     });
}

}  // namespace audit_screens
