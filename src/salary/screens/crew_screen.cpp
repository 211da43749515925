#include "salary/screens/crew_screen.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/text.h"
#include "audit/screens/history_window.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/print_com.h"
#include "platform/report/print_job_report.h"
#include "salary/generation.h"
#include "salary/print_job.h"
#include "salary/salary_document_maker.h"
#include "salary/screens/ed_crewl.h"
#include "salary/screens/ed_crews.h"
#include "salary/screens/screen_settings.h"
#include "storage/context.h"
#include "storage/years.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace salary_screens {

using xbase::Decimal;

namespace {

constexpr int kCodeRole = Qt::UserRole + 1;

QStandardItem* cell(const QString& text, bool right = false) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

util::Answer ask(const std::string& text, util::Buttons buttons, util::Icon icon,
                 std::optional<util::Answer> default_button = std::nullopt,
                 const std::string& title = {}) {
    return util::interaction().ask(text, buttons, icon, default_button, title);
}

std::string delete_title() {
    return util::Question{}.resolved_title() + " ** Delete **";
}

}  // namespace

CrewScreen::CrewScreen(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("crew"));
    setAttribute(Qt::WA_DeleteOnClose);
    mYear = app::run_state().cur_year.empty() ? storage::context().settings().cur_year
                                              : app::run_state().cur_year;
    // The payments screen's year, when it is open.
    if (velmo_.payments_year() != 0) mYear = std::to_string(velmo_.payments_year());
    build();
    connect(&velmo_, &app::Velmo::vessel_changed, this, [this] { refresh_exp(); });
    connect(&velmo_, &app::Velmo::payments_year_changed, this, [this](int y) { change_year(y); });
    set_type(salary::kOwnersList);
}

CrewScreen::~CrewScreen() {
    app::detach_controls(this);
    if (preview_) preview_->deleteLater();
}

