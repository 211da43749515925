/*
 * Builds the seaman's card as five tab pages whose boxes work on the viewer's memory record, most
 * of them through the shared binder_. The constructor makes the pages once. After that
 * refresh_edit loads a record into them, check_save tests the required names, and addreplace puts
 * the card to rest. The photo takes a path of its own: refresh_edit reads it from the viewer's
 * table, and add_photo writes it back there under a record lock, so neither the memory record nor
 * SAVE carries it.
 */
#include "refs/screens/editors/ed_seam.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/run_state.h"
#include "app/shared/fields.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"
#include "storage/locking.h"
#include "storage/opening.h"
#include "util/interaction.h"

namespace refs {
namespace {

const char* const kPersonePage = "PERSONE";

// A drop-down list of the Russian column of a public list.
QComboBox* russian_list(QWidget* parent, const char* name,
                        const std::vector<std::array<std::string, 2>>& lines) {
    // The items keep the order of `lines`, because the callers bind the box by position and not by
    // text. Putting a new line anywhere but at the end would make positions already stored show a
    // different text.
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    for (const auto& line : lines) list->addItem(QString::fromStdString(line[0]));
    return list;
}

QLabel* column_caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

EdSeam::EdSeam(ViewKls& viewer) : EditorForm(viewer) {
    // The tab widget has to exist before the add_..._page calls, since add_page makes it the
    // parent of the new page.
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    // Wide enough for a service line's vessel, type and period side by side.
    pages->setMinimumWidth(fontMetrics().averageCharWidth() * 125);
    form_->setContentsMargins(0, 0, 0, 0);
    form_->addRow(pages);
    // The order of these five calls fixes the tab numbers: PERSONE is 0, GENERAL 1, DOCUMENTS 2,
    // CERTIFICATES 3 and SERVICE 4. The page handler below and the setCurrentIndex(0) calls rely
    // on these numbers, so a page added or moved here means changing them too.
    add_persone_page();
    add_general_page();
    add_documents_page();
    add_certificates_page();
    add_service_page();
    // Entering these pages shows the record's values afresh; a box whose text is no value of
    // its field keeps what was typed, and its mark.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Pages 1 to 3 are GENERAL, DOCUMENTS and CERTIFICATES. Going to PERSONE (0) or SERVICE
        // (4) reloads nothing, so the setCurrentIndex(0) in refresh_edit and addreplace has no
        // such side effect.
        if (index >= 1 && index <= 3) binder_->reload_readable();
    });
    // Comes last, when the boxes of all five pages exist.
    fit_to_fields(this, viewer.config.nam_bd);
}

QWidget* EdSeam::add_page(const QString& title) {
    auto* page = new QWidget(pages);
    page->setObjectName(title);
    // addTab appends, so a page's number follows from the order in which the pages are made.
    pages->addTab(page, title);
    return page;
}

app::RefCall* EdSeam::make_position_lookup(QWidget* parent, const char* name, const char* field) {
    auto* lookup = new app::RefCall(QStringLiteral("V_NPOSIT"), parent);
    lookup->setObjectName(QString::fromLatin1(name));
    lookup->len_code = 4;
    lookup->isuppername = false;
    lookup->isinedform = true;
    // The lookup is tied to the memory field directly and not through binder_. That is why
    // refresh_edit calls initname on the lookups itself, after binder_->load().
    lookup->var_code = app::bind_memory(viewer_.m, field);
    lookup->host = &viewer_;
    return lookup;
}

app::TxtEdKls* EdSeam::make_date_box(QWidget* parent, const char* field) {
    return make_box(parent, field, field);  // a date field's box is a date box
}

