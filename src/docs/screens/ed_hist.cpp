/*
 * Lets the user add or change one dated note. The constructor loads or proposes a NoteEdit, builds
 * the boxes from it and marks the form unchanged. From then on the boxes hold the newest text, and
 * read_boxes copies them back into edit_ before each check and each save.
 */
#include "docs/screens/ed_hist.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "app/shared/date_box.h"
#include "app/shared/text.h"
#include "util/dates.h"
#include "util/interaction.h"

namespace docs {

EdHist::EdHist(const std::string& mode, const std::string& kod_man, const std::string& kod_hist,
               QWidget* parent)
    : app::EditForm(parent) {
    setObjectName(QStringLiteral("ed_hist"));
    what_do = QString::fromStdString(mode);
    // If the note cannot be read, the constructor returns before the boxes exist: opened_ stays
    // false and dat and rem stay null, so callers must test opened() first.
    if (mode == kEditMode) {
        auto read = read_note(kod_hist);
        if (!read.ok()) {
            util::interaction().ask(read.status().message(), util::Buttons::kOk, util::Icon::kStop);
            return;
        }
        edit_ = std::move(*read);
    } else {
        edit_ = propose_note(kod_man, util::today());
    }
    opened_ = true;
    setWindowTitle(QString::fromStdString(note_caption(edit_)));

    dat = new app::Txt(this);
    dat->setObjectName(QStringLiteral("dat"));
    app::make_date_box(dat);
    dat->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    dat->setText(edit_.dat.empty() ? QString() : QString::fromStdString(edit_.dat.to_dmy()));
    rem = new app::Edt(this);
    rem->setObjectName(QStringLiteral("rem"));
    rem->setTabChangesFocus(true);
    rem->setMinimumSize(fontMetrics().horizontalAdvance(QString(50, QLatin1Char('x'))),
                        fontMetrics().height() * 8 + 12);
    rem->setValue(QString::fromStdString(edit_.rem));

    auto* form = new QFormLayout(this);
    auto* date_label = new QLabel(tr("&DATE"), this);
    date_label->setBuddy(dat);
    auto* note_label = new QLabel(tr("&NOTE"), this);
    note_label->setBuddy(rem);
    form->addRow(date_label, dat);
    form->addRow(note_label, rem);
    form->addRow(yes_no1);

    // textEdited fires for the user's typing only, while textChanged below also fires for changes
    // made by code. The boxes are therefore filled before either is connected.
    connect(dat, &QLineEdit::textEdited, this, [this] {
        waschanged = true;
        refresh_ok();
    });
    connect(rem, &QPlainTextEdit::textChanged, this, [this] { waschanged = true; });
    setTabOrder(dat, rem);
    setTabOrder(rem, yes_no1->cmdOK);
    setTabOrder(yes_no1->cmdOK, yes_no1->cmdCan);
    waschanged = false;
    refresh_ok();
    if (parent) move(parent->mapToGlobal(QPoint(40, 60)));
}

// A text that is no date becomes an empty date, which leaves the verdict to docs::check_save.
void EdHist::read_boxes() {
    const auto parsed = xbase::Date::parse_dmy(dat->text().trimmed().toStdString());
    edit_.dat = parsed ? *parsed : xbase::Date{};
    edit_.rem = rem->value().toStdString();
}

// The test of dat covers an editor whose note could not be read and which has no boxes.
bool EdHist::check_save() {
    if (!opened_ || !dat) return false;
    read_boxes();
    const bool ok = docs::check_save(edit_);
    app::mark_box(dat, ok ? QString() : tr("Not a date (day.month.year)"));
    return ok;
}

bool EdHist::save_entry() {
    // One save per editor: a second click on OK while the editor closes writes nothing.
    if (saved_) return false;
    read_boxes();
    auto saved = save_note(edit_);
    if (!saved.ok()) {
        util::interaction().ask(saved.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    // Set only after a successful save. After a failure saved_ stays false, so OK can be tried
    // again.
    mP_kod = *saved;
    saved_ = true;
    return true;
}

}  // namespace docs