void CrewScreen::build() {
    const salary::Currencies cur = currencies();
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout();
    spYear = new QSpinBox(this);
    spYear->setObjectName(QStringLiteral("spYear"));
    spYear->setRange(1992, util::today().year());
    spYear->setValue(QString::fromStdString(mYear).toInt());
    spYear->installEventFilter(this);
    auto* l_year = new QLabel(tr("&Year"), this);
    l_year->setBuddy(spYear);
    top->addWidget(l_year);
    top->addWidget(spYear);
    opOwner = new QRadioButton(QString::fromStdString("OWNER'S (" + cur.base + ")"), this);
    opOwner->setObjectName(QStringLiteral("opOwner"));
    opCharterer = new QRadioButton(tr("CHARTERER'S"), this);
    opCharterer->setObjectName(QStringLiteral("opCharterer"));
    opNational = new QRadioButton(QString::fromStdString("OWNER'S (" + cur.national + ")"), this);
    opNational->setObjectName(QStringLiteral("opNational"));
    auto* types = new QButtonGroup(this);
    types->addButton(opOwner, 'O');
    types->addButton(opCharterer, 'F');
    types->addButton(opNational, 'D');
    top->addWidget(opOwner);
    top->addWidget(opCharterer);
    top->addWidget(opNational);
    connect(types, &QButtonGroup::idClicked, this,
            [this](int id) { set_type(static_cast<char>(id)); });
    top->addStretch();
    btEnglish = app::language_button(this, app::NamesLanguage::kEnglish);
    btEnglish->setObjectName(QStringLiteral("btEnglish"));
    btRussian = app::language_button(this, app::NamesLanguage::kRussian);
    btRussian->setObjectName(QStringLiteral("btRussian"));
    btEnglish->setChecked(true);
    auto* languages = new QButtonGroup(this);
    languages->addButton(btEnglish, 1);
    languages->addButton(btRussian, 2);
    connect(languages, &QButtonGroup::idClicked, this, [this](int id) {
        chrl = id;
        refresh_clist(true);
    });
    top->addWidget(btEnglish);
    top->addWidget(btRussian);
    ComPrint = new QPushButton(tr("&Print"), this);
    ComPrint->setObjectName(QStringLiteral("ComPrint"));
    ComPreview = new QPushButton(tr("Pre&view"), this);
    ComPreview->setObjectName(QStringLiteral("ComPreview"));
    connect(ComPrint, &QPushButton::clicked, this, [this] { do_rep(QStringLiteral("PRINT")); });
    connect(ComPreview, &QPushButton::clicked, this, [this] { do_rep(QStringLiteral("VIEW")); });
    btWord = new QToolButton(this);
    btWord->setObjectName(QStringLiteral("btWord"));
    btWord->setText(QStringLiteral("W"));
    btWord->setToolTip(QStringLiteral("Generate Salary List"));
    connect(btWord, &QToolButton::clicked, this, [this] { word_list(); });
    top->addWidget(ComPrint);
    top->addWidget(ComPreview);
    top->addWidget(btWord);
    layout->addLayout(top);

    // The lists.
    pgLists = new QTabWidget(this);
    pgLists->setObjectName(QStringLiteral("pgLists"));
    auto* list_page = new QWidget(pgLists);
    auto* list_layout = new QVBoxLayout(list_page);
    lists_model = new QStandardItemModel(0, 5, this);
    lists_model->setHorizontalHeaderLabels(
        {QString(), tr("Accepted"), tr("Period"), tr("Port"), tr("Amount")});
    lists = new QTableView(list_page);
    lists->setObjectName(QStringLiteral("lists"));
    lists->setModel(lists_model);
    lists->setColumnHidden(0, true);
    lists->installEventFilter(this);
    list_layout->addWidget(lists);
    auto* list_total = new QHBoxLayout();
    list_total->addStretch();
    lists_total = new QLineEdit(list_page);
    lists_total->setObjectName(QStringLiteral("lists_total"));
    lists_cur = new app::DoubleLabel(list_page);
    lists_cur->setObjectName(QStringLiteral("lists_cur"));
    list_total->addWidget(lists_total);
    list_total->addWidget(lists_cur);
    list_layout->addLayout(list_total);
    pgLists->addTab(list_page, QStringLiteral(" LIST"));
    pgLists->addTab(new QWidget(pgLists), QStringLiteral(" EDIT"));
    pgLists->addTab(new QWidget(pgLists), QStringLiteral(" ADD"));
    layout->addWidget(pgLists, 1);
    connect(pgLists, &QTabWidget::currentChanged, this,
            [this](int index) { page_clicked(pgLists, index); });

    // The lines.
    pgLines = new QTabWidget(this);
    pgLines->setObjectName(QStringLiteral("pgLines"));
    auto* line_page = new QWidget(pgLines);
    auto* line_layout = new QVBoxLayout(line_page);
    lines_model = new QStandardItemModel(0, 6, this);
    lines_model->setHorizontalHeaderLabels(
        {QString(), tr("Name"), tr("Rank"), QString(), QString(), tr("Amount")});
    lines = new QTableView(line_page);
    lines->setObjectName(QStringLiteral("lines"));
    lines->setModel(lines_model);
    for (int c : {0, 3, 4}) lines->setColumnHidden(c, true);
    lines->installEventFilter(this);
    connect(lines, &QTableView::doubleClicked, this, [this] { edit_line(false); });
    line_layout->addWidget(lines);
    auto* line_total = new QHBoxLayout();
    line_total->addStretch();
    lines_total = new QLineEdit(line_page);
    lines_total->setObjectName(QStringLiteral("lines_total"));
    lines_cur = new app::DoubleLabel(line_page);
    lines_cur->setObjectName(QStringLiteral("lines_cur"));
    line_total->addWidget(lines_total);
    line_total->addWidget(lines_cur);
    line_layout->addLayout(line_total);
    pgLines->addTab(line_page, QStringLiteral("LIST"));
    for (const char* page : {"EDIT", "ADD", "GENERATE", "CLEAR LIST"}) {
        pgLines->addTab(new QWidget(pgLines), QString::fromLatin1(page));
    }
    layout->addWidget(pgLines, 1);
    connect(pgLines, &QTabWidget::currentChanged, this,
            [this](int index) { page_clicked(pgLines, index); });

    const int ch = fontMetrics().averageCharWidth();
    for (QTableView* view : {lists, lines}) {
        app::make_row_list(view);
        view->setAlternatingRowColors(true);
        view->horizontalHeader()->setStretchLastSection(true);
        view->setWordWrap(false);
    }
    audit_screens::add_history(lists, "CREWLS", [this] {
        const int row = lists->currentIndex().row();
        return row < 0 ? std::string() : list_code(row);
    });
    audit_screens::add_history(lines, "CREWLIST", [this] {
        const int row = lines->currentIndex().row();
        return row < 0 ? std::string() : line_code(row);
    });
    lists->setColumnWidth(1, ch * 13);
    lists->setColumnWidth(2, ch * 28);
    lists->setColumnWidth(3, ch * 24);
    lines->setColumnWidth(1, ch * 36);
    lines->setColumnWidth(2, ch * 26);
    for (QLineEdit* total : {lists_total, lines_total}) {
        total->setReadOnly(true);
        total->setFocusPolicy(Qt::NoFocus);
        total->setAlignment(Qt::AlignRight);
        total->setMaximumWidth(ch * 16 + 12);
    }
    connect(lists->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (now.row() != before.row() && !in_page_) init_exp();
            });
    setMinimumSize(ch * 100, ch * 60);
}

