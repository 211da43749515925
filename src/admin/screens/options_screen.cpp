/*
 * Builds the options dialog over the settings in state_.vars. load fills the fields from the
 * settings and store writes them back, while the module levels go straight into the settings when
 * a level is clicked. Both buttons run finish, which stores, asks app::close_options and either
 * closes the dialog or loads the fields again for correction. Some change handlers use widgets
 * made after them, so the pages and both buttons must exist before load runs. closing_ is the gate
 * through which closeEvent and reject let the dialog go.
 */
#include "admin/screens/options_screen.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "admin/screens/printers_screen.h"
#include "app/password.h"
#include "app/screens/program_end.h"
#include "app/settings.h"
#include "app/shared/fields.h"
#include "app/shared/passw.h"
#include "app/shared/upper_entry.h"
#include "util/paths.h"
#include "util/text.h"

namespace admin_screens {

// The screen kit's upper-case entry and password levels.
using app::force_upper_case;
using app::level_letter;
using app::padded;

namespace {

// The settings of the modules, in the list's order.
struct Module {
    const char* name;
    const char* setting;
};
// The row of a module in the tree is its index here. show_module and choose_level rely on that, so
// the tree must be filled in this order.
constexpr Module kModules[] = {
    {"TESSAVO", "SPR_P_VLMO"}, {"ADMIN", "SPR_P_ADM"}, {"ANALYSIS", "SPR_P_AN"}};
// Same order as the captions in make_access_page and as passwords, password_touched_ and
// password_masked_, which share one index.
constexpr const char* kPasswordNames[] = {"SPR_PASSW", "SPR_ANALIS", "SPR_PASSWE"};
// Ten stars fill a password field to its limit of 10 characters, whatever the length of the
// password that is set.
const QString kMask(10, QLatin1Char('*'));

QLineEdit* entry(QWidget* parent, const char* name, int width, bool upper) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(width);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * (width + 2));
    if (upper) force_upper_case(edit);
    return edit;
}

// True when the stored path (blanks and one final "\" aside) names an existing folder.
bool folder_exists(std::string stored) {
    // load pads the folder boxes with blanks to 40, so the blanks must go before the last
    // character is looked at. An empty text or a lone "\" counts as no folder.
    stored = util::trim(stored);
    if (!stored.empty() && stored.back() == '\\') stored.pop_back();
    if (stored.empty()) return false;
    std::error_code ec;
    const std::optional<std::filesystem::path> found =
        util::find_path_nocase(util::to_os_path(stored));
    // With an error_code is_directory returns false on a failure instead of throwing.
    return found && std::filesystem::is_directory(*found, ec);
}

QString text_of(const app::MemVars& vars, const char* name) {
    return QString::fromStdString(vars.text(name));
}

}  // namespace

OptionsScreen::OptionsScreen(app::RunState& state, Mode mode, QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("admin"));
    setWindowTitle(tr("Programm & Data Options"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->addTab(make_program_page(), tr("PROGRAM"));
    pages->addTab(make_company_page(), tr("COMPANY"));
    pages->addTab(make_general_page(), tr("GENERAL"));
    pages->addTab(make_access_page(), tr("ACCESS"));
    layout->addWidget(pages);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save_button = new QPushButton(tr("SAVE"), this);
    save_button->setObjectName(QStringLiteral("save"));
    cancel_button = new QPushButton(tr("CANCEL"), this);
    cancel_button->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(save_button, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cancel_button, &QPushButton::clicked, this, [this] { finish(false); });
    // Connected after the pages are added, so adding them does not run it. The page is recognised
    // by its caption, which must stay the same as in addTab above.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (pages->tabText(index) == tr("ACCESS")) rebuild_modules();
    });
    // Filling the folder boxes runs check_folders at once, and that needs save_button and all four
    // boxes.
    load();
    // Without the password only the folders of the PROGRAM page stay open to change.
    folders_only_ = mode == Mode::kStartFoldersOnly;
    for (int page = 1; folders_only_ && page < pages->count(); ++page) {
        pages->setTabEnabled(page, false);
    }
}

QWidget* OptionsScreen::make_program_page() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // Folder paths keep the case they are typed in: folder names on this platform are
    // case-sensitive. Paths may be longer than the 40 characters shown; they are never cut.
    klas = entry(page, "spr_klas", 40, false);
    soft = entry(page, "spr_soft", 40, false);
    pict = entry(page, "spr_pict", 40, false);
    back = entry(page, "spr_back", 40, false);
    for (QLineEdit* folder : {klas, soft, pict, back}) {
        // Must follow entry, which has set the limit to 40, and come before load, since setText
        // cuts a text at the limit.
        folder->setMaxLength(255);
        connect(folder, &QLineEdit::textChanged, this, [this] { check_folders(); });
    }
    form->addRow(tr("Referencies"), klas);
    form->addRow(tr("Program Files"), soft);
    form->addRow(tr("Pictures"), pict);
    form->addRow(tr("Backup"), back);
    return page;
}

