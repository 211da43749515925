// The options screen admin: folders, company, currencies, access passwords and the password level
// of each module. Its start mode ("STOR") opens it for correction at start; from the menu it asks
// for the password of the module ADMIN first (register.cpp). The start mode asks that password
// too, since wrong folders (a share not mounted) must not open the passwords and levels to
// anyone: refused, only the folders can be changed. It closes only by SAVE or CANCEL, and only
// when the folders are right afterwards.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <array>

#include "app/run_state.h"

namespace admin_screens {

class OptionsScreen : public QDialog {
    Q_OBJECT
  public:
    // kStartFoldersOnly: the start mode after the password of the module ADMIN was refused.
    enum class Mode { kStart, kMenu, kStartFoldersOnly };
    OptionsScreen(app::RunState& state, Mode mode, QWidget* parent = nullptr);

    QTabWidget* pages = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* cancel_button = nullptr;
    // PROGRAM
    QLineEdit* klas = nullptr;
    QLineEdit* soft = nullptr;
    QLineEdit* pict = nullptr;
    QLineEdit* back = nullptr;
    // COMPANY
    QLineEdit* rek = nullptr;
    QLineEdit* comp = nullptr;
    QLineEdit* city = nullptr;
    // GENERAL
    QLineEdit* cur = nullptr;
    QLineEdit* rub = nullptr;
    QCheckBox* tchkep = nullptr;
    QPushButton* printers_button = nullptr;
    // ACCESS
    std::array<QLineEdit*, 3> passwords{};  // A, F, E
    QTreeWidget* modules = nullptr;
    QLineEdit* module_name = nullptr;
    QButtonGroup* level_group = nullptr;

    // Rebuilds the modules list from the settings and selects the first row (page activation).
    void rebuild_modules();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Esc does not close the screen

  private:
    QWidget* make_program_page();
    QWidget* make_company_page();
    QWidget* make_general_page();
    QWidget* make_access_page();
    void load();
    void store();
    void finish(bool save);
    void show_module(QTreeWidgetItem* item);
    void choose_level(int level);
    void update_kep();
    void check_folders();

    app::RunState& state_;
    std::array<bool, 3> password_touched_{};
    std::array<bool, 3> password_masked_{};  // the field was filled with the mask
    bool closing_ = false;
    bool folders_only_ = false;
};

}  // namespace admin_screens