void EdSeam::add_persone_page() {
    QWidget* page = add_page(QString::fromLatin1(kPersonePage));
    auto* names = new QFormLayout;
    // Made in reading order, which is the order of the Tab key.
    Text1 = make_box(page, "fam_name", "fam_name");
    giv_name = make_box(page, "giv_name", "giv_name");
    app::TxtEdKls* national = make_box(page, "national", "national");
    famr = make_box(page, "famr", "famr");
    givr = make_box(page, "givr", "givr");
    fam2r = make_box(page, "fam2r", "fam2r");
    app::TxtEdKls* nationalr = make_box(page, "nationalr", "nationalr");
    names->addRow(QStringLiteral("Family Name"), Text1);
    names->addRow(QStringLiteral("Given Name"), giv_name);
    names->addRow(QStringLiteral("Nationality"), national);
    names->addRow(QStringLiteral("Фамилия"), famr);
    names->addRow(QStringLiteral("Имя"), givr);
    names->addRow(QStringLiteral("Отчество"), fam2r);
    names->addRow(QStringLiteral("Национальность"), nationalr);
    // This is the seaman's present position; the positions of earlier service are seven more
    // lookups on the SERVICE page, made by the same helper.
    position = make_position_lookup(page, "position", "position");
    // The name shown is stored with the seaman: the Seamen list shows it.
    binder_->bind_shown_text(position->ref_name, "pos_name");
    names->addRow(QStringLiteral("Position"), position);

    auto* picture = new QVBoxLayout;
    photo = new SeamanPhoto(page);
    photo->setObjectName(QStringLiteral("photo"));
    add_foto = new QPushButton(QStringLiteral("ADD Foto"), page);
    add_foto->setObjectName(QStringLiteral("add_foto"));
    connect(add_foto, &QPushButton::clicked, this, &EdSeam::add_photo);
    picture->addWidget(photo);
    picture->addWidget(add_foto);
    // The stretch takes the spare height, which keeps the photo and its button at the top of their
    // column.
    picture->addStretch();

    auto* layout = new QHBoxLayout(page);
    // With stretch 1 the names take the spare width, while the photo column keeps the width it
    // asks for.
    layout->addLayout(names, 1);
    layout->addLayout(picture);
}

void EdSeam::add_general_page() {
    QWidget* page = add_page(QStringLiteral("GENERAL"));
    auto* form = new QFormLayout(page);
    // Where a caption and its box don't fit side by side, the box goes below the caption.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto row = [&](const QString& caption, QWidget* control) { form->addRow(caption, control); };
    row(QStringLiteral("Place of birth"), make_box(page, "birthplace", "birthplace"));
    row(QStringLiteral("Место рождения"), make_box(page, "birthplacr", "birthplacr"));
    row(QStringLiteral("Дата рождения"), make_date_box(page, "birthday"));
    row(QStringLiteral("Домашний адрес"), make_box(page, "address", "address"));
    row(QStringLiteral("Телефон"), make_box(page, "phone", "phone"));
    family = russian_list(page, "family", app::run_state().mas_mari);
    // Binds the position of the chosen line, so the field depends on the order of mas_mari;
    // `english` below depends on mas_eng in the same way.
    binder_->bind_position(family, "family");
    row(QStringLiteral("Семейное положение"), family);
    row(QStringLiteral("Супруг(а)"), make_box(page, "wife", "wife"));
    // The pattern allows nothing or up to two digits, so the number of children runs from an empty
    // box to 99. The height below takes up to three digits in the same way.
    child = make_box(page, "child", "child", false, QStringLiteral("\\d{0,2}"));
    row(QStringLiteral("Количество детей"), child);
    english = russian_list(page, "english", app::run_state().mas_eng);
    binder_->bind_position(english, "english");
    row(QStringLiteral("Знание Англ. языка"), english);
    row(QStringLiteral("Диплом No"), make_box(page, "diplom", "diplom"));
    // The school's caption is too long for the caption column: it stands above its box.
    auto* school = make_box(page, "school", "school");
    auto* school_caption =
        new QLabel(QStringLiteral("Учебное Заведение (название,город,год окончания,звание)"), page);
    school_caption->setBuddy(school);
    form->addRow(school_caption);
    form->addRow(school);
    height = make_box(page, "height", "height", false, QStringLiteral("\\d{0,3}"));
    row(QStringLiteral("Рост"), height);
    row(QStringLiteral("Цвет глаз"), make_box(page, "eyes", "eyes"));
    row(QStringLiteral("Особые приметы"), make_box(page, "primety", "primety"));
}

