// The report preview: pages, zoom, print, and save as PDF. It draws through the same renderer as
// printing, on the preview's own printer.
#pragma once

#include <QDialog>

#include "platform/report/page_model.h"

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace report {

class PreviewDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PreviewDialog(PageModel model, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    QPrintPreviewWidget* preview() const { return preview_; }
    int page_count() const;
    // Asks for a file name (through the Interaction) and writes every page as PDF; false when
    // cancelled or failed.
    bool save_pdf();
    // Prints every page on the user's report printer.
    void print();

  private:
    void update_page_label();

    PageModel model_;
    QPrinter* printer_;
    QPrintPreviewWidget* preview_;
    QLabel* page_label_;
};

}  // namespace report
