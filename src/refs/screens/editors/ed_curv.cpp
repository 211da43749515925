/*
 * Edits one exchange rate: a currency lookup, a date and a rate box over the viewer's memory
 * record. Showing a record loads the boxes and then sets the lookup's text by hand. The save check
 * takes the currency from the memory record, but the date and rate from the text in their boxes.
 */
#include "refs/screens/editors/ed_curv.h"

#include "app/shared/text.h"
#include "platform/xbase/date.h"
#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"
#include "util/text.h"

namespace refs {

CurrencyLookup::CurrencyLookup(ViewKls& viewer, QWidget* parent)
    : app::RefCall(QStringLiteral("V_NVAL"), parent), viewer_(viewer) {}

bool CurrencyLookup::storclas(const QString& what_do) {
    const bool result = app::RefCall::storclas(what_do);
    // Runs after the store, so the viewer checks the new code; its answer is dropped and the
    // caller gets the store's own result.
    viewer_.check_save();
    return result;
}

EdCurv::EdCurv(ViewKls& viewer) : EditorForm(viewer) {
    currency = new CurrencyLookup(viewer, this);
    currency->setObjectName(QStringLiteral("currency"));
    currency->len_code = 3;
    currency->var_code = app::bind_memory(viewer.m, "val_name");
    currency->host = &viewer;
    add_row(QStringLiteral("Currency"), currency);
    Text1 = currency->ref_name;
    val_date = add_box(QStringLiteral("Date"), "val_date", "val_date");
    // The pattern also accepts an empty box and "5.", so check_save still has to refuse a missing
    // rate.
    val_cur = add_box(QStringLiteral("ROE"), "val_cur", "val_cur", false,
                      QStringLiteral("\\d{0,7}(\\.\\d{0,11})?"));
    fit_to_fields(this, viewer.config.nam_bd);
}

void EdCurv::refresh_edit(const QString&) {
    binder_->load();
    const xbase::Value* code = viewer_.m.find("val_name");
    currency->ref_name->setText(code ? app::value_text(*code).trimmed() : QString());
}

bool EdCurv::check_save() {
    viewer_.waschanged = true;
    const xbase::Value* code = viewer_.m.find("val_name");
    const bool has_currency = code && !util::blank(code->text());
    // Text that is no date gives no value, and a parsed date can still be empty; has_date rules
    // out both.
    const auto date = xbase::Date::parse_dmy(val_date->text().trimmed().toStdString());
    const bool has_date = date && !date->empty();
    // A rate of 0 is empty, as the xBase engines count an N field of zero.
    const auto rate = app::parse_value(xbase::Value::Kind::kNumber, val_cur->text());
    const bool has_rate = rate && rate->number() && !rate->number()->is_zero();
    return has_currency && has_date && has_rate;
}

}  // namespace refs
