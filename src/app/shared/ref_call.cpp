/*
 * Keeps a code variable and a name box in step for one register lookup. Leaving the box runs
 * valid(), which has storclas turn the typed text into a code, while the button or Alt+F1 has it
 * open the installed picker. Both ways end in store(), which writes the code, shows the name and
 * tells the hosting editor. Moves to further controls are queued on the event loop, and lastkey,
 * set by the box's key filter, tells valid() whether it has to move the focus on itself.
 */
#include "app/shared/ref_call.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolTip>

#include "app/screens/menu.h"
#include "app/shared/text.h"
#include "refs/register_table.h"
#include "util/interaction.h"
#include "util/text.h"

namespace app {
namespace {

using util::blank;

// One picker serves all lookup fields. It is created empty on first use, so it can be installed at
// any time before a lookup opens it.
RegisterPicker& register_picker() {
    static RegisterPicker picker;
    return picker;
}

// The top-left corner, on the screen, of the form the lookup sits on: its dialog, or the screen
// inside its subwindow of the main window (the main window's corner is far from that screen).
QPoint form_corner(QWidget* from) {
    QWidget* form = from;
    while (!form->isWindow() && form->parentWidget() &&
           !qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        form = form->parentWidget();
    }
    // A window's pos() is already in screen coordinates, while that of an embedded form is
    // relative to its parent and has to be mapped.
    return form->isWindow() ? form->pos() : form->mapToGlobal(QPoint(0, 0));
}

// The next control in the focus chain that takes the keyboard focus.
QWidget* next_focus(QWidget* from) {
    // The focus chain is a ring, so the walk ends when it is back at the start; the focus then
    // stays where it was.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w;
    }
    return from;
}

}  // namespace

CodeBinding bind_memory(xbase::MemoryRecord& record, std::string field) {
    return {
        [&record, field] {
            // The field is looked up at each read, and one the record does not hold reads as an
            // empty code.
            const xbase::Value* value = record.find(field);
            return value ? value->text() : std::string{};
        },
        [&record, field](const std::string& code) { record.set(field, xbase::Value::Text(code)); }};
}

CodeBinding bind_variable(std::string& variable) {
    return {[&variable] { return variable; },
            [&variable](const std::string& code) { variable = code; }};
}

void set_register_picker(RegisterPicker picker) {
    register_picker() = std::move(picker);
}

RefCall::RefCall(const QString& id, QWidget* parent) : QWidget(parent), nkl(id.toUpper()) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ref_name = new QLineEdit(this);
    ref_name->setObjectName(QStringLiteral("ref_name"));
    ref_comm = new QToolButton(this);
    ref_comm->setObjectName(QStringLiteral("ref_comm"));
    ref_comm->setText(QStringLiteral("R"));
    ref_comm->setToolTip(tr("Call Reference "));
    ref_comm->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(ref_name);
    layout->addWidget(ref_comm);
    ref_name->installEventFilter(this);
    // The call is virtual, so a derived screen's storclas also sees clicks on the button.
    connect(ref_comm, &QToolButton::clicked, this, [this] { storclas(QStringLiteral("CALL")); });
    // textEdited fires for the user's typing but not for setText, so showing a name through
    // set_box does not mark the editor as changed.
    connect(ref_name, &QLineEdit::textEdited, this, [this] {
        if (host) host->mark_changed();
        if (isinedform && host) host->refresh_save();
    });
    case_nkl();
}

// For an unknown id len_code keeps its former value (4 at first), which check_ref still needs as
// the width of a blank code.
void RefCall::case_nkl() {
    auto found = refs::ref_case_nkl(nkl.toStdString());
    known = found.has_value();
    if (!found) {
        lookup = refs::RefLookup{};
        util::interaction().wait_window(refs::unknown_lookup_message(nkl.toStdString()),
                                        util::WaitMode::kUntilKey);
        return;
    }
    lookup = *found;
    len_code = lookup.len_code;
}

std::string RefCall::check_ref(const std::string& value, const std::string& what) const {
    // Without a register the answer is blanks, which callers read as not found.
    if (!known) return std::string(static_cast<size_t>(what == "cd" ? len_code : 30), ' ');
    return refs::check_ref(lookup, value, what);
}

std::string RefCall::box_bytes() const {
    return stored(ref_name->text());
}

void RefCall::set_box(const std::string& bytes) {
    // The box holds the name without its field's padding: blanks after it would take a click's
    // cursor past them, and a name typed there would not be found.
    ref_name->setText(shown(util::trim_right(bytes)));
    // Names come padded to their field's width: a narrow box shows the name, not the blanks.
    ref_name->setCursorPosition(0);
}

void RefCall::initname() {
    const std::string code = var_code.get ? var_code.get() : std::string{};
    if (iscode_name) {
        set_box(code);
    } else if (!blank(code)) {
        set_box(check_ref(code, "par_nm"));
    } else {
        set_box(std::string(30, ' '));
    }
}

