#include "app/screens/velmo.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>

#include "app/output_settings.h"
#include "app/screens/main_window.h"
#include "app/screens/menu.h"
#include "app/screens/program_end.h"
#include "app/screens/report_folder.h"
#include "app/settings.h"
#include "util/interaction.h"

namespace app {
namespace {

Velmo* current = nullptr;

QMap<QString, Velmo::ScreenFactory>& factories() {
    // Built on the first call, so screens can be registered before any Velmo exists, even during
    // static initialisation.
    static QMap<QString, Velmo::ScreenFactory> map;
    return map;
}

// The MDI window that holds `widget`, if it is one.
QMdiSubWindow* sub_window_of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    }
    return nullptr;
}

}  // namespace

Velmo* oVelmo() {
    return current;
}

Velmo::Velmo(RunState& state) : state_(state) {
    current = this;
    set_report_settings_listener([this] { sync_report_settings(state_); });
}

Velmo::~Velmo() {
    for (const QPointer<QWidget>& form : forms_) delete form.data();
    delete main_window_.data();
    // Another Velmo may have become the current one since; its pointer is left alone.
    if (current == this) current = nullptr;
}

void Velmo::register_screen(const QString& name, ScreenFactory factory) {
    factories()[name.toLower()] = std::move(factory);
}

void Velmo::unregister_screen(const QString& name) {
    factories().remove(name.toLower());
}

bool Velmo::has_screen(const QString& name) {
    return factories().contains(name.toLower());
}

bool Velmo::start() {
    bool ended = false;
    try {
        if (read_settings_at_start(state_) == SettingsStart::kNeedsOptions) {
            if (has_screen(QStringLiteral("admin"))) {
                open_screen(QStringLiteral("admin"), QStringLiteral("admin"),
                            QStringLiteral("STOR"));
            }
        }
        // The options screen may have requested the end without an exception reaching this point,
        // so this is checked before a main window is made.
        if (end_requested()) return false;
        printers_at_start(state_);
        main_window_ = new MainWindow(*this);
        main_window_->show();
    } catch (const util::ProgramEnd& end) {
        request_end(end.exit_code);
        ended = true;
    }
    return !ended && !end_requested();
}

int Velmo::do_() {
    if (!start()) return end_exit_code();
    // cleanup() may already have run during start(), before the main loop existed to be left.
    // Entering the loop now would wait for an end that has already happened.
    if (released_) return 0;
    const int code = QApplication::exec();
    return end_requested() ? end_exit_code() : code;
}

QWidget* Velmo::open_screen(const QString& key, const QString& name, const QVariant& param) {
    // The key must have a factory: an unknown one yields an empty function, and calling that
    // throws. Callers ask has_screen() first.
    QWidget* widget = factories().value(key)(*this, param);
    if (!widget) return nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        // The dialog may be deleted while its own loop runs; the guard is then null and the delete
        // below does nothing.
        QPointer<QDialog> guard(dialog);
        forms_[key] = dialog;
        {
            ModalScope scope;
            dialog->exec();
        }
        forms_.remove(key);
        delete guard.data();
        return nullptr;
    }
    QMdiSubWindow* sub = main_window_->mdi_area()->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A screen that closes itself (its CLOSE button, Esc) takes its frame with it, so the menu
    // opens it anew instead of showing an empty frame.
    widget->setAttribute(Qt::WA_DeleteOnClose);
    // The close is queued, so it runs from the event loop after the widget's destructor has
    // finished. If the frame goes first, Qt drops the connection.
    connect(widget, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    sub->setObjectName(QStringLiteral("oForm") + name);
    forms_[key] = widget;
    sub->show();
    main_window_->mdi_area()->setActiveSubWindow(sub);
    return widget;
}

