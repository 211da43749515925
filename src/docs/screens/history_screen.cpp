/*
 * Shows one seaman's service and notes and starts the editor and the documents from them. What is
 * shown lives in state_: init_pic replaces it for a new seaman, refresh_exp after a change to the
 * notes, and the show_ methods then bring the lists and buttons into line with it. Both lists read
 * their rows from state_, so a reload has to follow each replacement. The flag showing_ marks
 * changes made by the code itself, so that the handlers for rows and pages ignore them.
 */
#include "docs/screens/history_screen.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "app/shared/questions.h"
#include "app/shared/text.h"
#include "audit/screens/history_window.h"
#include "docs/screens/ed_hist.h"
#include "docs/screens/wrd_docs.h"
#include "util/dates.h"
#include "util/text.h"

namespace docs {

namespace {

// Positions of the tabs, which must match the order of the addTab calls in build.
constexpr int kNotesPage = 0;
constexpr int kEditPage = 1;
constexpr int kAddPage = 2;
CodedAnswers coded_answers() {
    const app::RunState& state = app::run_state();
    return {state.mas_mari, state.mas_eng};
}

}  // namespace

SeamanField::SeamanField(HistoryScreen& screen, QWidget* parent)
    : app::RefCall(QStringLiteral("V_NSEAM"), parent), screen_(screen) {}

// The code is compared before and after the base class has handled the entry. The screen is read
// again when the code changed or the entry was refused; an accepted, unchanged code leaves the
// lists and their selected rows alone.
bool SeamanField::storclas(const QString& what_do) {
    const std::string before = var_code.get();
    const bool passed = app::RefCall::storclas(what_do);
    if (var_code.get() != before || !passed) screen_.init_pic(app::code(var_code.get()));
    return passed;
}

// build has to run before init_pic, which writes into the widgets. The signal is connected last,
// so no seaman can arrive from the crew screen before the first one is loaded.
HistoryScreen::HistoryScreen(app::Velmo& velmo, const QByteArray& kod_man, QWidget* parent)
    : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("history"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Service History"));
    build();
    beside_crew_ = !kod_man.isEmpty();
    init_pic(kod_man);
    // The seaman the Vessel's Crew screen moves to.
    connect(&velmo_, &app::Velmo::crew_seaman_chosen, this, &HistoryScreen::init_pic);
}

// Placing waits for the first show instead of the constructor, as it needs the frame around this
// widget and its width. The flag is cleared before the other tests, so it is tried once and later
// shows leave the window where the user put it. For example, with the crew frame at x = 100 and
// this one 400 wide, the crew frame moves to 400 and this one to 0.
void HistoryScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!beside_crew_) return;
    beside_crew_ = false;
    // Opened for the Vessel's Crew screen's seaman: on its left.
    QWidget* crew = velmo_.form(QStringLiteral("screw"));
    QWidget* mine = parentWidget();
    if (!crew || !mine || !crew->parentWidget()) return;
    QWidget* crew_frame = crew->parentWidget();
    // No room on its left: the crew screen moves right to make it.
    if (crew_frame->x() < mine->width()) crew_frame->move(mine->width(), crew_frame->y());
    mine->move(crew_frame->x() - mine->width(), crew_frame->y());
}

HistoryScreen::~HistoryScreen() {
    app::detach_controls(this);
}

