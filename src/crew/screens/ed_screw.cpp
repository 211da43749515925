/*
 * Adds or edits one crew assignment in a modal form. The constructor opens an edit buffer in the
 * crew logic, copies its record into the memory record m, and builds boxes and lookups bound to m.
 * From then on edit() is the way back: it lays the values of m and the notes over a copy of the
 * buffer, and the check, the overlap question and the save each work on such a copy. The lookups
 * call back into the editor after a store, so that the given name and the OK button follow the
 * seaman chosen.
 */
#include "crew/screens/ed_screw.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/run_state.h"
#include "app/shared/field_binder.h"
#include "app/shared/text.h"
#include "util/interaction.h"

namespace crew_screens {
namespace {

using xbase::Value;

// The names given here are the keys by which the lookups, the binder and edit() find the values
// again, so a name changed here must change there too. The vessel, rating and archives are put
// into m but edit() does not read them back: a change to them in m would not reach the save.
void fill_memory(xbase::MemoryRecord& m, const crew::Assignment& a) {
    m.set("vessel", Value::Text(a.vessel));
    m.set("kod_man", Value::Text(a.kod_man));
    m.set("position", Value::Text(a.position));
    m.set("dat_from", Value::OfDate(a.dat_from));
    m.set("dat_till", Value::OfDate(a.dat_till));
    m.set("bonus", Value::Number(a.bonus));
    m.set("factor", Value::Number(a.factor));
    m.set("rating", Value::Number(a.rating));
    m.set("archives", Value::Logical(a.archives));
}

// The width has room for two digits more than asked, plus 10 pixels: with digits 8 pixels wide, 10
// characters give 8 * 12 + 10 = 106. It sets only the look of the box and does not limit what can
// be typed.
QLineEdit* box(QWidget* parent, const char* name, int chars) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QLatin1Char('9')) * (chars + 2) + 10);
    return b;
}

}  // namespace

// The editor is still under construction when its lookups are made, so the reference is only
// stored here; its boxes may not exist yet.
CrewRef::CrewRef(const QString& id, EdScrew& editor, QWidget* parent)
    : app::RefCall(id, parent), editor_(editor) {}

bool CrewRef::storclas(const QString& what_do) {
    // The seaman held is accepted as he is when the box and the given name still show him.
    if (nkl == QStringLiteral("V_NSEAM") && what_do == QStringLiteral("CHECK") &&
        crew::seaman_entry_accepted(var_code.get(), app::stored(ref_name->text()),
                                    app::stored(editor_.given->text()))) {
        return true;
    }
    // The base class stores first, because refill_given() looks up the names by the code then held
    // in var_code. Both refreshes run whether or not the store passed, and for the rank lookup
    // too, where the given name is simply read again for the same seaman.
    const bool passed = app::RefCall::storclas(what_do);
    editor_.refresh_ok();
    editor_.refill_given();
    return passed;
}

EdScrew::EdScrew(crew::EditMode mode, const crew::CrewContext& context, const std::string& kod_scr,
                 QWidget* parent)
    : app::EditForm(parent) {
    setObjectName(QStringLiteral("ed_screw"));
    edit_ = crew::open_assignment(mode, context.mVessel, kod_scr, context);
    what_do = QString::fromLatin1(crew::mode_name(mode));
    ali = ali_bas = "SHIPCREW";
    // The record goes into m before any box is built, as the bindings made below refer to the
    // fields of m and refresh_edit() loads the boxes from them.
    fill_memory(m, edit_.record);
    build_lookups();
    build_boxes();
    build_layout();

    const crew::AssignmentView view = crew::view_of(edit_);
    setWindowTitle(QString::fromStdString(view.caption));
    rem->setValue(QString::fromStdString(edit_.notes));
    bonus->setEnabled(view.bonus_enabled);
    bonus_currency->setText(QString::fromStdString(view.bonus_currency));
    if (parent) {
        // Next to its parent screen.
        const QPoint corner = parent->mapToGlobal(QPoint(0, 0));
        move(corner + QPoint(50, 30));
    }
    // This comes last: filling the notes above can set waschanged through their textChanged
    // handler, and refresh_edit() clears the flag again so that a form just opened does not count
    // as edited.
    refresh_edit();
}

