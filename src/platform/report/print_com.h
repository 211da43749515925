// print_com: the print buttons of a screen (ComPrint, ComPreview). filrep names the layout;
// do_rep("PRINT") prints the lines of the screen's print_bas on the user's report printer and
// do_rep("VIEW") previews them. Screens override do_rep to fill the lines and choose filrep,
// then call PrintCom::do_rep. print_com_pg adds the choice of all pages or a range.
#pragma once

#include <QHash>
#include <QPrinterInfo>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

#include "platform/report/page_model.h"
#include "platform/report/print_bas.h"

class QPushButton;
class QRadioButton;
class QButtonGroup;
class QSpinBox;

namespace report {

class PreviewDialog;

// Prints pages `first` to `last` on the user's report printer (ReportSettings::usr_prn_rep;
// "DEFAULT" the system's default), or into ReportSettings::print_to_pdf when that is set.
// A printer that does not exist gives "Printer Not Found: " + its name.
bool print_model(const PageModel& model, int first, int last);

// The system's printer (a CUPS queue) of that name (blanks around it ignored); "DEFAULT" the
// default queue. A null QPrinterInfo when the system has none of that name.
QPrinterInfo system_printer(const QString& name);

class PrintCom : public QWidget {
    Q_OBJECT
  public:
    explicit PrintCom(QWidget* parent = nullptr);
    ~PrintCom() override;

    QPushButton* ComPrint;
    QPushButton* ComPreview;
    QString filrep;                  // the layout's name
    PrintBas* print_bas = nullptr;   // the screen's line buffer
    QHash<QString, QString> header;  // header values for the layout's placeholders

    // "PRINT" or "VIEW". Faults (no layout, unreadable lines) are shown through the Interaction.
    virtual void do_rep(const QString& what_do);

    // The preview shown last by do_rep("VIEW"), while it is open.
    PreviewDialog* preview() const { return preview_; }
    // Whether do_rep("VIEW") waits for the preview to close (false in tests).
    void set_modal_preview(bool modal) { modal_preview_ = modal; }

  protected:
    // The pages do_rep("PRINT") prints (1-based, inclusive).
    virtual std::pair<int, int> page_range(int page_count) const { return {1, page_count}; }

  private:
    PreviewDialog* preview_ = nullptr;
    bool modal_preview_ = true;
};

class PrintComPg : public PrintCom {
    Q_OBJECT
  public:
    explicit PrintComPg(QWidget* parent = nullptr);

    QButtonGroup* opGrAll;  // 1 = OpAll (every page), 2 = OpPg (the range spFrom..spTo)
    QRadioButton* OpAll;
    QRadioButton* OpPg;
    QSpinBox* spFrom;
    QSpinBox* spTo;

    // Enables the spinners only for a range.
    void valid();

  protected:
    std::pair<int, int> page_range(int page_count) const override;
};

}  // namespace report