bool RefCall::storclas(const QString& what_do) {
    const util::CodePage& cp = util::tables_code_page();
    if (what_do == QLatin1String("CALL")) {
        // The host's flag is raised just while the picker runs; a return added before it is
        // lowered would leave it set.
        if (isinedform && host) host->set_call_ref(true);
        std::string start = box_bytes();
        if (isuppername) start = cp.upper(start);
        const QPoint corner = form_corner(this);
        const RegisterPicker& picker = register_picker();
        const auto answer =
            picker ? picker(nkl, corner.y() + 30, corner.x() + 50, start, doselect, window())
                   : std::nullopt;
        if (isinedform && host) host->set_call_ref(false);
        // A picker that did not open and one closed without a choice are treated alike: the code
        // and the box are emptied and the focus goes back to the box.
        const std::string picked = answer.value_or(std::string{});
        if (!picked.empty()) {
            queue_tabs(1);
            // Code and name come joined without a separator: with len_code 4, "0012MASTER" splits
            // into "0012" and "MASTER". The minimum keeps the cut inside a shorter answer, which
            // is then all code.
            const size_t cut = std::min(picked.size(), static_cast<size_t>(len_code));
            return store(picked.substr(0, cut), picked.substr(cut), true);
        }
        queue_back_to_box();
        return store({}, {}, true);
    }
    std::string text = box_bytes();
    if (!blank(text)) {
        // Typed into the blanks of an empty box, a name is followed by them: they are no part
        // of it.
        text = util::trim(text);
        if (isuppername) text = cp.upper(text);
        const std::string code = check_ref(text, "cd");
        if (!blank(code)) {
            // Found in another case ("master" for MASTER): the box shows the name as kept.
            const std::string kept = util::trim_right(check_ref(code, "par_nm"));
            return store(code, blank(kept) ? text : kept, true);
        }
        // Nothing found: the code becomes blanks, but the typed text stays in the box until
        // valid() clears it.
        return store(std::string(static_cast<size_t>(len_code), ' '), text, false);
    }
    // An empty box passes the check unless a choice is required.
    return store(std::string(static_cast<size_t>(len_code), ' '), text, !doselect);
}

bool RefCall::store(const std::string& new_code, const std::string& new_text, bool result) {
    const std::string old_code = var_code.get ? var_code.get() : std::string{};
    // Compared before the setter runs, since the getter would then return the new code. The bytes
    // must match exactly, so an empty code replacing four blanks counts as a change.
    const bool changed = new_code != old_code;
    if (var_code.set) var_code.set(new_code);
    set_box(new_text);
    if (isinedform) {
        if (changed && host) host->mark_changed();
        if (host) host->refresh_save();
    }
    return result;
}

void RefCall::valid() {
    if (!docheck) return;
    // Kept before the check because store() rewrites the box, and the message below quotes what
    // was typed.
    const QString typed = ref_name->text().trimmed();
    if (storclas(QStringLiteral("CHECK"))) {
        ref_name->setToolTip({});
        // After Down the focus is only on the button, so a passed check moves it one control
        // further; after a failed one it stays there. Enter normally arrives here as kTab, because
        // queue_tabs has changed lastkey and makes its own second step.
        if (lastkey == kEnter || lastkey == kDown) queue_tabs(1);
        return;
    }
    ref_name->clear();
    // An empty box fails only when a choice is required, and there is no name to report.
    if (typed.isEmpty()) return;
    // The box says why it was emptied.
    const auto config = refs::case_nkl(nkl.toUpper().toStdString(), {}, {});
    const QString where = config ? QString::fromStdString(config->caption) : tr("the register");
    ref_name->setToolTip(tr("\"%1\" is not in %2").arg(typed, where));
    if (ref_name->isVisible()) {
        QToolTip::showText(ref_name->mapToGlobal(QPoint(0, ref_name->height())),
                           ref_name->toolTip(), ref_name);
    }
}

void RefCall::queue_tabs(int steps) {
    // The zero timer fires once the current event is handled, so the move comes after store() has
    // finished. With this object as context it is dropped if the field is destroyed first.
    QTimer::singleShot(0, this, [this, steps] {
        for (int i = 0; i < steps; ++i) {
            // Read again at each step, since taking the focus can run handlers that move it
            // elsewhere.
            QWidget* focused = QApplication::focusWidget();
            if (!focused) focused = ref_comm;
            if (focused == ref_name) lastkey = kTab;
            next_focus(focused)->setFocus(Qt::TabFocusReason);
        }
    });
}

void RefCall::queue_back_to_box() {
    QTimer::singleShot(0, this, [this] { ref_name->setFocus(Qt::BacktabFocusReason); });
}

bool RefCall::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ref_name) {
        if (event->type() == QEvent::KeyPress) return box_key(static_cast<QKeyEvent*>(event));
        // Another window coming up or a context menu does not leave the box: a half-typed
        // name stays until the user moves on.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) valid();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool RefCall::box_key(QKeyEvent* event) {
    const int key = event->key();
    // Other keys are kept as their first character, 65 for "A", or as Qt's key code when they
    // produce no text.
    lastkey = key == Qt::Key_Return || key == Qt::Key_Enter ? kEnter
              : key == Qt::Key_Down                         ? kDown
              : key == Qt::Key_Tab                          ? kTab
              : event->text().isEmpty()                     ? key
                                        : static_cast<int>(event->text().at(0).unicode());
    // Tested before the switch, where F1 opens the help. Moving the focus to the button checks the
    // typed name first, so the picker starts from the box as that check left it.
    if (key == Qt::Key_F1 && (event->modifiers() & Qt::AltModifier)) {
        ref_comm->setFocus();
        storclas(QStringLiteral("CALL"));
        return true;
    }
    switch (key) {
        case Qt::Key_F1:
            emit help_requested();
            helpcall(1, help_page_for(this));
            return true;
        case Qt::Key_Escape:
            // Swallowed here, as a dialog around the field would otherwise close on Escape.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Two steps: from the box to its button, then to the control after it.
            queue_tabs(2);
            return true;
        case Qt::Key_Down:
            ref_comm->setFocus(Qt::TabFocusReason);
            return true;
        default:
            return false;
    }
}

}  // namespace app