QWidget* OptionsScreen::make_company_page() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* name = new QGroupBox(tr("Name"), page);
    auto* name_form = new QFormLayout(name);
    rek = entry(name, "spr_rek", 4, true);
    comp = entry(name, "spr_comp", 45, false);
    name_form->addRow(tr("Brief"), rek);
    name_form->addRow(tr("Full"), comp);
    layout->addWidget(name);
    auto* city_form = new QFormLayout;
    city = entry(page, "spr_city", 20, false);
    city_form->addRow(tr("City"), city);
    layout->addLayout(city_form);
    layout->addStretch();
    // tchkep is made later, by make_general_page; the handler first runs when load fills rek, and
    // by then it exists.
    connect(rek, &QLineEdit::textChanged, this, [this] { update_kep(); });
    return page;
}

QWidget* OptionsScreen::make_general_page() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    cur = entry(page, "spr_cur", 3, true);
    rub = entry(page, "spr_rub", 3, true);
    form->addRow(tr("Base CURRENCY"), cur);
    form->addRow(tr("National CURRENCY"), rub);
    tchkep = new QCheckBox(tr("KEP Company Rules"), page);
    tchkep->setObjectName(QStringLiteral("spr_tchkep"));
    form->addRow(tchkep);
    printers_button = new QPushButton(tr("USER Printers ..."), page);
    printers_button->setObjectName(QStringLiteral("printers"));
    form->addRow(printers_button);
    connect(printers_button, &QPushButton::clicked, this, [this] {
        app::guarded([this] {
            PrintersScreen printers(state_, this);
            printers.exec();
        });
    });
    return page;
}

QWidget* OptionsScreen::make_access_page() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    const char* captions[] = {"Access ADMIN Password  ( A )", "Access FUNCTION Password  ( F )",
                              "Access EXTENSION Password ( E )"};
    for (size_t i = 0; i < passwords.size(); ++i) {
        passwords[i] = entry(page, kPasswordNames[i], 10, true);
        passwords[i]->setEchoMode(QLineEdit::Password);
        // textEdited comes from editing by the user and not from setText, so neither load nor the
        // setText below counts as a change.
        connect(passwords[i], &QLineEdit::textEdited, this, [this, i] {
            // The first change of a field that shows the mask starts a new password: what is
            // left of the mask is no part of it.
            if (!password_touched_[i] && password_masked_[i]) {
                // If the last four stars are replaced by "K", the text "******K" becomes "K". A
                // star typed in this first change is removed too.
                passwords[i]->setText(QString(passwords[i]->text()).remove(QLatin1Char('*')));
            }
            password_touched_[i] = true;
        });
        form->addRow(tr(captions[i]), passwords[i]);
    }
    layout->addLayout(form);
    auto* group = new QGroupBox(tr("Programm Modules List"), page);
    auto* group_layout = new QHBoxLayout(group);
    modules = new QTreeWidget(group);
    modules->setObjectName(QStringLiteral("modules"));
    modules->setColumnCount(2);
    modules->setHeaderHidden(true);
    modules->setRootIsDecorated(false);
    modules->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    group_layout->addWidget(modules);
    auto* right = new QVBoxLayout;
    module_name = new QLineEdit(group);
    module_name->setObjectName(QStringLiteral("module_name"));
    app::make_read_only(module_name);
    right->addWidget(module_name);
    level_group = new QButtonGroup(group);
    const char* options[] = {"F", "A", "No", "E"};
    auto* option_row = new QHBoxLayout;
    // The button ids are the level numbers kept in the settings: 1 is F, 2 is A, 3 is No and 4 is
    // E.
    for (int level = 1; level <= 4; ++level) {
        auto* option = new QRadioButton(tr(options[level - 1]), group);
        level_group->addButton(option, level);
        option_row->addWidget(option);
    }
    right->addLayout(option_row);
    right->addStretch();
    group_layout->addLayout(right);
    layout->addWidget(group);
    connect(modules, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { show_module(item); });
    // idClicked comes from a click and not from setChecked, so show_module can mark the level of a
    // row without writing it back.
    connect(level_group, &QButtonGroup::idClicked, this, [this](int id) { choose_level(id); });
    return page;
}

void OptionsScreen::load() {
    const app::MemVars& vars = state_.vars;
    klas->setText(padded(text_of(vars, "SPR_KLAS"), 40));
    soft->setText(padded(text_of(vars, "SPR_SOFT"), 40));
    pict->setText(padded(text_of(vars, "SPR_PICT"), 40));
    back->setText(padded(text_of(vars, "SPR_BACK"), 40));
    rek->setText(text_of(vars, "SPR_REK"));
    comp->setText(text_of(vars, "SPR_COMP"));
    city->setText(text_of(vars, "SPR_CITY"));
    cur->setText(text_of(vars, "SPR_CUR"));
    rub->setText(text_of(vars, "SPR_RUB"));
    const std::optional<app::MemVar> kep = vars.get("SPR_TCHKEP");
    tchkep->setChecked(kep && kep->type == 'L' && kep->value == "T");
    for (size_t i = 0; i < passwords.size(); ++i) {
        // The field shows only whether a password is set; the password itself is not put into it.
        password_masked_[i] = app::password_is_set(vars, kPasswordNames[i]);
        passwords[i]->setText(password_masked_[i] ? kMask : QString());
        // A new load forgets earlier typing, so store leaves the password alone until the field is
        // edited again.
        password_touched_[i] = false;
    }
    update_kep();
    rebuild_modules();
    check_folders();
}