void EdSeam::add_documents_page() {
    QWidget* page = add_page(QStringLiteral("DOCUMENTS"));
    // Row 0 holds the captions. The columns are the document's name (0), its number (1), its issue
    // (2), its capacity (3) and its validity (4).
    auto* grid = new QGridLayout(page);
    grid->addWidget(column_caption(QStringLiteral("isd"), page), 0, 2);
    grid->addWidget(column_caption(QStringLiteral("As"), page), 0, 3);
    grid->addWidget(column_caption(QStringLiteral("Valid Until"), page), 0, 4);
    // A null field name means that the document has no such box, and its grid cell stays empty.
    // `valid` is not tested for null, so every row must name it.
    struct Document {
        const char* caption;
        const char* number;
        const char* issue;
        const char* capacity;
        const char* valid;
    };
    const Document documents[] = {
        {"Seaman's Passport No.", "passport", nullptr, nullptr, "passport_d"},
        {"Medicine certificate isd", nullptr, "medic", nullptr, "medic_d"},
        {"Certificate of Competence No.", "cert", "cert_c", "cert_c2", "cert_d"},
        {"Certificate GMDSS No.", "cert2", "cert2_c", "cert2_c2", "cert2_d"},
        {"Endorsment  No.", "endor", "endor_c", nullptr, "endor_d"},
    };
    int line = 1;
    for (const Document& document : documents) {
        grid->addWidget(new QLabel(QString::fromLatin1(document.caption), page), line, 0);
        if (document.number) {
            grid->addWidget(make_box(page, document.number, document.number), line, 1);
        }
        if (document.issue) {
            // The medical certificate's issue is a date; the others' issue is a text.
            const bool date = document.number == nullptr;
            // make_date_box comes down to the same make_box call, so both branches build the box
            // alike and the type of the field decides whether it is a date box.
            grid->addWidget(date ? make_date_box(page, document.issue)
                                 : make_box(page, document.issue, document.issue),
                            line, 2);
        }
        if (document.capacity) {
            grid->addWidget(make_box(page, document.capacity, document.capacity), line, 3);
        }
        grid->addWidget(make_date_box(page, document.valid), line, 4);
        ++line;
    }
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
    // After five documents `line` is 6, an empty row that takes the spare height, so the lines
    // above stay close together.
    grid->setRowStretch(line, 1);
}

void EdSeam::add_certificates_page() {
    QWidget* page = add_page(QStringLiteral("CERTIFICATES"));
    auto* grid = new QGridLayout(page);
    struct Certificate {
        const char* caption;
        const char* number;
        const char* issued;
    };
    // Here both field names are needed in each row: the loop makes a number box and an issue date
    // box without testing for null.
    const Certificate certificates[] = {
        {"Cert.Radar obs.& Plot simulator course  No", "radar", "radar_d"},
        {"Cert.Aut.Radar Plot Aids simul.course No.", "radar2", "radar2_d"},
        {"Cert. firefight. No.", "fare", "fare_d"},
        {"C.O.W. No", "cow", "cow_d"},
        {"Cert.R/tlph.Operator No.", "operat", "operat_d"},
        {"Certificate Medicine Aid No", "med_aid", "med_aid_d"},
        {"Certificate Plots & Boats No.", "plots", "plots_d"},
        {"Certificate Personal Surv.Tech. No.", "surv", "surv_d"},
    };
    int line = 0;
    for (const Certificate& certificate : certificates) {
        // "&" is shown as written, not taken as an access key.
        auto* caption = new QLabel(page);
        caption->setTextFormat(Qt::PlainText);
        caption->setText(QString::fromLatin1(certificate.caption));
        grid->addWidget(caption, line, 0);
        grid->addWidget(make_box(page, certificate.number, certificate.number), line, 1);
        grid->addWidget(new QLabel(QStringLiteral("isd"), page), line, 2);
        grid->addWidget(make_date_box(page, certificate.issued), line, 3);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    // Eight certificates fill rows 0 to 7, so `line` is now 8 and the empty row below them takes
    // the spare height.
    grid->setRowStretch(line, 1);
}

void EdSeam::add_service_page() {
    QWidget* page = add_page(QStringLiteral("SERVICE"));
    auto* grid = new QGridLayout(page);
    const QString captions[] = {
        QStringLiteral("Position"), QStringLiteral("Name of Vessel, Company"),
        QStringLiteral("Vsl's type"), QStringLiteral("DWT"), QStringLiteral("Period")};
    for (int column = 0; column < 5; ++column) {
        // The captions start at column 1 because column 0 holds the number of the service line.
        grid->addWidget(column_caption(captions[column], page), 0, column + 1);
    }
    // `n` is at once the grid row, the ending of the field names and, less one, the index in
    // service_positions. For n = 3 the fields are pos3, ves3, typ3, dwt3 and per3, the lookup goes
    // to service_positions[2], and all of it stands in row 3 below the captions.
    for (int n = 1; n <= 7; ++n) {
        const std::string number = std::to_string(n);
        const std::string pos = "pos" + number, ves = "ves" + number, typ = "typ" + number,
                          dwt = "dwt" + number, per = "per" + number;
        grid->addWidget(new QLabel(QString::number(n), page), n, 0);
        service_positions[n - 1] = make_position_lookup(page, pos.c_str(), pos.c_str());
        grid->addWidget(service_positions[n - 1], n, 1);
        grid->addWidget(make_box(page, ves.c_str(), ves), n, 2);
        grid->addWidget(make_box(page, typ.c_str(), typ), n, 3);
        app::TxtEdKls* deadweight =
            make_box(page, dwt.c_str(), dwt, false, QStringLiteral("\\d{0,7}"));
        grid->addWidget(deadweight, n, 4);
        grid->addWidget(make_box(page, per.c_str(), per), n, 5);
    }
    auto* totals = new QFormLayout;
    totals->addRow(QStringLiteral("Total Service"), make_box(page, "tts", "tts"));
    totals->addRow(QStringLiteral("As"), make_box(page, "tts_as", "tts_as"));
    // The service lines end at row 7, so the totals go to row 8 across all six columns, and row 9
    // takes the spare height.
    grid->addLayout(totals, 8, 0, 1, 6);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 4);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(5, 3);
    grid->setRowStretch(9, 1);
}

