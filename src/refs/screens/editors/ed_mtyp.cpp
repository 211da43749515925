/*
 * Edits a payment item through a name box and two drop-down lists, whose letters come from the
 * register's configuration. A choice puts its letter into the memory record at once, and
 * refresh_edit selects the lines from that record. On saving, addreplace fills a blank razdel with
 * a letter cut from the register's filter.
 */
#include "refs/screens/editors/ed_mtyp.h"

#include "app/shared/text.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"

namespace refs {
namespace {

// The lines of the two lists by letter.
const char* const kKudaShown[] = {"C", "Credit", "D", "Debit", nullptr};
const char* const kOwnerShown[] = {"O", "Owner", "F", "Charterer", "C", "Captain", nullptr};

// Steps through letter and caption pairs up to the closing nullptr, so new pairs go before it.
// With kKudaShown 'D' gives "Debit"; a letter without a pair, such as 'X', is shown as itself.
QString shown_for(char letter, const char* const* shown) {
    for (const char* const* pair = shown; *pair != nullptr; pair += 2) {
        if ((*pair)[0] == letter) return QString::fromLatin1(pair[1]);
    }
    return QString(QLatin1Char(letter));
}

// Trimmed because show_letter looks for an exact match, which padding would prevent.
QString trimmed_text(const xbase::MemoryRecord& record, const char* field) {
    const xbase::Value* value = record.find(field);
    return value ? app::value_text(*value).trimmed() : QString();
}

}  // namespace

// Takes the second character, the one after an opening quote: 'K'=razdel gives K. A filter shorter
// than two characters gives an empty string.
std::string section_letter(const std::string& filter) {
    return filter.size() >= 2 ? filter.substr(1, 1) : std::string();
}

EdMtyp::EdMtyp(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("Name"), "acc_name", "acc_name", true);
    kuda = add_letters(QStringLiteral("TYPE"), "kuda", viewer.config.valdBO, kKudaShown);
    r_kod = add_letters(QStringLiteral("Own  / Chrs / Captain"), "r_kod", viewer.config.valM3,
                        kOwnerShown);
    fit_to_fields(this, viewer.config.nam_bd);
}

QComboBox* EdMtyp::add_letters(const QString& caption, const char* field,
                               const std::string& letters, const char* const* shown) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(field));
    for (const char letter : letters) {
        list->addItem(shown_for(letter, shown), QString(QLatin1Char(letter)));
    }
    list->setEnabled(!letters.empty());
    // A choice stores its letter and evaluates nothing.
    const std::string name = field;
    // activated is emitted for the user's choice only, so show_letter can select a line without
    // writing to the memory record.
    connect(list, &QComboBox::activated, this, [this, list, name](int index) {
        viewer_.m.set(name, xbase::Value::Text(list->itemData(index).toString().toStdString()));
    });
    add_row(caption, list);
    return list;
}

void EdMtyp::show_letter(QComboBox* list, const char* field) {
    // A letter the list does not offer gives index -1: no line is selected, and the memory record
    // keeps its letter.
    list->setCurrentIndex(list->findData(trimmed_text(viewer_.m, field)));
}

void EdMtyp::refresh_edit(const QString& what_do) {
    // The starting letters must be in the memory record before the lists are set from it below.
    if (what_do == QLatin1String("ADD")) {
        viewer_.m.set("kuda", xbase::Value::Text("C"));
        viewer_.m.set("r_kod", xbase::Value::Text("O"));
    }
    binder_->load();
    show_letter(kuda, "kuda");
    show_letter(r_kod, "r_kod");
}

bool EdMtyp::check_save() {
    return filled(Text1);
}

xbase::Status EdMtyp::addreplace() {
    xbase::Table* table = viewer_.table();
    if (table == nullptr) return {};
    auto razdel = table->get("razdel");
    // A razdel already filled is kept, and one that cannot be read is passed over without failing
    // the save.
    if (!razdel.ok() || !QString::fromStdString(razdel->text()).trimmed().isEmpty()) return {};
    const std::string letter = section_letter(viewer_.config.filter);
    if (letter.empty()) return {};
    return table->put("razdel", xbase::Value::Text(letter));
}

}  // namespace refs
