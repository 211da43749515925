/*
 * Edits a position: two names and a level. An event filter on the level box notices when the focus
 * leaves it and has a changed level rewritten in three digits.
 */
#include "refs/screens/editors/ed_posit.h"

#include <QEvent>

#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"

namespace refs {

QString level_text(const QString& typed) {
    bool ok = false;
    const int level = typed.trimmed().toInt(&ok);
    // Three is the least width, so "12" gives "012" but "1234" stays whole; "-5" gives "000".
    return QStringLiteral("%1").arg(ok && level >= 0 ? level : 0, 3, 10, QLatin1Char('0'));
}

EdPosit::EdPosit(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("Position Name"), "name", "name");
    namer = add_box(QStringLiteral("Должность"), "namer", "namer");
    numb = add_box(QStringLiteral("Level"), "numb", "numb", false, QStringLiteral("\\d{0,3}"));
    numb->installEventFilter(this);
    fit_to_fields(this, viewer.config.nam_bd);
}

void EdPosit::refresh_edit(const QString&) {
    binder_->load();
}

bool EdPosit::check_save() {
    viewer_.waschanged = true;
    return filled(Text1);
}

bool EdPosit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == numb && event->type() == QEvent::FocusOut) level_left();
    // The event is passed on, so the box still does its own work on losing the focus.
    return EditorForm::eventFilter(watched, event);
}

void EdPosit::level_left() {
    // An untouched level keeps what the record holds, even when it is empty.
    if (!numb->waschanged) return;
    numb->setText(level_text(numb->text()));
    // Stored after setText, so the memory record gets the padded text.
    binder_->store(numb);
}

}  // namespace refs
