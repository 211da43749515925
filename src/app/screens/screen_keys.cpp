/*
 * Lets the active MDI window answer Alt+letter before the menu bar does. An event filter on the
 * whole application picks out the shortcut events concerned and passes the letter to
 * press_access_key, which tries buttons, then buddied labels, then page tabs. When nothing
 * matches, the filter returns false and the event takes its usual way to the menu.
 */
#include "app/screens/screen_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTabBar>

namespace app {
namespace {

// The access key of a caption ("&ADD" -> 'A'; "&&" is no key), or a null character.
QChar access_key(const QString& text) {
    // Stops one short of the end, so a trailing "&" marks no key. "A&&B &C" skips the pair and
    // gives 'C'.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// Hidden controls, such as those on a page not shown, must not take the key.
bool usable(const QWidget* w) {
    return w->isVisible() && w->isEnabled();
}

}  // namespace

bool press_access_key(QWidget& screen, QChar key) {
    for (QAbstractButton* b : screen.findChildren<QAbstractButton*>()) {
        if (!usable(b) || access_key(b->text()) != key) continue;
        // click() alone would leave the focus in the field being edited, so the focus is moved
        // first.
        b->setFocus(Qt::ShortcutFocusReason);
        b->click();
        return true;
    }
    for (QLabel* l : screen.findChildren<QLabel*>()) {
        if (!l->buddy() || !usable(l) || !usable(l->buddy()) || access_key(l->text()) != key)
            continue;
        l->buddy()->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    for (QTabBar* bar : screen.findChildren<QTabBar*>()) {
        if (!usable(bar)) continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->isTabEnabled(i) && access_key(bar->tabText(i)) == key) {
                bar->setCurrentIndex(i);
                return true;
            }
        }
    }
    return false;
}

ScreenKeys::ScreenKeys(QMdiArea& area) : QObject(&area), area_(area) {
    // On the application object the filter sees an event before its receiver does; as a child of
    // the area it goes away with it.
    qApp->installEventFilter(this);
}

bool ScreenKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut) return false;
    auto* shortcut = static_cast<QShortcutEvent*>(event);
    // Only a key the menu bar wants, or one two controls share, is decided here.
    if (!qobject_cast<QMenuBar*>(watched) && !shortcut->isAmbiguous()) return false;
    const QKeySequence& sequence = shortcut->key();
    if (sequence.count() != 1) return false;
    const QKeyCombination combination = sequence[0];
    // Exactly Alt: with Shift or Ctrl held as well, the key is left alone.
    if (combination.keyboardModifiers() != Qt::AltModifier) return false;
    const int code = combination.key();
    if (code < Qt::Key_A || code > Qt::Key_Z) return false;
    QWidget* focus = QApplication::focusWidget();
    QMdiSubWindow* frame = area_.activeSubWindow();
    // The focus must lie inside the active MDI window, so a key pressed in a separate dialog or
    // the toolbar is not taken.
    if (!focus || !frame || !frame->isAncestorOf(focus) || !frame->widget()) return false;
    // Qt's letter codes are consecutive: Key_C is 2 after Key_A, which gives 'C'.
    return press_access_key(*frame->widget(), QChar(u'A' + (code - Qt::Key_A)));
}

}  // namespace app
