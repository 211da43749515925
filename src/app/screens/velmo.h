// The application object oVelmo: the start of the run, the screens of the menu (each open at most
// once, reachable by name as oForm + name), the current vessel and its charter period, the guard
// that keeps the main window from closing under a modal screen, and the orderly end.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <string>

#include "app/run_state.h"
#include "app/screens/main_window.h"

class QWidget;

namespace app {

class VesselLookup;
class VesselToolBar;

class Velmo : public QObject {
    Q_OBJECT
  public:
    // Makes the screen `name`; `param` is what the caller handed to DoSinglForm. A QDialog is run
    // modally and deleted when it closes; any other widget becomes a window of the MDI area.
    // nullptr: the screen refused to open (a password refused).
    using ScreenFactory = std::function<QWidget*(Velmo& velmo, const QVariant& param)>;

    explicit Velmo(RunState& state);
    ~Velmo() override;

    // The screens the program knows, by name (ignoring case). A name without a factory opens the
    // "Under Construction" notice.
    static void register_screen(const QString& name, ScreenFactory factory);
    static void unregister_screen(const QString& name);
    static bool has_screen(const QString& name);

    // The start: settings (the options screen's start mode), init_public, the printers' start, the
    // main window with its menu and toolbar. False when the run ended during the start.
    bool start();
    // start() and then the event loop; returns when the object is released. The exit code.
    int do_();

    // Opens the screen `name` or, when it is open, brings it to the front. The open screen (for a
    // modal one: nullptr once it has closed).
    QWidget* DoSinglForm(const QString& name, bool flag = false, const QVariant& param = {});
    // Keeps `widget` as the open screen `name` (screens opened directly, such as the backup
    // screen), so that it is reachable as oForm + name and closed at the end.
    void add_form(const QString& name, QWidget* widget);
    // The open screen `name` (oFormCrew is form("Crew")), or nullptr.
    QWidget* form(const QString& name) const;
    QStringList open_forms() const;
    // Closes each screen of `names` that is open.
    void releasemasfrm(QStringList& names);
    // Ends the event loop; true when the object may be released.
    bool cleanup();
    bool released() const { return released_; }

    // false: the main window cannot be closed (a modal screen is up); true: it can again.
    void prev_close(bool enable);
    bool main_closable() const { return closable_; }

    MainWindow* main_window() const { return main_window_; }
    RunState& state() { return state_; }

    // The current vessel and its latest charter period. Names are text; the owner's and the
    // period's record codes are their bytes.
    QString mVessel;
    QString mvessel_r;
    std::string mOwn;
    std::string mKod_f;
    QString mWageCur;
    bool WasLastFixt = false;
    VesselToolBar* oToolBar = nullptr;

    // Chooses the vessel (the toolbar's button); installed by the register viewer. Without one
    // the button shows the "Under Construction" notice.
    std::function<void(Velmo&)> choose_vessel;
    // Gives the toolbar's vessel field its lookup field on the vessel register, when the
    // toolbar is made; installed by the register viewer.
    std::function<void(VesselLookup&)> make_vessel_field;
    // Sets the current vessel and tells the open vessel screens.
    void set_vessel(const QString& name, const QString& name_r, const std::string& owner,
                    const std::string& kod_f, const QString& wage_cur);
    // Sets the current vessel's charter period (Wages Of Crew chose another) and tells the open
    // screens that price with it.
    void set_charter_period(const std::string& kod_f, const QString& wage_cur, bool was_last);
    // The year the Payments screen shows; 0 while it is not open.
    int payments_year() const { return payments_year_; }
    void set_payments_year(int year);

  signals:
    void vessel_changed();
    // The current vessel's charter period or its wage currency changed.
    void charter_period_changed();
    // The Payments screen shows another year (the Salary Lists screen follows it).
    void payments_year_changed(int year);
    // A screen wrote to the payments ledger (an accepted or deleted list): the Payments screen
    // reads its rows again.
    void payments_changed();
    // The Vessel's Crew screen's current seaman changed (his record code): the Service History
    // screen shows him.
    void crew_seaman_chosen(const QByteArray& kod_man);

  private:
    QWidget* open_screen(const QString& key, const QString& name, const QVariant& param);

    RunState& state_;
    QPointer<MainWindow> main_window_;
    QMap<QString, QPointer<QWidget>> forms_;  // by lower-case name
    bool closable_ = true;
    bool released_ = false;
    int payments_year_ = 0;
};

// The application object of the run, or nullptr while none exists.
Velmo* oVelmo();

// A modal screen's use of prev_close: closes the main window's door while the screen is up,
// unless an outer modal screen already did.
class ModalScope {
  public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

  private:
    bool outermost_ = false;
};

// The handler of a request to close the main window: asks "Do You Want To Quit ?"; Yes ends.
void OnShutdown();
// The orderly end: closes the open screens, removes the shutdown handler, releases oVelmo.
void VLMO_EXIT();

}  // namespace app