void EdSeam::refresh_edit(const QString& what_do) {
    // Undoes the disabling that addreplace left behind.
    pages->setEnabled(true);
    // Loading comes first: the lookups then show names for the codes of this record, and
    // mark_pages judges the boxes by their new contents.
    binder_->load();
    position->initname();
    for (app::RefCall* lookup : service_positions) lookup->initname();
    pages->setCurrentIndex(0);
    app::mark_pages(pages);
    const bool adding = what_do == QLatin1String("ADD");
    std::string held;
    xbase::Table* table = viewer_.table();
    // `held` stays empty for ADD, without a table, at the end of the table or when the field can't
    // be read. set_picture then shows an empty frame, so the photo of the seaman shown before
    // doesn't linger.
    if (!adding && table != nullptr && !table->eof()) {
        if (auto value = table->get("photo"); value.ok()) held = value->text();
    }
    photo->set_picture(held);
    show_photo(!adding);
}

void EdSeam::show_photo(bool shown) {
    photo->setVisible(shown);
    photo->setEnabled(shown);
    // The button is disabled but stays in view, whereas the photo is hidden altogether.
    add_foto->setEnabled(shown);
}

bool EdSeam::check_save() {
    // Set before the names are tested, so the viewer counts as changed even when the SAVE is
    // refused for a missing name.
    viewer_.waschanged = true;
    // A box marked as holding no value of its field marks its page too.
    app::mark_pages(pages);
    // A name made of blanks counts as missing. The nationality and the position are not tested, so
    // a seaman can be saved without them.
    return filled(Text1) && filled(giv_name) && filled(famr) && filled(givr) && filled(fam2r);
}

xbase::Status EdSeam::addreplace() {
    // Nothing is written here; the method just resets the controls, and refresh_edit enables them
    // again.
    pages->setEnabled(false);
    pages->setCurrentIndex(0);
    show_photo(false);
    return {};
}

void EdSeam::add_photo() {
    util::FileRequest request;
    request.title = "Add Photo ...";
    request.button_caption = "Select";
    request.filters = {{"BMP", "*.bmp"}, {"JPEG", "*.jpg *.jpeg"}, {"PNG", "*.png"}};
    const std::string chosen = util::interaction().choose_file(request);
    if (chosen.empty()) return;
    // The file is read before the record is locked, so the lock is not held while the user chooses
    // a file or reads an error message.
    const PhotoFile file = read_photo_file(QString::fromStdString(chosen));
    if (!file.error.isEmpty()) {
        util::interaction().ask(file.error.toStdString(), util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    // The photo goes to the record at once, under its lock; SAVE and CANCEL leave it.
    const std::string& alias = viewer_.alias();
    if (viewer_.table() == nullptr) return;
    // The table may stand on another record by now, so it goes back to the one the viewer
    // remembers. With no position remembered, the photo goes to the record the table stands on.
    if (!viewer_.cur_nrec.empty()) storage::go_to_position(alias, viewer_.cur_nrec);
    if (!storage::rec_lock(0, alias)) return;
    const xbase::Status written = viewer_.table()->put("photo", xbase::Value::Text(file.bytes));
    // Unlocked before the result is looked at, so a failed write doesn't keep the record locked
    // while its message waits for an answer.
    storage::rec_unlock(alias);
    if (!written.ok()) {
        util::interaction().ask(written.message(), util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    // Reached after a successful write, so the frame changes when the record has the new picture
    // and keeps the old one after a failure.
    photo->set_picture(file.bytes);
}

}  // namespace refs
