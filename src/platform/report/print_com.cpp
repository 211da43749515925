/*
 * Takes a click on a screen's print or preview button through to paper, a PDF file or a preview
 * dialog. do_rep builds the page model from the line buffer, then either passes it with a page
 * range to print_model or moves it into a PreviewDialog. The range comes from the virtual
 * page_range, which PrintComPg answers from its radio buttons and spinners. Failures to build or
 * print are shown to the user in a stop message.
 */
#include "platform/report/print_com.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <string>

#include "platform/report/preview_dialog.h"
#include "platform/report/render.h"
#include "platform/report/report_job.h"
#include "platform/report/report_settings.h"
#include "util/interaction.h"

namespace report {

namespace {
void stop_message(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}
}  // namespace

QPrinterInfo system_printer(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.compare("DEFAULT", Qt::CaseInsensitive) == 0) return QPrinterInfo::defaultPrinter();
    // CUPS finds a queue by its name in any case ("hr_laser" is the queue HR_Laser).
    return QPrinterInfo::printerInfo(wanted);
}

bool print_model(const PageModel& model, int first, int last) {
    // Pages asked for beyond the report's end print nothing, which is said rather than sent to
    // the printer as an empty job.
    const int pages = int(model.pages.size());
    // With 3 pages, a request for 2 to 9 becomes 2 to 3, while 5 to 9 becomes 5 to 3 and is
    // refused below. An empty report gives 1 to 0 and is refused as well.
    first = std::max(first, 1);
    last = std::min(last, pages);
    if (first > last) {
        stop_message("The report has " + std::to_string(pages) + " pages: page " +
                     std::to_string(first) + " is not among them.");
        return false;
    }
    const ReportSettings& settings = report_settings();
    // Decided before the printer lookup, so PDF output works without any printer.
    if (!settings.print_to_pdf.isEmpty()) {
        auto status = write_pdf(model, settings.print_to_pdf, first, last);
        if (!status.ok()) stop_message(status.message());
        return status.ok();
    }
    const QPrinterInfo info = system_printer(settings.usr_prn_rep);
    if (info.isNull()) {
        stop_message("Printer Not Found: " + settings.usr_prn_rep.toStdString());
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    auto status = print_pages(model, printer, first, last);
    if (!status.ok()) stop_message(status.message());
    return status.ok();
}

PrintCom::PrintCom(QWidget* parent) : QWidget(parent) {
    ComPrint = new QPushButton(tr("&Print"), this);
    ComPreview = new QPushButton(tr("Pre&view"), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ComPrint);
    layout->addWidget(ComPreview);
    // do_rep is virtual and runs at click time, so a screen's override is reached from both
    // buttons.
    connect(ComPrint, &QPushButton::clicked, this, [this] { do_rep("PRINT"); });
    connect(ComPreview, &QPushButton::clicked, this, [this] { do_rep("VIEW"); });
}

PrintCom::~PrintCom() = default;

void PrintCom::do_rep(const QString& what_do) {
    if (!print_bas) return;
    auto model = build_report(filrep, *print_bas, header);
    if (!model.ok()) {
        stop_message(model.status().message());
        return;
    }
    int pages = int(model->pages.size());
    // Any other word than PRINT, in whatever case, opens the preview.
    if (what_do.compare("PRINT", Qt::CaseInsensitive) == 0) {
        auto [first, last] = page_range(pages);
        print_model(*model, first, last);
        return;
    }
    // At most one preview exists per widget; an earlier one left from a non-modal call goes first.
    delete preview_;
    preview_ = new PreviewDialog(std::move(*model), this);
    // Closing must only hide the dialog: preview_ still points to it, and it is deleted explicitly
    // here or on the next call.
    preview_->setAttribute(Qt::WA_DeleteOnClose, false);
    if (modal_preview_) {
        preview_->exec();
        delete preview_;
        preview_ = nullptr;
    } else {
        preview_->show();
    }
}

PrintComPg::PrintComPg(QWidget* parent) : PrintCom(parent) {
    opGrAll = new QButtonGroup(this);
    OpAll = new QRadioButton(tr("&All"), this);
    OpPg = new QRadioButton(tr("Pa&ges"), this);
    opGrAll->addButton(OpAll, 1);
    opGrAll->addButton(OpPg, 2);
    OpAll->setChecked(true);
    spFrom = new QSpinBox(this);
    spTo = new QSpinBox(this);
    for (QSpinBox* box : {spFrom, spTo}) {
        // The page count is unknown until the report is built, so the spinners take a wide range
        // and page_range trims it later.
        box->setRange(1, 9999);
        box->setValue(1);
    }
    // The cast relies on the PrintCom constructor having installed a QHBoxLayout; the choices line
    // up after its two buttons.
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->addWidget(OpAll);
    row->addWidget(OpPg);
    row->addWidget(spFrom);
    row->addWidget(spTo);
    connect(opGrAll, &QButtonGroup::idClicked, this, [this] { valid(); });
    // idClicked fires only on user clicks, not for the setChecked above, so the initial state is
    // set here.
    valid();
}

void PrintComPg::valid() {
    bool range = opGrAll->checkedId() == 2;
    spFrom->setEnabled(range);
    spTo->setEnabled(range);
}

// The spinners may be filled in either order: 5 and 2 give pages 2 to 5. Only the end is capped,
// so 7 to 9 of a 3-page report returns {7, 3}, which print_model turns into its message.
std::pair<int, int> PrintComPg::page_range(int page_count) const {
    if (opGrAll->checkedId() != 2) return {1, page_count};
    int first = std::min(spFrom->value(), spTo->value());
    int last = std::max(spFrom->value(), spTo->value());
    return {first, std::min(last, page_count)};
}

}  // namespace report