// A folder box naming no folder is marked and keeps SAVE disabled.
void OptionsScreen::check_folders() {
    // The loop does not stop at the first wrong folder, so each of the four boxes gets its mark
    // set or cleared.
    bool all_found = true;
    for (QLineEdit* box : {klas, soft, pict, back}) {
        const bool found = folder_exists(box->text().toStdString());
        app::mark_box(box, found ? QString() : tr("No such folder: %1").arg(box->text().trimmed()));
        all_found = all_found && found;
    }
    save_button->setEnabled(all_found);
}

void OptionsScreen::store() {
    app::MemVars& vars = state_.vars;
    vars.set_text("SPR_KLAS", klas->text().toStdString());
    vars.set_text("SPR_SOFT", soft->text().toStdString());
    vars.set_text("SPR_PICT", pict->text().toStdString());
    vars.set_text("SPR_BACK", back->text().toStdString());
    // The other pages are disabled in this mode, and their settings are left as they were.
    if (folders_only_) return;
    vars.set_text("SPR_REK", padded(rek->text(), 4).toStdString());
    vars.set_text("SPR_COMP", padded(comp->text(), 45).toStdString());
    vars.set_text("SPR_CITY", padded(city->text(), 20).toStdString());
    vars.set_text("SPR_CUR", cur->text().toStdString());
    vars.set_text("SPR_RUB", padded(rub->text(), 3).toStdString());
    vars.set("SPR_TCHKEP", app::MemVar{'L', tchkep->isChecked() ? "T" : "F"});
    // An untouched field holds the mask or nothing. Storing it would replace the password by the
    // stars or by an empty text.
    for (size_t i = 0; i < passwords.size(); ++i) {
        if (password_touched_[i]) {
            app::set_password(vars, kPasswordNames[i], passwords[i]->text().toStdString());
        }
    }
}

void OptionsScreen::finish(bool save) {
    app::guarded([&] {
        // The fields are stored for CANCEL as well; close_options then gets the settings together
        // with the choice of the user and tells whether the screen may close.
        store();
        if (app::close_options(state_, save)) {
            // Set before accept(), so that closeEvent and reject no longer hold the dialog back.
            closing_ = true;
            accept();
            return;
        }
        load();  // the settings as they now are, for correction
    });
    // When the end of the program is requested the dialog closes as rejected, even if
    // close_options did not agree.
    if (app::end_requested()) {
        closing_ = true;
        QDialog::reject();
    }
}

void OptionsScreen::rebuild_modules() {
    modules->clear();
    for (const Module& module : kModules) {
        // A level that is no number is written to the settings as 3 ("No"), not merely shown so.
        if (!state_.vars.is_number(module.setting)) state_.vars.set_number(module.setting, 3);
        auto* item = new QTreeWidgetItem(modules);
        item->setText(0, QString::fromLatin1(module.name));
        item->setText(1, level_letter(state_.vars.number(module.setting)));
    }
    // The change of the current row runs show_module, which fills the name and the level beside
    // the list.
    modules->setCurrentItem(modules->topLevelItem(0));
}

void OptionsScreen::show_module(QTreeWidgetItem* item) {
    // The item is null when the tree has no current row, as can happen while it is cleared.
    if (!item) return;
    const int row = modules->indexOfTopLevelItem(item);
    module_name->setText(item->text(0));
    const long long level = state_.vars.number(kModules[row].setting, 3);
    if (QAbstractButton* option = level_group->button(static_cast<int>(level))) {
        option->setChecked(true);
    }
}

void OptionsScreen::choose_level(int level) {
    QTreeWidgetItem* item = modules->currentItem();
    if (!item) return;
    const int row = modules->indexOfTopLevelItem(item);
    // The level is in the settings from this click on; store does not handle levels.
    state_.vars.set_number(kModules[row].setting, level);
    item->setText(1, level_letter(level));
}

void OptionsScreen::update_kep() {
    // The test is for upper case, which the entry of rek forces. "KEPX" shows the box, "AKEP"
    // hides it.
    const bool kep = rek->text().startsWith(QStringLiteral("KEP"));
    tchkep->setVisible(kep);
    tchkep->setEnabled(kep);
}

void OptionsScreen::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
    } else {
        // A window without a close button can still be asked to close, for example by the
        // keyboard; that is refused until finish has set closing_.
        event->ignore();
    }
}

void OptionsScreen::reject() {
    if (closing_) QDialog::reject();
}

}  // namespace admin_screens
