/*
 * Builds the dialog's widgets once and from then on drives them from state_. A user's choice goes
 * through a choose function into the state, and show_state then writes the whole state back to the
 * widgets. START runs on the window's own thread, with show_progress repainting after each step.
 * While state_.running is set, the choices are locked and the window refuses to close.
 */
#include "backup/screens/b_r.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/shared/fields.h"
#include "app/shared/questions.h"
#include "app/startup.h"
#include "storage/context.h"
#include "util/text.h"

namespace backup_screens {
namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

QLineEdit* path_field(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    app::make_read_only(field);
    // Wide enough for 40 of the letter W, so that most paths show without scrolling.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 40);
    return field;
}

}  // namespace

BackupScreen::BackupScreen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("b_r"));
    setWindowTitle(tr("Backup & Restore & Reindex"));
    std::string cur_year = storage::context().settings().cur_year;
    // The current year stands in when the settings hold no working year; the year list and the
    // run's folders are both built from this one value.
    if (cur_year.empty()) cur_year = app::current_year();
    settings_.program_folder = app::setting("SPR_SOFT");
    settings_.reference_folder = app::setting("SPR_KLAS");
    settings_.backup_folder = app::setting("SPR_BACK");
    settings_.company_brief = app::setting("SPR_REK");
    settings_.cur_year = cur_year;
    // Has to come before build, which fills the year box from state_.years.
    state_ = backup::initial_state(cur_year);
    build();
    show_state();
}

BackupScreen::~BackupScreen() {
    app::detach_controls(this);
}

void BackupScreen::build() {
    auto* layout = new QVBoxLayout(this);

    auto* choice_row = new QHBoxLayout;
    auto* year_label = new QLabel(tr("&Year"), this);
    years = new QComboBox(this);
    years->setObjectName(QStringLiteral("years"));
    // The entries go in before the signal is connected. Adding the first one changes the current
    // index, and the handler would call show_state while most widgets are still null.
    for (const std::string& entry : state_.years) years->addItem(text(entry));
    year_label->setBuddy(years);
    connect(years, &QComboBox::currentIndexChanged, this, [this](int index) {
        state_ = backup::choose_year(state_, index);
        show_state();
    });
    choice_row->addWidget(year_label);
    choice_row->addWidget(years);
    choice_row->addSpacing(24);

    auto* operation_box = new QGroupBox(this);
    auto* operation_row = new QHBoxLayout(operation_box);
    operations = new QButtonGroup(this);
    const std::pair<const char*, backup::Operation> buttons[] = {
        {"&BACKUP", backup::Operation::kBackup},
        {"&RESTORE", backup::Operation::kRestore},
        {"Re&index", backup::Operation::kReindex},
    };
    for (const auto& [caption, operation] : buttons) {
        auto* button = new QRadioButton(tr(caption), operation_box);
        // The button's id is the operation's number, so the click handler can turn the id back
        // into an Operation. kNone is 0 and has no button.
        operations->addButton(button, int(operation));
        operation_row->addWidget(button);
    }
    // idClicked comes from clicks only, so the setChecked in show_state does not lead back here.
    connect(operations, &QButtonGroup::idClicked, this, [this](int id) {
        state_ = backup::choose_operation(state_, backup::Operation(id));
        show_state();
    });
    choice_row->addWidget(operation_box);
    choice_row->addStretch();
    layout->addLayout(choice_row);

    auto* fields = new QGridLayout;
    left_caption = new QLabel(this);
    left_caption->setObjectName(QStringLiteral("left_caption"));
    right_caption = new QLabel(this);
    right_caption->setObjectName(QStringLiteral("right_caption"));
    left_field = path_field(this, "left_field");
    right_field = path_field(this, "right_field");
    fields->addWidget(left_caption, 0, 0);
    fields->addWidget(left_field, 0, 1);
    fields->addWidget(right_caption, 1, 0);
    fields->addWidget(right_field, 1, 1);
    layout->addLayout(fields);

    folder_label = new QLabel(this);
    folder_label->setObjectName(QStringLiteral("folder_label"));
    folder_label->setAlignment(Qt::AlignCenter);
    QFont bold = folder_label->font();
    bold.setBold(true);
    folder_label->setFont(bold);
    layout->addWidget(folder_label);

    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    // The same range as percent_of gives, so its result goes to the bar unchanged.
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* marks = new QHBoxLayout;
    marks->addWidget(new QLabel(QStringLiteral("0 %"), this));
    marks->addStretch();
    marks->addWidget(new QLabel(QStringLiteral("50 %"), this));
    marks->addStretch();
    marks->addWidget(new QLabel(QStringLiteral("100 %"), this));
    layout->addLayout(marks);

    auto* button_row = new QHBoxLayout;
    button_row->addStretch();
    start_button = new QPushButton(tr("&START"), this);
    start_button->setObjectName(QStringLiteral("start_button"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then start a run
    // by accident.
    start_button->setAutoDefault(false);
    connect(start_button, &QPushButton::clicked, this, [this] { start(); });
    close_button =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), tr("&Close"), this);
    close_button->setObjectName(QStringLiteral("close_button"));
    close_button->setToolTip(tr("Close"));
    close_button->setAutoDefault(false);
    connect(close_button, &QPushButton::clicked, this, &BackupScreen::reject);
    button_row->addWidget(start_button);
    button_row->addWidget(close_button);
    layout->addLayout(button_row);
}

