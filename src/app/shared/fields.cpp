/*
 * Gives the screens their shared controls and the helpers that dress them. Marks and the read-only
 * look work through the box's palette, and a mark is also kept as a dynamic property, from which
 * mark_pages() works out the state of each tab. Txt and Edt react to their own Qt events: losing
 * the focus runs Txt's valid(), and a read-only change recolours either box. The language buttons
 * turn group ids into records::Language in one place, for reading and for callbacks alike.
 */
#include "app/shared/fields.h"
#include "app/shared/grid_export.h"

#include <QButtonGroup>
#include <QToolButton>

#include <QHeaderView>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <QColor>
#include <QPalette>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace app {

namespace {
const char* const kMarked = "tessavo_marked";
const QColor kMarkColour(0xb0, 0x00, 0x20);
}  // namespace

void mark_box(QWidget* box, const QString& why) {
    box->setProperty(kMarked, !why.isEmpty());
    if (why.isEmpty()) {
        box->setPalette(QPalette());  // back to the inherited colours
        box->setToolTip({});
        return;
    }
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, kMarkColour);
    palette.setColor(QPalette::Base, QColor(0xff, 0xec, 0xec));  // seen in an empty box too
    box->setPalette(palette);
    box->setToolTip(why);
}

void mark_pages(QTabWidget* pages) {
    for (int i = 0; i < pages->count(); ++i) {
        QStringList why;
        // The search is recursive, so a box inside a nested group or frame counts for its page.
        for (const QLineEdit* box : pages->widget(i)->findChildren<QLineEdit*>()) {
            if (box->property(kMarked).toBool()) why << box->toolTip();
        }
        const bool marked = !why.isEmpty();
        pages->setTabIcon(
            i, marked ? pages->style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
        pages->setTabToolTip(i, why.join(u'\n'));
        pages->tabBar()->setTabTextColor(i, marked ? kMarkColour : QColor());
    }
}

void detach_controls(QObject* screen) {
    for (QObject* control : screen->findChildren<QObject*>()) {
        // The null signal and slot act as wildcards: everything from the control to the screen is
        // cut, while connections between controls stay.
        QObject::disconnect(control, nullptr, screen, nullptr);
    }
}

void make_row_list(QTableView* view) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // Tab leaves the list for the next control; the arrows move in it.
    view->setTabKeyNavigation(false);
    add_csv_export(view);
}

QToolButton* language_button(QWidget* parent, records::Language language) {
    const bool russian = language == records::Language::kRussian;
    auto* button = new QToolButton(parent);
    button->setText(russian ? QStringLiteral("RU") : QStringLiteral("EN"));
    button->setToolTip(russian ? QStringLiteral("Русский") : QStringLiteral("English"));
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

namespace {
constexpr int kEnglishId = 1;
constexpr int kRussianId = 2;

// Every id but 2 reads as English, including the -1 that checkedId() returns when no button is
// checked.
records::Language language_of_id(int id) {
    return id == kRussianId ? records::Language::kRussian : records::Language::kEnglish;
}
}  // namespace

LanguageButtons language_buttons(QWidget* parent) {
    LanguageButtons b;
    b.english = language_button(parent, records::Language::kEnglish);
    b.russian = language_button(parent, records::Language::kRussian);
    b.english->setObjectName(QStringLiteral("english"));
    b.russian->setObjectName(QStringLiteral("russian"));
    // A button group is exclusive by default, so checking one button, here or in show(), unchecks
    // the other.
    b.group = new QButtonGroup(parent);
    b.group->addButton(b.english, kEnglishId);
    b.group->addButton(b.russian, kRussianId);
    b.english->setChecked(true);
    return b;
}

records::Language LanguageButtons::chosen() const {
    return language_of_id(group->checkedId());
}

void LanguageButtons::show(records::Language language) const {
    (language == records::Language::kRussian ? russian : english)->setChecked(true);
}

void on_language_chosen(const LanguageButtons& buttons, QObject* receiver,
                        std::function<void(records::Language)> chosen) {
    // idClicked comes from clicks only; show() checks a button from code and does not call
    // `chosen`.
    QObject::connect(buttons.group, &QButtonGroup::idClicked, receiver,
                     [chosen = std::move(chosen)](int id) { chosen(language_of_id(id)); });
}

Txt::Txt(QWidget* parent) : QLineEdit(parent) {
    // textEdited is not sent for setText(), so values set by the program leave waschanged alone.
    connect(this, &QLineEdit::textEdited, this, [this] { waschanged = true; });
}

bool Txt::valid() {
    emit validated();
    return true;
}

void Txt::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    valid();
}