QWidget* Velmo::DoSinglForm(const QString& name, bool /*flag*/, const QVariant& param) {
    // The key is lower-case while the object name keeps the caller's spelling: "Crew" is stored as
    // "crew" and its frame is named "oFormCrew".
    const QString key = name.toLower();
    if (QWidget* open = form(key)) {
        if (QMdiSubWindow* sub = sub_window_of(open)) {
            main_window_->mdi_area()->setActiveSubWindow(sub);
            sub->showNormal();
        }
        open->raise();
        open->activateWindow();
        return open;
    }
    if (!has_screen(key)) {
        NotYet();
        return nullptr;
    }
    return open_screen(key, name, param);
}

void Velmo::add_form(const QString& name, QWidget* widget) {
    forms_[name.toLower()] = widget;
}

QWidget* Velmo::form(const QString& name) const {
    return forms_.value(name.toLower()).data();
}

QStringList Velmo::open_forms() const {
    QStringList names;
    for (auto it = forms_.begin(); it != forms_.end(); ++it) {
        // A closed screen can leave its key behind with a null pointer; such entries are passed
        // over.
        if (it.value()) names << it.key();
    }
    return names;
}

void Velmo::releasemasfrm(QStringList& names) {
    for (const QString& name : names) {
        QWidget* open = form(name);
        if (!open) continue;
        if (QMdiSubWindow* sub = sub_window_of(open)) {
            sub->close();
        } else {
            open->close();
        }
        // close() alone may be refused, or may leave the deletion to the event loop. The explicit
        // delete makes sure the widget is gone before the next step of the shutdown.
        delete open;
        forms_.remove(name.toLower());
    }
}

bool Velmo::cleanup() {
    for (const QPointer<QWidget>& form : forms_) {
        // Dialogs are left out because one opened by open_screen() is still inside its exec();
        // open_screen() deletes it once that returns.
        if (form && !qobject_cast<QDialog*>(form.data())) delete form.data();
    }
    released_ = true;
    if (main_window_) main_window_->hide();
    // Outside a running loop exit() would make the next loop return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
    return true;
}

void Velmo::prev_close(bool enable) {
    closable_ = enable;
}

void Velmo::set_vessel(const QString& name, const QString& name_r, const std::string& owner,
                       const std::string& kod_f, const QString& wage_cur) {
    mVessel = name;
    mvessel_r = name_r;
    mOwn = owner;
    mKod_f = kod_f;
    mWageCur = wage_cur;
    // Sent after all five fields are set, so a slot never sees the new name with the old owner.
    emit vessel_changed();
}

void Velmo::set_charter_period(const std::string& kod_f, const QString& wage_cur, bool was_last) {
    const bool changed = kod_f != mKod_f || wage_cur != mWageCur || was_last != WasLastFixt;
    mKod_f = kod_f;
    mWageCur = wage_cur;
    WasLastFixt = was_last;
    if (changed) emit charter_period_changed();
}

void Velmo::set_payments_year(int year) {
    if (year == payments_year_) return;
    payments_year_ = year;
    if (year != 0) emit payments_year_changed(year);
}

ModalScope::ModalScope() {
    // Only the scope that finds the door open takes charge of it. A dialog opened from another
    // dialog finds it shut, leaves outermost_ false and does not reopen it while the outer one is
    // still up.
    if (Velmo* velmo = oVelmo(); velmo && velmo->main_closable()) {
        velmo->prev_close(false);
        outermost_ = true;
    }
}

ModalScope::~ModalScope() {
    // The object is looked up again, since it may have gone while the modal screen was open.
    if (Velmo* velmo = oVelmo(); velmo && outermost_) velmo->prev_close(true);
}

void OnShutdown() {
    if (util::interaction().ask_yes_no("Do You Want To Quit ?")) VLMO_EXIT();
}

void VLMO_EXIT() {
    QStringList names = {QStringLiteral("Analys"), QStringLiteral("Bigscrew"),
                         QStringLiteral("Crew"),   QStringLiteral("History"),
                         QStringLiteral("Pays"),   QStringLiteral("Screw"),
                         QStringLiteral("Tabs")};
    Velmo* velmo = oVelmo();
    if (velmo) velmo->releasemasfrm(names);
    (velmo ? velmo->state() : run_state()).shutdown_handler = false;
    if (velmo) velmo->cleanup();
}

}  // namespace app
