/*
 * Shows a paginated report in a dialog with buttons for paging, zoom, printing and saving. The
 * preview widget asks for its pages through a signal, and the dialog answers by drawing model_ on
 * the printer handed to it; previewChanged then refreshes the page label. Printing and saving
 * start again from model_, so the zoom and the current page do not affect them.
 */
#include "platform/report/preview_dialog.h"

#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/report/print_com.h"
#include "platform/report/render.h"
#include "util/interaction.h"

namespace report {

PreviewDialog::PreviewDialog(PageModel model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), printer_(new QPrinter(QPrinter::HighResolution)) {
    setWindowTitle(tr("Preview"));
    prepare_printer(model_, *printer_);
    // As a PDF device the printer needs no installed one behind it.
    printer_->setOutputFormat(QPrinter::PdfFormat);
    preview_ = new QPrintPreviewWidget(printer_, this);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { render_pages(model_, *printer); });

    auto* bar = new QToolBar(this);
    bar->addAction(tr("First"), preview_, [this] { preview_->setCurrentPage(1); });
    bar->addAction(tr("Previous"), preview_,
                   [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
    page_label_ = new QLabel(this);
    bar->addWidget(page_label_);
    bar->addAction(tr("Next"), preview_,
                   [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
    bar->addAction(tr("Last"), preview_, [this] { preview_->setCurrentPage(page_count()); });
    bar->addSeparator();
    bar->addAction(tr("Zoom In"), preview_, [this] { preview_->zoomIn(); });
    bar->addAction(tr("Zoom Out"), preview_, [this] { preview_->zoomOut(); });
    bar->addAction(tr("Fit Width"), preview_, [this] { preview_->fitToWidth(); });
    bar->addSeparator();
    bar->addAction(tr("Print"), this, [this] { print(); });
    bar->addAction(tr("Save as PDF"), this, [this] { save_pdf(); });
    // Connected before updatePreview below, so that the first build of the pages fills the label
    // too.
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { update_page_label(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(preview_, 1);
    resize(900, 1000);
    preview_->updatePreview();
}

// The printer is no QObject and the preview widget does not own it, so no parent deletes it.
PreviewDialog::~PreviewDialog() {
    delete printer_;
}

int PreviewDialog::page_count() const {
    return preview_->pageCount();
}

void PreviewDialog::update_page_label() {
    page_label_->setText(tr("Page %1 of %2").arg(preview_->currentPage()).arg(page_count()));
}

// False covers both a cancelled choice, seen as an empty path, and a failed write, which the user
// has been told of by then.
bool PreviewDialog::save_pdf() {
    util::FileRequest request;
    request.title = tr("Save as PDF").toStdString();
    request.button_caption = tr("Save").toStdString();
    request.filters = {{"PDF", "*.pdf"}};
    request.for_saving = true;
    std::string path = util::interaction().choose_file(request);
    if (path.empty()) return false;
    auto status = write_pdf(model_, QString::fromStdString(path));
    if (!status.ok()) {
        util::interaction().ask(status.message(), util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    return true;
}

// Takes the page count from the model, not from the preview widget, and leaves printer_ with its
// PDF format out of it.
void PreviewDialog::print() {
    print_model(model_, 1, int(model_.pages.size()));
}

}  // namespace report