void Txt::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange) show_read_only_look(this, isReadOnly());
}

void show_read_only_look(QWidget* box, bool read_only) {
    QPalette palette = box->palette();
    // The colour comes from the application's palette, since the box's own Base may already be the
    // window's colour from an earlier call; that makes the switch back to editable possible.
    const QPalette standard = QApplication::palette(box);
    palette.setColor(QPalette::Base, standard.color(read_only ? QPalette::Window : QPalette::Base));
    box->setPalette(palette);
}

void make_read_only(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    // A plain QLineEdit has no changeEvent() override to take the look, so it is set here; for a
    // Txt this repeats the same colour.
    show_read_only_look(box, true);
}

Edt::Edt(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setCursorWidth(0);  // until it has the focus
}

// Alt with a letter is a button's key (Alt+S for SAVE): the box neither claims it nor types it.
bool Edt::event(QEvent* event) {
    // Qt sends ShortcutOverride before KeyPress to ask whether the box wants the key; both must be
    // turned down for the shortcut to fire.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt together with Ctrl goes on to the editor, because AltGr arrives as that pair on
        // Windows and types characters.
        if ((key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier)) {
            event->ignore();
            return false;
        }
    }
    return QPlainTextEdit::event(event);
}

// Only the box that has the focus shows a text cursor.
void Edt::focusInEvent(QFocusEvent* event) {
    setCursorWidth(1);
    QPlainTextEdit::focusInEvent(event);
}

void Edt::focusOutEvent(QFocusEvent* event) {
    setCursorWidth(0);
    QPlainTextEdit::focusOutEvent(event);
}

void Edt::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange) show_read_only_look(this, isReadOnly());
}

DoubleLabel::DoubleLabel(QWidget* parent) : QWidget(parent) {
    // Created first so that LabOrig, the later sibling, is painted over it.
    LabShade = new QLabel(this);
    LabShade->setObjectName(QStringLiteral("LabShade"));
    LabShade->setForegroundRole(QPalette::Mid);
    LabOrig = new QLabel(this);
    LabOrig->setObjectName(QStringLiteral("LabOrig"));
    init();
}

void DoubleLabel::init() {
    LabShade->move(1, 1);
    LabOrig->move(0, 0);
}

void DoubleLabel::setCaption(const QString& caption) {
    LabOrig->setText(caption);
    LabShade->setText(caption);
    LabOrig->adjustSize();
    LabShade->adjustSize();
    updateGeometry();
}

void DoubleLabel::setIsBaseCur(bool base) {
    isbasecur_ = base;
    for (QLabel* label : {LabOrig, LabShade}) {
        QFont font = label->font();
        font.setBold(base);
        label->setFont(font);
        label->adjustSize();
    }
    updateGeometry();
}

QSize DoubleLabel::sizeHint() const {
    // One pixel more each way for the shadow's offset: a 40x16 caption asks for 41x17, and
    // resizeEvent() gives both labels 40x16, so the shadow placed at (1, 1) ends exactly at the
    // edge.
    return LabOrig->sizeHint() + QSize(1, 1);
}

void DoubleLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LabOrig->resize(size() - QSize(1, 1));
    LabShade->resize(size() - QSize(1, 1));
}

EdGridColop::EdGridColop(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* EdGridColop::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // With no editor returned the view opens none; ReadOnly is read at each attempt, so it can be
    // switched while the grid is in use.
    if (ReadOnly) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

}  // namespace app
