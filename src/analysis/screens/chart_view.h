// The chart page's drawing: the salary cost per month (a bar series per vessel, or bars stacked
// by list kind) over the payments' debit and credit per month, drawn with Qt Charts from the
// analysis' ChartData; printable and saved as PNG or PDF.
#pragma once

#include <QWidget>

#include "analysis/chart.h"

class QChart;
class QChartView;

namespace analysis {

class ChartView : public QWidget {
    Q_OBJECT
  public:
    explicit ChartView(QWidget* parent = nullptr);

    // Draws both charts; `stacked` stacks the salary series. `currency` labels the axes.
    void show_data(const ChartData& salary, bool stacked, const ChartData& payments,
                   const QString& currency, const QString& title);

    // The two charts as one picture of `size` pixels (the widget's own size when empty).
    QImage picture(QSize size = {}) const;
    // Saves picture() as PNG, or both charts on an A4 landscape page as PDF (by the extension).
    bool save(const QString& file) const;
    // Prints both charts on one page through the system's print dialog.
    void print();

    QChartView* salary_view = nullptr;
    QChartView* payments_view = nullptr;

  private:
    void paint_on(QPainter& painter, const QRect& target) const;
};

}  // namespace analysis
