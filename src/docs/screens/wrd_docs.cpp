/*
 * Puts a modal window over a WrdDocs object, which holds the choices and does the work on files
 * and tables. Each control passes the user's action to docs_, and then the affected widgets are
 * filled again from it: show_templates after a new document kind or language, show_controls
 * wherever a stored copy or temporary file may have come or gone. Leaving goes through
 * docs_.leave(), which left_ keeps to one completed run, whether the window is closed or just
 * destroyed.
 */
#include "docs/screens/wrd_docs.h"

#include "app/shared/fields.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/screens/velmo.h"
#include "util/dates.h"

namespace docs {

WrdDocsDialog::WrdDocsDialog(const std::string& kod_man, QWidget* parent)
    : QDialog(parent), docs_(WrdDocs::open(kod_man, util::today())) {
    setObjectName(QStringLiteral("wrd_docs"));
    setWindowTitle(tr("Seaman's Documents"));

    document = new QComboBox(this);
    document->setObjectName(QStringLiteral("document"));
    // The entries follow the order of kDocumentKinds, so a row number is also the SeamanDocument
    // value; the cast in the handler below depends on it.
    for (const DocumentKind& kind : kDocumentKinds)
        document->addItem(QString::fromUtf8(kind.choice));
    const app::LanguageButtons language_choice = app::language_buttons(this);
    english = language_choice.english;
    russian = language_choice.russian;
    combotemp = new QComboBox(this);
    combotemp->setObjectName(QStringLiteral("combotemp"));
    combotemp->setMinimumContentsLength(30);
    generate = new QPushButton(tr("&Generate Document"), this);
    generate->setObjectName(QStringLiteral("generate"));
    view_edit = new QPushButton(tr("&View && Edit"), this);
    view_edit->setObjectName(QStringLiteral("view_edit"));
    exit = new QPushButton(tr("E&XIT"), this);
    exit->setObjectName(QStringLiteral("exit"));
    // Buttons in a QDialog are auto-default otherwise, and Enter in a combo box could then start a
    // document.
    for (QPushButton* b : {generate, view_edit, exit}) b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto caption = [this](const char* text, QWidget* buddy) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(buddy);
        return label;
    };
    grid->addWidget(caption("&Document", document), 0, 0);
    grid->addWidget(document, 0, 1);
    auto* languages = new QHBoxLayout;
    languages->setSpacing(0);
    languages->addWidget(english);
    languages->addWidget(russian);
    languages->addStretch();
    grid->addLayout(languages, 0, 2);
    grid->addWidget(caption("&Template", combotemp), 1, 0);
    grid->addWidget(combotemp, 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(generate);
    buttons->addWidget(view_edit);
    buttons->addStretch();
    buttons->addWidget(exit);
    grid->addLayout(buttons, 2, 0, 1, 3);

    // activated comes from the user's choice alone, so refilling combotemp in code does not call
    // choose_template.
    connect(document, &QComboBox::activated, this, [this](int index) {
        docs_.choose_document(static_cast<SeamanDocument>(index));
        show_templates();
        show_controls();
    });
    // No show_controls here: view_enabled depends on the document kind, not on the language.
    app::on_language_chosen(language_choice, this, [this](records::Language language) {
        docs_.choose_language(language);
        show_templates();
    });
    connect(combotemp, &QComboBox::activated, this,
            [this](int index) { docs_.choose_template(index); });
    connect(generate, &QPushButton::clicked, this, [this] {
        docs_.generate();
        show_controls();
    });
    connect(view_edit, &QPushButton::clicked, this, [this] {
        docs_.view_edit();
        show_controls();
    });
    connect(exit, &QPushButton::clicked, this, [this] { reject(); });

    setTabOrder(document, english);
    setTabOrder(english, russian);
    setTabOrder(russian, combotemp);
    setTabOrder(combotemp, generate);
    setTabOrder(generate, view_edit);
    setTabOrder(view_edit, exit);
    show_templates();
    show_controls();
    // Below the Service History screen.
    if (parent) move(parent->mapToGlobal(QPoint(0, parent->height() + 8)));
}

// Covers a window destroyed without passing through reject, so its temporary files are still
// settled.
WrdDocsDialog::~WrdDocsDialog() {
    if (!left_) docs_.leave();
}

void WrdDocsDialog::show_templates() {
    combotemp->clear();
    for (const WordTemplate& t : docs_.templates()) {
        combotemp->addItem(t.docname.empty() ? QString::fromStdString(t.fname)
                                             : QString::fromStdString(t.fname + "  " + t.docname));
    }
    // Rows match the indexes of templates(), as choose_template expects; -1, for an empty list,
    // leaves nothing selected.
    combotemp->setCurrentIndex(docs_.chosen_template());
}

void WrdDocsDialog::show_controls() {
    view_edit->setEnabled(docs_.view_enabled());
}

// EXIT, Esc and the title bar's close button all end here, so the files are settled before the
// dialog hides.
void WrdDocsDialog::reject() {
    if (!left_) {
        docs_.leave();
        left_ = true;
    }
    QDialog::reject();
}

}  // namespace docs
