// The References List ref_list: the ten registers maintained outside lookup fields, each opened
// in the register viewer in show-only mode, and the password level of each register (stored in
// REFLIST, read by the viewer when it opens) set in password mode.
#pragma once

#include <QWidget>
#include <array>
#include <string>

class QPushButton;
class QRadioButton;
class QTableWidget;

namespace refs {

class RefList : public QWidget {
    Q_OBJECT
  public:
    explicit RefList(QWidget* parent = nullptr);

    struct Row {
        const char* caption;
        const char* id;
    };
    static const std::array<Row, 10>& rows();
    // The letter of a level: its character in "FA E"; a blank for others.
    static QChar level_letter(int level);

    // Opens the selected register in the viewer; nothing without a selection.
    void view_selected();
    // Switches password mode (the PASSWORD button).
    void set_password_mode(bool on);
    // Sets the selected register's level (1 to 4), as the option buttons do.
    void choose_level(int level);
    int level_of(int row) const { return levels_[static_cast<size_t>(row)]; }

    QTableWidget* list() const { return list_; }
    QPushButton* view_button() const { return view_; }
    QPushButton* close_button() const { return close_; }
    QPushButton* password_button() const { return password_; }
    QRadioButton* level_button(int level) const { return options_[static_cast<size_t>(level - 1)]; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void load_levels();
    void show_levels();
    void sync_options();

    QTableWidget* list_ = nullptr;
    QPushButton* view_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* password_ = nullptr;
    std::array<QRadioButton*, 4> options_{};
    std::array<int, 10> levels_{};
    bool password_mode_ = false;
};

}  // namespace refs