// Writes every control from the state, so it can be called after any change and in any order with
// the others, provided build has run.
void BackupScreen::show_state() {
    const backup::BrControls c = backup::controls_of(state_, settings_);
    left_caption->setText(text(c.left_caption));
    right_caption->setText(text(c.right_caption));
    left_field->setText(text(c.left_field));
    right_field->setText(text(c.right_field));
    // setText leaves the cursor at the end, which would show the tail of a long path instead of
    // its beginning.
    left_field->setCursorPosition(0);
    right_field->setCursorPosition(0);
    folder_label->setText(text(c.folder_label));
    bar->setValue(c.percent);
    start_button->setEnabled(c.start_enabled);
    years->setEnabled(c.choices_enabled);
    for (QAbstractButton* button : operations->buttons()) button->setEnabled(c.choices_enabled);
    close_button->setEnabled(c.choices_enabled);
    // Setting the index fires the year handler, which calls show_state again; by then the two
    // indexes agree and the calls end.
    if (years->currentIndex() != state_.year_index) years->setCurrentIndex(state_.year_index);
    QAbstractButton* chosen = operations->button(int(state_.operation));
    if (chosen) {
        chosen->setChecked(true);
    } else if (QAbstractButton* checked = operations->checkedButton()) {
        // No operation: the group shows none chosen.
        operations->setExclusive(false);
        // An exclusive group does not let its checked button be cleared, so exclusivity is lifted
        // for this one step and then put back.
        checked->setChecked(false);
        operations->setExclusive(true);
    }
}

void BackupScreen::show_progress() {
    show_state();
    // The run holds the thread, so without this call the window would not repaint until the end.
    // User input is held back meanwhile, not thrown away.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool BackupScreen::start() {
    // The method is public, so the disabled button alone would not keep a second run from starting
    // inside the first.
    if (state_.running || state_.operation == backup::Operation::kNone) return false;
    backup::StateProgress progress(state_, [this] { show_progress(); });
    const bool ok = backup::start(state_, settings_, progress);
    // The last progress step arrives while running is still set and the operation still chosen.
    // This call unlocks the controls and clears the choice.
    show_state();
    return ok;
}

// Unlike show_progress it handles no events, so the bar is repainted when control returns to the
// event loop.
void BackupScreen::shape_col(double part) {
    state_.part = part;
    show_state();
}

void BackupScreen::reject() {
    // Ignoring the request keeps the dialog, and with it the state_ that the run writes to, in
    // place until the run ends.
    if (!state_.running) QDialog::reject();
}

void BackupScreen::closeEvent(QCloseEvent* event) {
    if (state_.running) {
        // Closing by the window frame arrives here; an ignored event leaves the window open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace backup_screens
