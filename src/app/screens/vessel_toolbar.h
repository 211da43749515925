// The toolbar of the main window with the choice of the current vessel: men_ves1 holds the
// vessel lookup field ref_calltyp, whose button ref_comm opens the choice.
#pragma once

#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace app {

class Velmo;

// The vessel lookup field: the current vessel's name and the button that opens the choice. Until
// the register layer gives it its lookup field (adopt), the name is shown read-only and the button
// runs the application object's choose_vessel.
class VesselLookup : public QWidget {
    Q_OBJECT
  public:
    explicit VesselLookup(QWidget* parent = nullptr);
    // Puts `field` in place of the plain box and button; `box` and `button` are its own.
    void adopt(QWidget* field, QLineEdit* box, QToolButton* button);
    QLineEdit* name = nullptr;
    QToolButton* ref_comm = nullptr;
};

class VesselChoice : public QWidget {
    Q_OBJECT
  public:
    explicit VesselChoice(QWidget* parent = nullptr);
    VesselLookup* ref_calltyp = nullptr;
};

class VesselToolBar : public QToolBar {
    Q_OBJECT
  public:
    VesselToolBar(Velmo& velmo, QWidget* parent = nullptr);
    ~VesselToolBar() override;
    VesselChoice* men_ves1 = nullptr;

  private:
    void show_vessel();
    Velmo& velmo_;
};

}  // namespace app
