/*
 * Lets the user pick one printer for reports and one for invoices and stores both by name. The
 * constructor fills both boxes from the same list and selects the names held in the USR_PRN_REP
 * and USR_PRN_INV variables of the shared run state. SAVE hands the two displayed names to
 * app::save_printers, while CANCEL calls app::read_user_settings on that same state before it
 * closes the dialog.
 */
#include "admin/screens/printers_screen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include "app/screens/program_end.h"
#include "app/settings.h"
#include "util/interaction.h"
#include "util/paths.h"

namespace admin_screens {
namespace {

// findText compares the whole text and its case, so a stored "hp1" does not select "HP1". A name
// that is not in the list selects entry 0, which is DEFAULT when the list comes from
// printer_choices.
void choose(QComboBox* box, const QString& stored) {
    const int index = box->findText(stored.trimmed());
    box->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace

QStringList printer_choices() {
    QStringList choices = {QStringLiteral("DEFAULT")};
    choices << QPrinterInfo::availablePrinterNames();
    return choices;
}

PrintersScreen::PrintersScreen(app::RunState& state, QWidget* parent, QStringList choices)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("adm_user"));
    setWindowTitle(tr("USER Printers Definition"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(tr("Printers Definition"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    reports = new QComboBox(this);
    reports->setObjectName(QStringLiteral("reports"));
    invoices = new QComboBox(this);
    invoices->setObjectName(QStringLiteral("invoices"));
    for (QComboBox* box : {reports, invoices}) {
        box->addItems(choices);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    choose(reports, QString::fromStdString(state_.vars.text("USR_PRN_REP")));
    choose(invoices, QString::fromStdString(state_.vars.text("USR_PRN_INV")));
    form->addRow(tr("Reports"), reports);
    form->addRow(tr("Invoices"), invoices);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save_button = new QPushButton(tr("SAVE"), this);
    cancel_button = new QPushButton(tr("CANCEL"), this);
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(save_button, &QPushButton::clicked, this, [this] { app::guarded([this] { save(); }); });
    connect(cancel_button, &QPushButton::clicked, this, [this] { cancel(); });
}

void PrintersScreen::save() {
    xbase::Status status = app::save_printers(state_, reports->currentText().toStdString(),
                                              invoices->currentText().toStdString());
    if (!status.ok()) {
        util::interaction().ask(status.message(), util::Buttons::kOk, util::Icon::kStop);
    }
    // The dialog closes as accepted after a failed save too; the message box above is the only
    // sign of the failure.
    accept();
}

void PrintersScreen::cancel() {
    app::read_user_settings(state_);
    reject();
}

}  // namespace admin_screens