void HistoryScreen::build() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    seaman = new SeamanField(*this, this);
    seaman->setObjectName(QStringLiteral("seaman"));
    seaman->isuppername = true;
    // The field's code is bound to mkod_man_, which init_pic therefore sets before it calls
    // initname.
    seaman->var_code = app::bind_variable(mkod_man_);
    given = new QLineEdit(this);
    given->setObjectName(QStringLiteral("given"));
    app::make_read_only(given);
    auto* seaman_label = new QLabel(tr("&SEAMAN"), this);
    seaman_label->setBuddy(seaman->ref_name);
    top->addWidget(seaman_label);
    top->addWidget(seaman, 2);
    top->addWidget(given, 1);
    layout->addLayout(top);

    service = new QTableView(this);
    service->setObjectName(QStringLiteral("service"));
    service_model_ = new app::ListModel(
        {{"Vessel"}, {"Rank"}, {"From"}, {"Till"}, {"Days", app::kAlignNumber}}, service);
    service_model_->show_rows<ServiceRow>(state_.service, [](const ServiceRow& row, int column) {
        return QString::fromStdString(row.cells()[size_t(column)]);
    });
    service->setModel(service_model_);
    app::make_row_list(service);
    const QFontMetrics fm(font());
    const int date_width = fm.horizontalAdvance(QStringLiteral("00.00.00000")) + 16;
    service->setColumnWidth(0, fm.horizontalAdvance(QString(20, QLatin1Char('N'))) * 3 / 4 + 16);
    service->setColumnWidth(1, fm.horizontalAdvance(QString(20, QLatin1Char('N'))) * 3 / 4 + 16);
    service->setColumnWidth(2, date_width);
    service->setColumnWidth(3, date_width);
    const int days_width = fm.horizontalAdvance(QStringLiteral("99999")) + 16;
    service->setColumnWidth(4, days_width);
    service->horizontalHeader()->setStretchLastSection(false);
    service->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    service->setMinimumHeight(fm.height() * 7);
    // Wide enough for every column without scrolling.
    service->setMinimumWidth(service->columnWidth(0) + service->columnWidth(1) + 2 * date_width +
                             days_width + 24);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to an earlier one would hear nothing.
    connect(service->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { service_row_changed(); });
    layout->addWidget(service, 2);

    pages = new QTabBar(this);
    pages->setObjectName(QStringLiteral("pages"));
    // The doubled ampersand shows as a single one; one alone would mark a shortcut letter.
    pages->addTab(tr("PENALTY && OTHER"));
    pages->addTab(tr("EDIT"));
    pages->addTab(tr("ADD"));
    pages->setExpanding(false);
    connect(pages, &QTabBar::currentChanged, this, [this](int index) { page_chosen(index); });
    layout->addWidget(pages);

    notes = new QTableView(this);
    notes->setObjectName(QStringLiteral("notes"));
    notes_model_ = new app::ListModel({{"Date"}, {"Note"}}, notes);
    notes_model_->show_rows<NoteRow>(state_.notes, [](const NoteRow& note, int column) {
        return QString::fromStdString(column == 0 ? note.date_text : note.shown_text());
    });
    notes->setModel(notes_model_);
    app::make_row_list(notes);
    notes->setColumnWidth(0, date_width);
    notes->horizontalHeader()->setStretchLastSection(true);
    notes->setMinimumHeight(fm.height() * 8);
    // Lets eventFilter catch the Delete key before the table handles it.
    notes->installEventFilter(this);
    // The trail keys a note by its seaman (the first field of HISTORY's first tag): the window
    // shows the changes of every note of the seaman shown.
    audit_screens::add_history(
        notes, "HISTORY",
        [this] { return util::blank(state_.mkod_man) ? std::string() : state_.mkod_man; },
        [this] {
            return app::stored(
                QString::fromStdString("Notes of " + state_.fam_name + " " + state_.giv_name));
        });
    connect(notes, &QTableView::doubleClicked, this, [this] { edit_note(false); });
    layout->addWidget(notes, 3);

    auto* bottom = new QHBoxLayout;
    document = new QComboBox(this);
    document->setObjectName(QStringLiteral("document"));
    for (const char* choice : kDocumentChoices) document->addItem(QString::fromUtf8(choice));
    auto* document_label = new QLabel(tr("D&ocument"), this);
    document_label->setBuddy(document);
    // activated fires for a choice by the user even when the item is already current, so the other
    // documents can be opened again from the list without the button.
    connect(document, &QComboBox::activated, this, [this](int index) {
        // The first item, index 0, becomes the value 1, so kDocumentChoices must keep the order of
        // the HistoryDocument values.
        state_.document = static_cast<HistoryDocument>(index + 1);
        if (state_.document == HistoryDocument::kOtherDocuments &&
            controls_of(state_).generate_enabled)
            open_documents();
    });
    word = new QPushButton(tr("&Generate Document"), this);
    word->setObjectName(QStringLiteral("word"));
    word->setToolTip(tr("Generate Document"));
    connect(word, &QPushButton::clicked, this, [this] { generate(); });
    bottom->addWidget(document_label);
    bottom->addWidget(document);
    bottom->addStretch();
    bottom->addWidget(word);
    layout->addLayout(bottom);

    setTabOrder(seaman->ref_name, seaman->ref_comm);
    setTabOrder(seaman->ref_comm, service);
    setTabOrder(service, pages);
    setTabOrder(pages, notes);
    setTabOrder(notes, document);
    setTabOrder(document, word);
}

// Loads a seaman and redraws everything. It is called from the constructor, from the seaman field
// and by the crew screen's signal, so it must work for a blank code too.
void HistoryScreen::init_pic(const QByteArray& kod_man) {
    mkod_man_ = app::code_bytes(kod_man);
    state_ = docs::init_pic(std::move(state_), mkod_man_, util::today());
    showing_ = true;
    // The name is looked up again only if the box shows a different one, so a name the user has
    // just entered is not handled twice.
    if (seaman->ref_name->text() != QString::fromStdString(state_.fam_name)) seaman->initname();
    given->setText(QString::fromStdString(state_.giv_name));
    showing_ = false;
    show_service();
    show_notes();
    show_controls();
}

// Reads the notes again after an edit or a deletion. The service list is not reloaded, so its
// selected row stays.
void HistoryScreen::refresh_exp() {
    state_ = docs::refresh_exp(std::move(state_));
    show_notes();
    show_controls();
}

