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
    if (!status.ok())
        util::interaction().ask(status.message(), util::Buttons::kOk, util::Icon::kStop);
}

}  // namespace

// OverviewPrint

OverviewPrint::OverviewPrint(Bigscrew& overview, QWidget* parent)
    : report::PrintCom(parent), overview_(overview) {}

void OverviewPrint::do_rep(const QString& what_do) {
    crew::Overview& o = overview_.overview();
    crew::Language chrl = crew::Language::kEnglish;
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
    auto model = report::build_report(job, report::report_settings().program_folder);
    if (!model.ok()) {
        util::interaction().ask(model.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    const int pages = int(model->pages.size());
    if (what_do.compare(QStringLiteral("PRINT"), Qt::CaseInsensitive) == 0) {
        const auto [first, last] = page_range(pages);
        report::print_model(*model, first, last);
        return;
    }
    delete preview_;
    preview_ = new report::PreviewDialog(std::move(*model), this);
    if (modal) {
        preview_->exec();
        delete preview_;
        preview_ = nullptr;
    } else {
        preview_->show();
    }
}

// OverviewModel

void OverviewModel::set_rows(std::vector<crew::OverviewRow> rows, crew::OverviewView view) {
    beginResetModel();
    rows_ = std::move(rows);
    view_ = view;
    endResetModel();
}

void OverviewModel::set_headers(const crew::HeaderButtons& headers) {
    for (size_t i = 0; i < headers.size(); ++i) headers_[i] = app::shown(headers[i].caption);
    emit headerDataChanged(Qt::Horizontal, 1, 6);
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 1 || section > 6) return {};
    return headers_[size_t(section - 1)];
}

int OverviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int OverviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 7;
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const bool amount =
        view_ == crew::OverviewView::kWage && (index.column() == 4 || index.column() == 5);
    if (role == Qt::TextAlignmentRole) {
        return amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    const crew::OverviewRow& r = rows_[size_t(index.row())];
    if (index.column() == 0) return app::code(r.kod_scr);
    return app::shown(r.cells[size_t(index.column() - 1)]);
}

// Bigscrew

Bigscrew::Bigscrew(Screw& screw, QWidget* parent) : QDialog(parent), screw_(screw) {
    setObjectName(QStringLiteral("BIG_FIXT"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    overview_ = std::make_unique<crew::Overview>(*screw.list());
    setWindowTitle(app::shown(overview_->caption()));

    QLayout* top = build_top();
    build_grid();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(4);
    layout->addWidget(grid1, 1);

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
    show_header();
    redraw();
}

QLayout* Bigscrew::build_top() {
    opView = new QButtonGroup(this);
    wage_view = new QRadioButton(tr("&Wage LIST"), this);
    crew_view = new QRadioButton(tr("&Crew LIST"), this);
    wage_view->setObjectName(QStringLiteral("wage_view"));
    crew_view->setObjectName(QStringLiteral("crew_view"));
    opView->addButton(wage_view, int(crew::OverviewView::kWage));
    opView->addButton(crew_view, int(crew::OverviewView::kCrew));
    wage_view->setChecked(true);
    connect(opView, &QButtonGroup::idClicked, this, &Bigscrew::switch_view);

    date_box = new QLineEdit(this);
    date_box->setObjectName(QStringLiteral("date_box"));
    date_box->setInputMask(QStringLiteral("99.99.9999;_"));
    date_box->setFixedWidth(date_box->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 12 + 10);
    date_box->installEventFilter(this);
    date_text_ = date_box->text();
    connect(date_box, &QLineEdit::editingFinished, this, [this] {
        if (date_box->text() != date_text_) narrow();
    });
    auto* date_label = new QLabel(tr("On board &on"), this);
    date_label->setBuddy(date_box);

    opRL = new QButtonGroup(this);
    english = app::language_button(this, app::NamesLanguage::kEnglish);
    russian = app::language_button(this, app::NamesLanguage::kRussian);
    english->setObjectName(QStringLiteral("english"));
    russian->setObjectName(QStringLiteral("russian"));
    opRL->addButton(english, int(crew::Language::kEnglish));
    opRL->addButton(russian, int(crew::Language::kRussian));
    opRL->button(int(screw_.list()->chrl()))->setChecked(true);
    connect(opRL, &QButtonGroup::idClicked, this, &Bigscrew::choose_language);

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
    model_ = new OverviewModel(this);
    grid1 = new QTableView(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setModel(model_);
    grid1->setColumnHidden(0, true);
    app::make_row_list(grid1);
    grid1->setTabKeyNavigation(false);
    grid1->verticalHeader()->setDefaultSectionSize(grid1->fontMetrics().height() + 6);
    const int digit = grid1->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // The column headers sort; the sort indicator stands over the column the rows follow.
    QHeaderView* h = grid1->horizontalHeader();
    h->setMinimumSectionSize(digit * 4);
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    h->setHighlightSections(false);
    h->setStretchLastSection(true);
    connect(h, &QHeaderView::sectionClicked, this, &Bigscrew::choose_header);
}

Bigscrew::~Bigscrew() {
    app::detach_controls(this);
    if (!closed_) (void)overview_->close();
}

void Bigscrew::run() {
    app::ModalScope scope;
    exec();
}

void Bigscrew::done(int result) {
    if (!closed_) {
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
    model_->set_headers(buttons);
    for (int i = 0; i < 6; ++i) {
        const crew::HeaderButton& b = buttons[size_t(i)];
        grid1->setColumnHidden(i + 1, !b.visible);
        if (b.visible) grid1->setColumnWidth(i + 1, digit * widths[size_t(i)]);
    }
    grid1->horizontalHeader()->setSortIndicator(c.sorted_column, Qt::AscendingOrder);
}

void Bigscrew::redraw() {
    model_->set_rows(overview_->rows(), overview_->view());
    if (model_->rowCount() > 0) grid1->setCurrentIndex(model_->index(0, 1));
}

void Bigscrew::switch_view(int view) {
    reported(overview_->switch_view(crew::OverviewView(view)));
    show_header();
    redraw();
}

void Bigscrew::choose_header(int section) {
    if (overview_->choose_header(section)) redraw();
    // A column that does not sort leaves the indicator over the order in force.
    show_header();
}

void Bigscrew::narrow() {
    const QString text = date_box->text();
    date_text_ = text;
    xbase::Date date;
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

void Bigscrew::choose_language(int chrl) {
    reported(overview_->set_language(crew::Language(chrl)));
    screw_.show_language();
    screw_.redraw();
    redraw();
}

void Bigscrew::make_word() {
    (void)crew::make_word_list(*overview_, today());
}

bool Bigscrew::eventFilter(QObject* watched, QEvent* event) {
    if (watched == date_box && event->type() == QEvent::MouseButtonDblClick) {
        narrow();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace crew_screens