void EdScrew::build_lookups() {
    seaman = new CrewRef(QStringLiteral("V_NSEAM"), *this, this);
    seaman->setObjectName(QStringLiteral("seaman"));
    seaman->isuppername = false;
    seaman->isinedform = true;
    seaman->host = this;
    // The lookup is bound straight to the field of m that edit() reads. The given name beside it
    // has no binding: it is display only and follows from the code.
    seaman->var_code = app::bind_memory(m, "kod_man");
    given = new QLineEdit(this);
    given->setObjectName(QStringLiteral("given"));
    app::make_read_only(given);
    rank = new CrewRef(QStringLiteral("V_NPOSIT"), *this, this);
    rank->setObjectName(QStringLiteral("rank"));
    rank->isinedform = true;
    rank->host = this;
    rank->var_code = app::bind_memory(m, "position");
}

void EdScrew::build_boxes() {
    dat_from = box(this, "dat_from", 10);
    dat_till = box(this, "dat_till", 10);
    bonus = box(this, "bonus", 5);
    bonus->setAlignment(Qt::AlignRight);
    factor = box(this, "factor", 5);
    factor->setAlignment(Qt::AlignRight);
    bonus_currency = new QLabel(this);
    bonus_currency->setObjectName(QStringLiteral("bonus_currency"));
    rem = new app::Edt(this);
    rem->setObjectName(QStringLiteral("rem"));
    rem->setTabChangesFocus(true);

    binder().bind_text(dat_from, "dat_from");
    binder().bind_text(dat_till, "dat_till");
    // "9999": whole units; "9.999": the factor.
    // A fraction typed into the bonus is kept and marked, never its digits run together.
    binder().bind_text(bonus, "bonus", false, QStringLiteral("\\s*\\d{0,4}([.,]\\d{0,3})?\\s*"));
    // One digit at most before the point and three after it: the pattern covers "1.25" and ".5",
    // but not "12" or "1,5". Unlike the bonus, the factor takes no comma.
    binder().bind_text(factor, "factor", false, QStringLiteral("\\s*\\d?(\\.\\d{0,3})?"));
    for (QLineEdit* b : {dat_from, dat_till, bonus, factor}) {
        // textEdited fires for the user's typing and not for setText(), so texts loaded by the
        // program do not mark the form as changed.
        connect(b, &QLineEdit::textEdited, this, [this] {
            waschanged = true;
            refresh_ok();
        });
    }
    // The notes are checked as they are typed: a character the tables cannot keep is named.
    connect(rem, &QPlainTextEdit::textChanged, this, [this] {
        // Unlike the line edits, this signal also fires when the program sets the text, so code
        // that fills the notes has to reset waschanged afterwards.
        waschanged = true;
        refresh_ok();
    });
}

void EdScrew::build_layout() {
    // Captions with their access keys, each the buddy of its box.
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        // The access key moves the focus to the buddy, so for a lookup the callers pass its
        // ref_name box and not the whole lookup widget.
        label->setBuddy(buddy);
        return label;
    };
    auto* form = new QFormLayout;
    auto* seaman_row = new QHBoxLayout;
    seaman_row->addWidget(seaman, 1);
    seaman_row->addWidget(given, 1);
    form->addRow(caption(tr("&Seaman"), seaman->ref_name), seaman_row);
    form->addRow(caption(tr("&RANK"), rank->ref_name), rank);
    auto* period = new QHBoxLayout;
    period->addWidget(dat_from);
    period->addWidget(caption(tr("T&ILL"), dat_till));
    period->addWidget(dat_till);
    period->addStretch();
    form->addRow(caption(tr("period &FROM"), dat_from), period);
    auto* money = new QHBoxLayout;
    money->addWidget(bonus);
    money->addWidget(bonus_currency);
    money->addSpacing(16);
    money->addWidget(caption(tr("fac&tor"), factor));
    money->addWidget(factor);
    money->addStretch();
    form->addRow(caption(tr("personal &BONUS"), bonus), money);
    form->addRow(caption(tr("&NOTES"), rem), rem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(yes_no1);

    // Each call puts its second widget straight after its first, so the pairs must run on from one
    // another. A new box is fitted in by splitting the pair it stands between. The given name is
    // left out because it takes no typing.
    setTabOrder(seaman->ref_name, seaman->ref_comm);
    setTabOrder(seaman->ref_comm, rank->ref_name);
    setTabOrder(rank->ref_name, rank->ref_comm);
    setTabOrder(rank->ref_comm, dat_from);
    setTabOrder(dat_from, dat_till);
    setTabOrder(dat_till, bonus);
    setTabOrder(bonus, factor);
    setTabOrder(factor, rem);
    setTabOrder(rem, yes_no1->cmdOK);
    setTabOrder(yes_no1->cmdOK, yes_no1->cmdCan);
}

