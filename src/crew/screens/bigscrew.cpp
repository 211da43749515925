/*
 * Shows the crew screen's rows in a modal dialog whose view, order and date are held by a
 * crew::Overview. A click or a typed date becomes a call on that object; a failed status is
 * reported, and the header, the grid or both are then drawn again. The grid copies no rows: redraw
 * takes the record order into order_, and the row source of each view reads a record when a cell
 * is asked for. Because the crew list is shared with the crew screen, narrowing and a change of
 * language redraw that screen too, and the list is given back once on closing.
 */
#include "crew/screens/bigscrew.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <chrono>

#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/text.h"
#include "crew/crew_documents.h"
#include "crew/overview_print.h"
#include "crew/screens/screw.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/print_job_report.h"
#include "platform/report/report_settings.h"
#include "util/dates.h"
#include "util/interaction.h"

namespace crew_screens {
namespace {

xbase::Date today() {
    return util::today();
}

// A failure of the crew list's table is the clerk's news.
void reported(const xbase::Status& status) {
    // Callers carry on after the message and redraw whatever state the failed call left.
    if (!status.ok())
        util::interaction().ask(status.message(), util::Buttons::kOk, util::Icon::kStop);
}

}  // namespace

// OverviewPrint

OverviewPrint::OverviewPrint(Bigscrew& overview, QWidget* parent)
    : report::PrintCom(parent), overview_(overview) {}

// Builds the report afresh at each print or preview, so it follows the view, order and date of
// that moment. The language and code page come from the crew screen's list; with another parent,
// or a screen without a list, English and the tables' general code page stand in.
void OverviewPrint::do_rep(const QString& what_do) {
    crew::Overview& o = overview_.overview();
    records::Language chrl = records::Language::kEnglish;
    const util::CodePage* page = &util::tables_code_page();
    if (auto* screw = qobject_cast<Screw*>(overview_.parentWidget()); screw && screw->list()) {
        chrl = screw->list()->chrl();
        page = screw->list()->context().code_page;
    }
    report::PrintJob job;
    if (o.view() == crew::OverviewView::kWage) {
        filrep = QStringLiteral("WAGELIST");
        job = crew::wagelist_print(o.wagelist_report(), chrl, overview_.date(), *page);
    } else {
        filrep = QStringLiteral("CREWLIST");
        job = crew::crewlist_print(o.crewlist_report(), chrl, overview_.date(), *page);
    }
    output_.set_modal_preview(modal);
    output_.show(job, what_do, this, [this](int pages) { return page_range(pages); });
}

// OverviewRows

int OverviewRows::count() const {
    return int(order_.size());
}

// The row must lie within order_, which is indexed unchecked. The record last read serves the
// other cells of its row, so painting a row across reads it once; a record that could not be read
// is tried again for each cell and shows blank.
QString OverviewRows::cell(int row, int column) const {
    if (row != cached_ || !row_) {
        const std::optional<crew::CrewRow> r = list_.row_at(order_[size_t(row)]);
        row_ = r ? std::optional(crew::overview_row(*r, view_)) : std::nullopt;
        cached_ = row;
    }
    if (!row_) return {};
    // Columns 1 to 6 of the grid are cells 0 to 5 of the row, as the code takes column 0. It goes
    // out as hex, so its bytes survive as plain text whatever they are.
    if (column == 0) return QString::fromLatin1(app::code(row_->kod_scr).toHex());
    return app::shown(row_->cells[size_t(column - 1)]);
}

// Bigscrew

Bigscrew::Bigscrew(Screw& screw, QWidget* parent) : QDialog(parent), screw_(screw) {
    setObjectName(QStringLiteral("BIG_FIXT"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The screen must have a list by now, as it is dereferenced here. The overview has to exist
    // before show_header and redraw below, which ask it for its state.
    overview_ = std::make_unique<crew::Overview>(*screw.list());
    setWindowTitle(app::shown(overview_->caption()));

    QLayout* top = build_top();
    build_grid();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(4);
    layout->addWidget(grid1, 1);

    // Each call places its second widget right after its first, so the pairs must be given in the
    // order of the chain.
    setTabOrder(wage_view, date_box);
    setTabOrder(date_box, english);
    setTabOrder(english, grid1);
    setTabOrder(grid1, print_com->ComPrint);
    setTabOrder(print_com->ComPrint, print_com->ComPreview);
    setTabOrder(print_com->ComPreview, word_button);
    setTabOrder(word_button, close_button);

    // Wide, over the crew screen's grid.
    const int digit = grid1->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    resize(digit * 150, std::max(screw.grid1->height() + 120, grid1->fontMetrics().height() * 28));
    move(screw.grid1->mapToGlobal(QPoint(0, 0)) - QPoint(0, 60));
    // show_header goes first because it may put another model into the grid; redraw then fills
    // order_, empty until now, and picks the first row.
    show_header();
    redraw();
}

QLayout* Bigscrew::build_top() {
    opView = new QButtonGroup(this);
    wage_view = new QRadioButton(tr("&Wage LIST"), this);
    crew_view = new QRadioButton(tr("&Crew LIST"), this);
    wage_view->setObjectName(QStringLiteral("wage_view"));
    crew_view->setObjectName(QStringLiteral("crew_view"));
    // The button ids are the enum's values, which switch_view casts straight back.
    opView->addButton(wage_view, int(crew::OverviewView::kWage));
    opView->addButton(crew_view, int(crew::OverviewView::kCrew));
    wage_view->setChecked(true);
    // idClicked answers clicks alone, so the setChecked above does not call switch_view.
    connect(opView, &QButtonGroup::idClicked, this, &Bigscrew::switch_view);

    date_box = new QLineEdit(this);
    date_box->setObjectName(QStringLiteral("date_box"));
    date_box->setInputMask(QStringLiteral("99.99.9999;_"));
    date_box->setFixedWidth(date_box->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 12 + 10);
    date_box->installEventFilter(this);
    // Taken after the mask is set: an empty masked box reads "..", not "", and the comparison
    // below must start from that text.
    date_text_ = date_box->text();
    connect(date_box, &QLineEdit::editingFinished, this, [this] {
        // Enter and then leaving the box both finish the editing; the second time the text is
        // unchanged and the list is not rebuilt again.
        if (date_box->text() != date_text_) narrow();
    });
    auto* date_label = new QLabel(tr("On board &on"), this);
    date_label->setBuddy(date_box);

    languages_ = app::language_buttons(this);
    english = languages_.english;
    russian = languages_.russian;
    languages_.show(screw_.list()->chrl());
    app::on_language_chosen(languages_, this,
                            [this](records::Language chrl) { choose_language(chrl); });

    print_com = new OverviewPrint(*this, this);
    print_com->setObjectName(QStringLiteral("print_com"));
    // Enter in the date box takes the date; it prints nothing.
    print_com->ComPrint->setAutoDefault(false);
    print_com->ComPreview->setAutoDefault(false);
    word_button = new QToolButton(this);
    word_button->setObjectName(QStringLiteral("word_button"));
    word_button->setText(tr("Wor&d"));
    word_button->setToolTip(tr("Generate Word Document"));
    connect(word_button, &QToolButton::clicked, this, &Bigscrew::make_word);
    close_button = new QPushButton(tr("Close"), this);
    close_button->setObjectName(QStringLiteral("close_button"));
    close_button->setAutoDefault(false);
    // The button, Esc and the window's close box all arrive at done(), where the list is given
    // back.
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(wage_view);
    top->addWidget(crew_view);
    top->addSpacing(16);
    top->addWidget(date_label);
    top->addWidget(date_box);
    top->addSpacing(16);
    top->addWidget(english);
    top->addWidget(russian);
    top->addStretch();
    top->addWidget(print_com);
    top->addWidget(word_button);
    top->addWidget(close_button);
    return top;
}

void Bigscrew::build_grid() {
    // The code in the hidden column 0, then the six columns of the view; the wage view's amounts
    // (columns 4 and 5) right-aligned.
    const auto make_model = [this](bool wage, OverviewRows*& rows) {
        const Qt::Alignment amount = wage ? app::kAlignNumber : Qt::AlignLeft | Qt::AlignVCenter;
        auto* model = new app::ListModel({{}, {}, {}, {}, {{}, amount}, {{}, amount}, {}}, this);
        auto source = std::make_unique<OverviewRows>(
            *screw_.list(), order_, wage ? crew::OverviewView::kWage : crew::OverviewView::kCrew);
        // The plain pointer is taken before the move hands the source to the model; redraw needs
        // it to call forget().
        rows = source.get();
        model->set_source(std::move(source));
        return model;
    };
    wage_model_ = make_model(true, wage_rows_);
    crew_model_ = make_model(false, crew_rows_);
    model_ = wage_model_;
    grid1 = new QTableView(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setModel(model_);
    grid1->setColumnHidden(0, true);
    app::make_row_list(grid1);
    grid1->setTabKeyNavigation(false);
    grid1->verticalHeader()->setDefaultSectionSize(grid1->fontMetrics().height() + 6);
    const int digit = grid1->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // The column headers sort; the sort indicator stands over the column the rows follow.
    app::sort_by_header(
        grid1, [this](int column, bool ascending) { return ascending && choose_header(column); });
    QHeaderView* h = grid1->horizontalHeader();
    h->setMinimumSectionSize(digit * 4);
    h->setHighlightSections(false);
    h->setStretchLastSection(true);
}

Bigscrew::~Bigscrew() {
    app::detach_controls(this);
    // Covers a dialog destroyed without passing through done(); the status is dropped, as a
    // destructor is no place for a message. The crew list must still be alive here.
    if (!closed_) (void)overview_->close();
}

void Bigscrew::run() {
    app::ModalScope scope;
    exec();
}

void Bigscrew::done(int result) {
    if (!closed_) {
        // Set before close() runs, so that neither a second done() while a failure message is up
        // nor the destructor closes the overview again.
        closed_ = true;
        reported(overview_->close());
    }
    QDialog::done(result);
}

xbase::Date Bigscrew::date() const {
    return overview_->date();
}

void Bigscrew::show_header() {
    const crew::OverviewControls c =
        crew::controls_of(overview_->state(), screw_.list()->context());
    const crew::HeaderButtons& buttons = c.headers;
    const int digit = grid1->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    const bool wage = overview_->view() == crew::OverviewView::kWage;
    // Column widths by view: names, then the view's columns, the note last.
    const std::array<int, 6> widths = wage ? std::array<int, 6>{32, 23, 18, 12, 12, 40}
                                           : std::array<int, 6>{32, 32, 16, 18, 22, 0};
    app::ListModel* model = wage ? wage_model_ : crew_model_;
    if (model != model_) {
        model_ = model;
        grid1->setModel(model_);
        grid1->setColumnHidden(0, true);
    }
    // The empty caption is for the hidden code column. With it, section numbers equal the header
    // button numbers 1 to 6, which choose_header and the sort indicator rely on.
    std::vector<QString> captions = {QString()};
    for (const crew::HeaderButton& b : buttons) captions.push_back(app::shown(b.caption));
    model_->set_captions(captions);
    for (int i = 0; i < 6; ++i) {
        const crew::HeaderButton& b = buttons[size_t(i)];
        grid1->setColumnHidden(i + 1, !b.visible);
        // Widths are counted in digits: with a digit 8 pixels wide, the names' 32 give 256 pixels.
        if (b.visible) grid1->setColumnWidth(i + 1, digit * widths[size_t(i)]);
    }
    app::set_sort_indicator(grid1, c.sorted_column, true);
}

void Bigscrew::redraw() {
    // Every cell is read again: the rows may have been narrowed, sorted or renamed.
    wage_rows_->forget();
    crew_rows_->forget();
    // Assigned in place because both row sources hold a reference to this vector. For the same
    // reason both models are reloaded, the one not on screen included: their row counts change
    // together.
    order_ = screw_.list()->row_order();
    wage_model_->reload();
    crew_model_->reload();
    // Column 1, since column 0 is hidden; an empty list has no row to make current.
    if (model_->rowCount() > 0) grid1->setCurrentIndex(model_->index(0, 1));
}

void Bigscrew::switch_view(int view) {
    reported(overview_->switch_view(crew::OverviewView(view)));
    show_header();
    redraw();
}

bool Bigscrew::choose_header(int section) {
    // A column that does not sort leaves the indicator over the order in force.
    if (!overview_->choose_header(section)) return false;
    redraw();
    show_header();
    return true;
}

void Bigscrew::narrow() {
    const QString text = date_box->text();
    // Remembered even if the text proves to be no date, so that leaving the box does not try the
    // same text twice.
    date_text_ = text;
    xbase::Date date;
    // An empty box leaves no digits, and the empty date passed on brings back the crew screen's
    // own list. "31.02.2024" has digits but is no valid day, so the box is marked and the
    // narrowing in force stays.
    const QString digits = QString(text).remove(QLatin1Char('.')).trimmed();
    if (!digits.isEmpty()) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) {
            // A date that is no date narrows nothing; the box shows it marked.
            date_box->setStyleSheet(QStringLiteral("background: #ffd0d0"));
            return;
        }
        date = xbase::Date::from_ymd(d.year(), d.month(), d.day()).value_or(xbase::Date{});
    }
    date_box->setStyleSheet({});
    reported(overview_->narrow_to_date(date));
    redraw();
    screw_.redraw();
}

void Bigscrew::choose_language(records::Language chrl) {
    reported(overview_->set_language(chrl));
    // Follows set_language, so that the crew screen's buttons and both grids show the refreshed
    // list.
    screw_.show_language();
    screw_.redraw();
    redraw();
}

// The list is dated today, not with the date in the date box.
void Bigscrew::make_word() {
    (void)crew::make_word_list(*overview_, today());
}

bool Bigscrew::eventFilter(QObject* watched, QEvent* event) {
    // A double click takes the date even when the text is unchanged, unlike the end of editing.
    // Returning true keeps the click from the box, which would otherwise select text.
    if (watched == date_box && event->type() == QEvent::MouseButtonDblClick) {
        narrow();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace crew_screens
