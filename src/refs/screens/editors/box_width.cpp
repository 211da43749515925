#include "refs/screens/editors/box_width.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

#include "app/shared/ref_call.h"
#include "storage/catalogue.h"

namespace refs {
namespace {

bool same_name(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

const xbase::FieldSpec* field_of(const std::string& logical_table, const std::string& field) {
    for (const xbase::FieldSpec& spec : storage::layout_of(logical_table)) {
        if (same_name(spec.name, field)) return &spec;
    }
    return nullptr;
}

// Characters a box of the field shows; 0 for fields whose boxes are not sized (memo, picture).
int shown_chars(const xbase::FieldSpec& spec) {
    switch (spec.type) {
        case 'C':
        case 'N':
            return spec.width;
        case 'D':
            return 10;  // dd.mm.yyyy
        case 'L':
            return 1;
        default:
            return 0;
    }
}

}  // namespace

int box_width_for(const QLineEdit* box, int chars, bool digits) {
    const QFontMetrics metrics = box->fontMetrics();
    // The frame and inner margins: what the box's own size hint adds to its 17 "x".
    const int frame =
        std::max(8, box->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x')));
    // One character more than the field holds, for the cursor after the last one. Short codes
    // are capitals, wider than the average character.
    const QChar widest = digits ? QLatin1Char('0') : QLatin1Char('M');
    const int text = digits || chars <= 4 ? metrics.horizontalAdvance(QString(chars + 1, widest))
                                          : metrics.averageCharWidth() * (chars + 1);
    return text + frame;
}

void fit_lookup(app::RefCall* lookup, int chars) {
    const int box = box_width_for(lookup->ref_name, chars, false);
    lookup->ref_name->setMaximumWidth(box);
    lookup->setMaximumWidth(box + lookup->ref_comm->sizeHint().width());
}

void fit_to_fields(QWidget* editor, const std::string& logical_table) {
    for (QLineEdit* box : editor->findChildren<QLineEdit*>()) {
        const xbase::FieldSpec* spec = field_of(logical_table, box->objectName().toStdString());
        if (spec == nullptr || shown_chars(*spec) == 0) continue;
        const bool digits = spec->type == 'N' || spec->type == 'D';
        box->setMaximumWidth(box_width_for(box, shown_chars(*spec), digits));
        if (spec->type == 'C') box->setMaxLength(spec->width);
    }
    for (app::RefCall* lookup : editor->findChildren<app::RefCall*>()) {
        const xbase::FieldSpec* name = field_of(lookup->lookup.bd_kls, lookup->lookup.kls_name);
        if (name != nullptr && shown_chars(*name) > 0) fit_lookup(lookup, shown_chars(*name));
    }
    for (QComboBox* list : editor->findChildren<QComboBox*>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setSizePolicy(QSizePolicy::Maximum, list->sizePolicy().verticalPolicy());
    }
}

}  // namespace refs