void CrewScreen::set_caption() {
    setWindowTitle("Salary Lists << " + velmo_.mVessel.trimmed() + " >>");
}

void CrewScreen::set_type(char own_chrs) {
    mOwn_chrs = own_chrs;
    opOwner->setChecked(own_chrs == salary::kOwnersList);
    opCharterer->setChecked(own_chrs == salary::kCharterersList);
    opNational->setChecked(own_chrs == salary::kNationalList);
    const QString currency = QString::fromStdString(salary::list_currency(own_chrs, currencies()));
    lists_cur->setCaption(currency);
    lines_cur->setCaption(currency);
    refresh_exp();
}

std::string CrewScreen::list_code(int row) const {
    return app::code_bytes(lists_model->item(row, 0)->data(kCodeRole).toByteArray());
}

std::string CrewScreen::line_code(int row) const {
    return app::code_bytes(lines_model->item(row, 0)->data(kCodeRole).toByteArray());
}

int CrewScreen::selected_list_row() const {
    const QModelIndex index = lists->currentIndex();
    return index.isValid() ? index.row() : -1;
}

int CrewScreen::selected_line_row() const {
    const QModelIndex index = lines->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void CrewScreen::select_list_row(int row) {
    in_page_ = true;
    if (row >= 0 && row < lists_model->rowCount()) {
        lists->setCurrentIndex(lists_model->index(row, 1));
        lists->selectRow(row);
    }
    in_page_ = false;
}

void CrewScreen::refresh_exp(bool noclear, bool norefresh) {
    set_caption();
    const std::string vessel = app::stored(velmo_.mVessel);
    std::vector<salary::ListRow> rows;
    if (!util::blank(vessel)) rows = salary::read_lists(vessel, mOwn_chrs, mYear);
    in_page_ = true;
    if (!noclear) lists_model->setRowCount(0);
    Decimal total;
    for (size_t i = 0; i < rows.size(); ++i) {
        const salary::ListRow& r = rows[i];
        QList<QStandardItem*> cells;
        QStandardItem* code = cell(QString());
        code->setData(app::code(r.kod_crls), kCodeRole);
        cells << code
              << cell(r.acc_date.empty() ? QString() : QString::fromStdString(r.acc_date.to_dmy()))
              << cell(QString::fromStdString(r.period)) << cell(app::shown(r.port))
              << cell(QString::fromStdString(r.acc_amo.to_string(2)), true);
        const int row = static_cast<int>(i);
        if (noclear && row < lists_model->rowCount()) {
            for (int c = 0; c < cells.size(); ++c) lists_model->setItem(row, c, cells[c]);
        } else {
            lists_model->appendRow(cells);
        }
        total += r.acc_amo;
    }
    if (noclear) lists_model->setRowCount(static_cast<int>(rows.size()));
    lists_total->setText(QString::fromStdString(total.to_string(2)));
    if (lists_model->rowCount() > 0) lists->resizeColumnToContents(2);
    in_page_ = false;
    if (!noclear) select_list_row(lists_model->rowCount() - 1);
    if (!norefresh) init_exp();
}

void CrewScreen::init_exp() {
    int row = selected_list_row();
    if (row < 0 && lists_model->rowCount() > 0) row = 0;
    if (row < 0) {
        mKod_crls.clear();
        list.reset();
        mAmount = Decimal();
        lines_model->setRowCount(0);
        lines_total->setText(QString::fromStdString(Decimal().to_string(2)));
        return;
    }
    mKod_crls = list_code(row);
    list = salary::read_list_state(mKod_crls, mYear);
    mAmount = list ? list->amount : Decimal();
    refresh_clist();
}

void CrewScreen::refresh_clist(bool notclear) {
    const int selected_line = selected_line_row();
    if (!notclear) lines_model->setRowCount(0);
    if (mKod_crls.empty()) return;
    salary::upgrade_lines_table(mYear);
    const std::vector<salary::LineRow> rows = salary::read_line_rows(
        mKod_crls, mYear, chrl == 2 ? salary::Language::kRussian : salary::Language::kEnglish);
    Decimal total;
    for (size_t i = 0; i < rows.size(); ++i) {
        const salary::LineRow& r = rows[i];
        QStandardItem* code = cell(QString());
        code->setData(app::code(r.kod_crew), kCodeRole);
        QList<QStandardItem*> cells;
        cells << code << cell(app::shown(r.name)) << cell(app::shown(r.rank)) << cell(QString())
              << cell(QString()) << cell(" " + QString::fromStdString(r.amount.to_string(2)), true);
        const int row = static_cast<int>(i);
        if (notclear && row < lines_model->rowCount()) {
            for (int c = 0; c < cells.size(); ++c) lines_model->setItem(row, c, cells[c]);
        } else {
            lines_model->appendRow(cells);
        }
        total += r.amount;
    }
    if (notclear) {
        lines_model->setRowCount(static_cast<int>(rows.size()));
        const int row = selected_line >= 0 && selected_line < lines_model->rowCount()
                            ? selected_line
                            : lines_model->rowCount() - 1;
        if (row >= 0) lines->selectRow(row);
    }
    lines_total->setText(QString::fromStdString(total.to_string(2)));
    if (!notclear) lines->scrollToTop();
    if (lines_model->rowCount() > 0) {
        lines->resizeColumnToContents(1);
        lines->resizeColumnToContents(2);
    }
}

void CrewScreen::show_list_amount() {
    // The operation on the lines wrote the list's amount; the row of the list shows it again.
    const int row = selected_list_row();
    refresh_exp(false, true);
    select_list_row(row);
    list = salary::read_list_state(mKod_crls, mYear);
    mAmount = list ? list->amount : Decimal();
}

bool CrewScreen::reported(const xbase::Status& st) {
    if (st.ok()) return false;
    ask(st.message(), util::Buttons::kOk, util::Icon::kStop);
    return true;
}

int CrewScreen::change_year(int n) {
    const std::string year = std::to_string(n);
    if (year != mYear) {
        const std::string before = mYear;
        mYear = year;
        if (storage::NEW_YEAR(year)) {
            refresh_exp();
        } else {
            mYear = before;
        }
    }
    spYear->setValue(QString::fromStdString(mYear).toInt());
    return QString::fromStdString(mYear).toInt();
}

void CrewScreen::page_clicked(QTabWidget* pages, int index) {
    if (index <= 0 || in_page_) return;
    in_page_ = true;
    pages->setCurrentIndex(0);
    in_page_ = false;
    if (pages == pgLists) {
        if (index == 1) edit_list(false);
        if (index == 2) edit_list(true);
    } else {
        switch (index) {
            case 1:
                edit_line(false);
                break;
            case 2:
                edit_line(true);
                break;
            case 3:
                new_list();
                break;
            case 4:
                clear_list();
                break;
            default:
                break;
        }
    }
}

void CrewScreen::edit_list(bool adding) {
    const std::string vessel = app::stored(velmo_.mVessel);
    if (adding) {
        if (util::blank(vessel)) {
            ask("Select Vessel, Please ...", util::Buttons::kOk, util::Icon::kQuestion);
            return;
        }
        EdCrewl editor(QStringLiteral("ADD"), vessel, mOwn_chrs, {}, mYear, this);
        const std::string code = editor.run();
        if (code.empty()) return;
        refresh_exp();
        for (int row = 0; row < lists_model->rowCount(); ++row) {
            if (list_code(row) == code) select_list_row(row);
        }
        init_exp();
        return;
    }
    if (lists_model->rowCount() == 0) return;
    const int row = std::max(0, selected_list_row());
    EdCrewl editor(QStringLiteral("EDIT"), vessel, mOwn_chrs, list_code(row), mYear, this);
    if (editor.run().empty()) return;
    refresh_exp(true, true);
    select_list_row(row);
    init_exp();
}

void CrewScreen::delete_list() {
    const int row = selected_list_row();
    if (row < 0) return;
    const std::string text = "Delete " + lists_model->item(row, 2)->text().toStdString() + " ?";
    if (ask(text, util::Buttons::kYesNo, util::Icon::kQuestion, std::nullopt, delete_title()) !=
        util::Answer::kYes) {
        return;
    }
    bool ledger_changed = false;
    reported(salary::delete_list(list_code(row), mYear, &ledger_changed));
    if (ledger_changed) emit velmo_.payments_changed();
    refresh_exp();
}

void CrewScreen::edit_line(bool adding) {
    if (adding) {
        if (mKod_crls.empty() || !list) {
            ask("Select Period, Please ...", util::Buttons::kOk, util::Icon::kQuestion);
            return;
        }
        EdCrews editor(QStringLiteral("ADD"), list->header, {}, this);
        const std::string code = editor.run();
        if (code.empty()) return;
        reported(salary::refresh_list_amount(mKod_crls, mYear));
        refresh_clist();
        show_list_amount();
        for (int row = 0; row < lines_model->rowCount(); ++row) {
            if (line_code(row) == code) lines->selectRow(row);
        }
        return;
    }
    if (lines_model->rowCount() == 0 || !list) return;
    const int row = std::max(0, selected_line_row());
    EdCrews editor(QStringLiteral("EDIT"), list->header, line_code(row), this);
    if (editor.run().empty()) return;
    reported(salary::refresh_list_amount(mKod_crls, mYear));
    refresh_clist(true);
    show_list_amount();
}

void CrewScreen::delete_line() {
    const int row = selected_line_row();
    if (row < 0) return;
    const std::string text = "Delete " + lines_model->item(row, 1)->text().toStdString() + " ?";
    if (ask(text, util::Buttons::kYesNo, util::Icon::kQuestion, std::nullopt, delete_title()) !=
        util::Answer::kYes) {
        return;
    }
    reported(salary::delete_line(line_code(row), mYear));
    refresh_exp(false);
}

void CrewScreen::new_list() {
    if (mKod_crls.empty() || !list) return;
    if (salary::list_has_lines(mKod_crls, mYear) && !list->unfinished) {
        ask("Crew List Is Not Empty ...", util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    const salary::GenerationResult generated =
        salary::generate_list(list->header, velmo_.mKod_f, pricing());
    if (!generated.error.empty()) ask(generated.error, util::Buttons::kOk, util::Icon::kStop);
    refresh_clist();
    show_list_amount();
}

void CrewScreen::clear_list() {
    if (mKod_crls.empty()) return;
    if (ask("Do You Want To Clear Crew List ?", util::Buttons::kYesNo, util::Icon::kQuestion,
            util::Answer::kNo) != util::Answer::kYes) {
        return;
    }
    reported(salary::clear_list(mKod_crls, mYear).status());
    refresh_clist();
    show_list_amount();
}

void CrewScreen::do_rep(const QString& what_do) {
    if (mKod_crls.empty()) return;
    const report::PrintJob job = salary::salary_print_job(
        mKod_crls, mYear, chrl == 2 ? salary::Language::kRussian : salary::Language::kEnglish,
        currencies(), util::tables_code_page());
    filrep = QString::fromStdString(job.layout);
    for (int i = 0; i < 4; ++i) {
        const auto e = job.header.find("sal" + std::to_string(i + 1));
        const auto r = job.header.find("salr" + std::to_string(i + 1));
        sal[i] = e != job.header.end() ? QString::fromStdString(e->second) : QString();
        salr[i] = r != job.header.end() ? QString::fromStdString(r->second) : QString();
    }
    auto model = report::build_report(job, storage::os_path(storage::context().program_folder()));
    if (!model.ok()) {
        ask(model.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    if (what_do == QStringLiteral("PRINT")) {
        report::print_model(*model, 1, static_cast<int>(model->pages.size()));
        return;
    }
    if (preview_) preview_->deleteLater();
    preview_ = new report::PreviewDialog(*model, this);
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    if (modal_preview_) {
        preview_->exec();
    } else {
        preview_->show();
    }
}

void CrewScreen::word_list() {
    if (mKod_crls.empty()) return;
    salary::make_salary_document(
        mKod_crls, mYear, chrl == 2 ? salary::Language::kRussian : salary::Language::kEnglish,
        util::tables_code_page());
}

bool CrewScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == lists && key == Qt::Key_Delete) {
            delete_list();
            return true;
        }
        if (watched == lines && key == Qt::Key_Delete) {
            delete_line();
            return true;
        }
        if (watched == lines && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            edit_line(false);
            return true;
        }
        if (watched == spYear && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            change_year(spYear->value());
            lists->setFocus();
            return true;
        }
    }
    if (watched == spYear && event->type() == QEvent::MouseButtonDblClick) {
        change_year(spYear->value());
        lists->setFocus();
        return true;
    }
    if (watched == spYear && event->type() == QEvent::FocusOut) {
        spYear->setValue(QString::fromStdString(mYear).toInt());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace salary_screens
