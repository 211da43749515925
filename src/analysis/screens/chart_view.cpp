/*
 * Draws two bar charts, one above the other, and sends the same pair to the screen, an image, a
 * PDF page or a printer. show_data builds a fresh chart for each view through new_chart and fill
 * and swaps it in, while the views last as long as the widget. The outputs share paint_on, which
 * renders whatever the views hold at that moment, so before the first show_data they carry titles
 * but no bars.
 */
#include "analysis/screens/chart_view.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/shared/text.h"

namespace analysis {

namespace {

QChart* new_chart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    // Bars stand at full height at once, so a picture or print taken right after show_data is
    // complete.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Bars of `data` into `chart`, which shows nothing yet.
void fill(QChart* chart, const ChartData& data, bool stacked, const QString& currency) {
    QAbstractBarSeries* series = stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                         : static_cast<QAbstractBarSeries*>(new QBarSeries);
    // Stays 0 when there are no data or only negative values; the axis then falls back to the
    // range 0 to 1.
    double top = 0;
    std::vector<double> column_sums(data.months.size());
    for (const ChartSeries& s : data.series) {
        auto* set = new QBarSet(app::shown(s.name));
        for (size_t i = 0; i < s.values.size(); ++i) {
            const double v = s.values[i].to_double();
            *set << v;
            // The same index addresses column_sums, which has one entry per month: a series may
            // hold fewer values than data.months, but not more.
            column_sums[i] += v;
            top = std::max(top, v);
        }
        series->append(set);
    }
    // A stacked bar reaches the sum of its month: 300 and 200 need an axis up to 500, while side
    // by side 300 is enough.
    if (stacked)
        for (double sum : column_sums) top = std::max(top, sum);
    chart->addSeries(series);
    auto* months = new QBarCategoryAxis;
    // "MM.YYYY" as "MM.YY" under the bars, upright when more than a year is shown.
    for (const std::string& m : data.months) {
        // "03.2024" gives "03." and "24", so "03.24"; a label of another length is kept whole.
        months->append(QString::fromStdString(m.size() == 7 ? m.substr(0, 3) + m.substr(5) : m));
    }
    months->setTruncateLabels(false);
    months->setLabelsAngle(data.months.size() > 12 ? -90 : 0);
    chart->addAxis(months, Qt::AlignBottom);
    // attachAxis works only once the chart holds both the series and the axis, hence addSeries and
    // addAxis come first.
    series->attachAxis(months);
    auto* amounts = new QValueAxis;
    // Leaves 8% of room above the tallest bar: 500 gives 540.
    amounts->setRange(0, top > 0 ? top * 1.08 : 1);
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    amounts->setTitleText(currency);
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
}

}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    salary_view = new QChartView(new_chart(tr("Salary cost per month")), this);
    payments_view = new QChartView(new_chart(tr("Payments per month")), this);
    for (QChartView* view : {salary_view, payments_view}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(220);
        layout->addWidget(view, 1);
    }
}

void ChartView::show_data(const ChartData& salary, bool stacked, const ChartData& payments,
                          const QString& currency, const QString& title) {
    // A new chart each time: axes and series of the one before leave nothing behind.
    auto replace = [&](QChartView* view, const QString& caption, const ChartData& data,
                       bool stack) {
        QChart* chart = new_chart(caption);
        fill(chart, data, stack, currency);
        // setChart hands the earlier chart back to the caller, so it is fetched first and deleted
        // only after the view has let it go.
        QChart* before = view->chart();
        view->setChart(chart);
        delete before;
    };
    replace(salary_view, tr("Salary cost per month, %1").arg(title), salary, stacked);
    replace(payments_view, tr("Payments per month: debit and credit, %1").arg(title), payments,
            false);
}

void ChartView::paint_on(QPainter& painter, const QRect& target) const {
    const int half = target.height() / 2;
    salary_view->render(&painter, QRectF(target.left(), target.top(), target.width(), half));
    payments_view->render(&painter,
                          QRectF(target.left(), target.top() + half, target.width(), half));
}

QImage ChartView::picture(QSize size) const {
    // Each side is raised on its own: a widget of 1200 by 500 gives a picture of 1200 by 700.
    if (size.isEmpty()) size = QSize(std::max(width(), 900), std::max(height(), 700));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_on(painter, image.rect());
    return image;
}

bool ChartView::save(const QString& file) const {
    if (QFileInfo(file).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfWriter pdf(file);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setResolution(150);
        QPainter painter;
        if (!painter.begin(&pdf)) return false;
        // The painter's origin already lies inside the page margins, so only the size of the paint
        // rectangle is taken, not its offset.
        paint_on(painter, QRect(QPoint(0, 0), pdf.pageLayout().paintRectPixels(150).size()));
        return painter.end();
    }
    return picture().save(file, "PNG");
}

void ChartView::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    paint_on(painter, printer.pageLayout().paintRectPixels(printer.resolution()));
}

}  // namespace analysis
