// Shared controls of the screens: the text field txt, the memo field edt, the caption with a
// shadow double_label and the grid column cell ed_grid_colop.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

#include "records/language.h"

class QButtonGroup;
class QTabWidget;
class QToolButton;
class QTableView;

namespace app {

// A one-line text field. waschanged turns true when the user changes the value (screens test and
// clear it in their validation); in_edit_form is true inside an edit form. Screens that override
// valid() call Txt::valid() too.
class Txt : public QLineEdit {
    Q_OBJECT
  public:
    explicit Txt(QWidget* parent = nullptr);
    bool waschanged = false;
    bool in_edit_form = false;
    // The field's own validation on leaving it: tells the edit form to re-check its OK button.
    virtual bool valid();

  signals:
    void validated();

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// Read-only boxes look read-only: the window's colour behind the text instead of the colour of a
// box one types into. Txt and Edt take the look themselves when set read-only.
void show_read_only_look(QWidget* box, bool read_only);
// Makes `box` a box that shows a value and takes none: read-only, with that look, skipped by Tab
// (a total, a computed amount, a currency).
void make_read_only(QLineEdit* box);

// Marks a box whose text cannot be taken (red text, `why` as its tool tip), or clears the mark
// when `why` is empty. The screens keep their OK or SAVE disabled while a box is marked.
void mark_box(QWidget* box, const QString& why);
// Marks each page of `pages` that holds a marked box (a warning icon, the text in the mark's
// colour, the boxes' reasons as its tool tip), and clears the mark of the others.
void mark_pages(QTabWidget* pages);

// Called first in a screen's destructor: the signals of its controls no longer reach it (a
// focused box that loses the focus as the screen hides would call into a screen half gone).
void detach_controls(QObject* screen);

// Makes `view` a list of whole rows: one row chosen at a time, nothing edited in place, no row
// numbers, Tab leaving it, and "Export to CSV…" on its context menu and under Ctrl+Shift+E
// (grid_export.h).
void make_row_list(QTableView* view);

// The language buttons of every screen that shows names in English or Russian: "EN" and "RU",
// checkable tool buttons with the language's name as their tool tip. Every screen uses these
// (never buttons of its own captions).
QToolButton* language_button(QWidget* parent, records::Language language);
// Both, one checked at a time (English first), named "english" and "russian", in a group whose
// ids are 1 English, 2 Russian. The screens read and set them as records::Language.
struct LanguageButtons {
    QToolButton* english = nullptr;
    QToolButton* russian = nullptr;
    QButtonGroup* group = nullptr;

    records::Language chosen() const;             // the language checked
    void show(records::Language language) const;  // checks its button
};
LanguageButtons language_buttons(QWidget* parent);
// Calls `chosen` with the language the user picks, while `receiver` lives.
void on_language_chosen(const LanguageButtons& buttons, QObject* receiver,
                        std::function<void(records::Language)> chosen);

// A multi-line text field for memo texts. Memo texts break their lines with CR LF; the box
// shows them as lines and gives them back with CR LF again.
class Edt : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit Edt(QWidget* parent = nullptr);
    QString value() const { return toPlainText().replace(u'\n', QStringLiteral("\r\n")); }
    void setValue(const QString& text) { setPlainText(text); }

  protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A caption with a shadow: LabOrig over LabShade, both set by the screens (often to a currency
// code). isbasecur marks the base currency's caption, which is shown in bold.
class DoubleLabel : public QWidget {
    Q_OBJECT
  public:
    explicit DoubleLabel(QWidget* parent = nullptr);
    QLabel* LabOrig = nullptr;
    QLabel* LabShade = nullptr;
    void setCaption(const QString& caption);
    void setIsBaseCur(bool base);
    bool isbasecur() const { return isbasecur_; }
    virtual void init();
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool isbasecur_ = false;
};

// The text cell of a grid column; ReadOnly stops editing in it.
class EdGridColop : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit EdGridColop(QObject* parent = nullptr);
    bool ReadOnly = false;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

}  // namespace app