// The factor is written after load_bindings(), which would otherwise replace its three-place text.
// The names come from the buffer as it was opened, not from the code now in m.
void EdScrew::refresh_edit() {
    load_bindings();
    show_factor();
    rank->initname();
    seaman->ref_name->setText(app::shown(edit_.seaman.family));
    given->setText(app::shown(edit_.seaman.given));
    waschanged = false;
    refresh_ok();
}

void EdScrew::show_factor() {
    // The factor as its mask "9.999" shows it.
    const xbase::Value* v = m.find("factor");
    // A factor of 1.5 is shown as "1.500". When m holds no number the box keeps its text.
    if (v && v->number()) factor->setText(QString::fromStdString(v->number()->to_string(3)));
}

void EdScrew::showEvent(QShowEvent* event) {
    // run() shows the memory record in the boxes again just before the window opens.
    const bool changed = waschanged;
    show_factor();
    // Putting the factor back into its mask is no edit by the user, so the flag gets back the
    // value it had.
    waschanged = changed;
    app::EditForm::showEvent(event);
}

void EdScrew::refill_given() {
    const crew::SeamanNames names = crew::seaman_names(seaman->var_code.get());
    given->setText(app::shown(names.given));
}

// Works on a copy, so edit_ keeps the values the form was opened with and a cancelled or failed
// save leaves nothing to undo.
crew::AssignmentEdit EdScrew::edit() const {
    crew::AssignmentEdit e = edit_;
    auto text = [this](const char* f) {
        const xbase::Value* v = m.find(f);
        return v ? v->text() : std::string();
    };
    e.record.kod_man = text("kod_man");
    e.record.position = text("position");
    // The dates are emptied first, so a date missing from m does not fall back to the one the form
    // opened with. The bonus and factor do the opposite: without a number in m they keep the
    // opening value.
    e.record.dat_from = {};
    e.record.dat_till = {};
    if (const xbase::Value* v = m.find("dat_from")) e.record.dat_from = v->date();
    if (const xbase::Value* v = m.find("dat_till")) e.record.dat_till = v->date();
    if (const xbase::Value* v = m.find("bonus"); v && v->number()) e.record.bonus = *v->number();
    if (const xbase::Value* v = m.find("factor"); v && v->number()) e.record.factor = *v->number();
    // The notes are not kept in m but read from their box. Before that box exists the opened notes
    // stand in.
    e.notes = rem ? rem->value().toStdString() : edit_.notes;
    return e;
}

bool EdScrew::check_save() {
    const crew::AssignmentView view = crew::view_of(edit());
    const crew::AssignmentCheck& c = view.marks;
    // A box the binder marks (no date, no number) keeps its own reason: only the marks of this
    // check are cleared here.
    const auto mark = [this](QWidget* box, const std::string& why) {
        if (why.empty() && !checked_marks_.contains(box)) return;
        app::mark_box(box, QString::fromStdString(why));
        if (why.empty()) {
            checked_marks_.remove(box);
        } else {
            checked_marks_.insert(box);
        }
    };
    mark(seaman->ref_name, c.seaman);
    mark(rank->ref_name, c.rank);
    mark(dat_from, c.from);
    mark(dat_till, c.till);
    mark(bonus, c.bonus);
    mark(rem, c.notes);
    // The crew check judges the values in m and not the texts, so a box whose text cannot be read
    // has to block the save separately.
    return binder().all_readable() && view.save_enabled;
}

// An empty vessel name means no overlap, and the save goes on without a question. Otherwise only a
// Yes lets it go on; any other answer keeps the editor open.
bool EdScrew::confirm_save() {
    const std::string other = crew::overlapping_vessel(edit().record);
    if (other.empty()) return true;
    const std::string question = "The seaman is signed on " + app::shown(other).toStdString() +
                                 " for days of this period. Save the assignment all the same ?";
    return util::interaction().ask(question, util::Buttons::kYesNo, util::Icon::kQuestion,
                                   util::Answer::kNo) == util::Answer::kYes;
}

bool EdScrew::save_entry() {
    // One save per editor: a second click on OK while the editor closes writes nothing.
    if (saved_) return false;
    // A text the program set without an edit is taken as well.
    binder().store_all();
    crew::AssignmentEdit e = edit();
    // The code is read back from e before the result is tested, so it is kept after a failed save
    // as well and the next try uses the same one.
    auto saved = crew::save_assignment(e);
    // The code drawn for a new assignment is kept: saving again writes that record.
    edit_.record.kod_scr = e.record.kod_scr;
    if (!saved.ok()) {
        util::interaction().ask(saved.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    mP_kod = *saved;
    // Set only after a successful save, so that OK can be tried again after a failure.
    saved_ = true;
    return true;
}

}  // namespace crew_screens