// A reload can move the table's current row. With showing_ set, service_row_changed does not store
// that move, and state_.service_row still holds the row to go back to.
void HistoryScreen::show_service() {
    showing_ = true;
    service_model_->reload();
    if (state_.service_row >= 0) {
        service->setCurrentIndex(service_model_->index(state_.service_row, 0));
        service->scrollTo(service->currentIndex());
    }
    showing_ = false;
}

void HistoryScreen::service_row_changed() {
    if (showing_) return;
    // No current row is kept as -1, which show_service takes as nothing to select.
    state_.service_row = service->currentIndex().isValid() ? service->currentIndex().row() : -1;
}

void HistoryScreen::show_notes() {
    // Taken before the reload, which may lose the selection. The row is then clamped to the new
    // list: after deleting the last of five notes, 4 becomes 3, and -1 for no selection becomes 0.
    const int at = notes->currentIndex().row();
    notes_model_->reload();
    if (notes_model_->rowCount() > 0) {
        notes->setCurrentIndex(
            notes_model_->index(std::clamp(at, 0, notes_model_->rowCount() - 1), 0));
    }
}

// ADD follows the same condition as the Generate button, while EDIT has its own.
void HistoryScreen::show_controls() {
    const HistoryControls c = controls_of(state_);
    word->setEnabled(c.generate_enabled);
    pages->setTabEnabled(kEditPage, c.edit_enabled);
    pages->setTabEnabled(kAddPage, c.generate_enabled);
}

// The pointer leads into state_.notes and is good only until the notes are next read; del_exp
// copies the note for that reason.
const NoteRow* HistoryScreen::current_note() const {
    const QModelIndex current = notes->currentIndex();
    if (!current.isValid() || current.row() >= static_cast<int>(state_.notes.size()))
        return nullptr;
    return &state_.notes[static_cast<size_t>(current.row())];
}

// A key that is not in the list leaves the selection as show_notes set it.
void HistoryScreen::select_note(const std::string& kod_hist) {
    for (size_t i = 0; i < state_.notes.size(); ++i) {
        if (state_.notes[i].kod_hist == kod_hist) {
            notes->setCurrentIndex(notes_model_->index(static_cast<int>(i), 0));
            notes->scrollTo(notes->currentIndex());
            return;
        }
    }
}

void HistoryScreen::page_chosen(int index) {
    if (index == kNotesPage || showing_) return;
    // EDIT and ADD act as buttons; the notes page comes back at once.
    showing_ = true;
    // This call raises currentChanged again; showing_ and the test for the notes page make that
    // second call return at once.
    pages->setCurrentIndex(kNotesPage);
    showing_ = false;
    edit_note(index == kAddPage);
}

void HistoryScreen::edit_note(bool adding) {
    if (util::blank(state_.mkod_man)) return;
    std::string kod_hist;
    if (!adding) {
        if (state_.notes.empty()) return;
        // With no current row the first note is edited; the list is known not to be empty here.
        const NoteRow* note = current_note();
        kod_hist = note ? note->kod_hist : state_.notes.front().kod_hist;
    }
    EdHist editor(adding ? kAddMode : kEditMode, state_.mkod_man, kod_hist, this);
    if (!editor.opened()) return;
    const std::string saved = editor.run();
    notes->setFocus();
    // An empty key means nothing was saved, so the list is not read again. Otherwise the list must
    // be refreshed before select_note, since a new note is not in it yet.
    if (saved.empty()) return;
    refresh_exp();
    select_note(saved);
}

void HistoryScreen::del_exp() {
    const NoteRow* note = current_note();
    if (!note) return;
    // A copy, so that the note asked about is the one deleted even if the list is replaced while
    // the question is open.
    const NoteRow chosen = *note;
    if (!app::ask_delete(deleted_name(chosen), delete_title())) return;
    // A failure is said by delete_note; the list is read again either way (the note may be gone).
    delete_note(chosen);
    refresh_exp();
}

void HistoryScreen::generate() {
    // Tested again here although the button is disabled in the same case, so the method keeps the
    // rule whoever calls it.
    if (!controls_of(state_).generate_enabled) return;
    switch (state_.document) {
        case HistoryDocument::kApplicationForm:
            // shown_ keeps the latest document after this returns; a maker that gave up leaves it
            // null.
            shown_ = gen_appform(state_.mkod_man, coded_answers(), util::today());
            break;
        case HistoryDocument::kSpravka:
            // The certificate is for the row selected in the service list, which
            // service_row_changed keeps in state_.
            shown_ = gen_spravka(selected_assignment(state_));
            break;
        case HistoryDocument::kReference:
            shown_ = gen_refer(state_.mkod_man);
            break;
        case HistoryDocument::kOtherDocuments:
            open_documents();
            break;
    }
}

// Reached from both the list and the button, so the check for a seaman is made here; exec holds
// this method until the window is closed.
void HistoryScreen::open_documents() {
    if (util::blank(state_.mkod_man)) return;
    WrdDocsDialog window(state_.mkod_man, this);
    window.exec();
}

bool HistoryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == notes && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        del_exp();
        // Reporting the key as handled keeps the table from acting on it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace docs
