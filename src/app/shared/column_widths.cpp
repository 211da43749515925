/*
 * Takes the largest of three estimates for each visible column (declared characters, header text,
 * rows already loaded), applies it and adds it to the running total.
 */
#include "app/shared/column_widths.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>

#include "app/shared/register_model.h"

namespace app {

int fit_columns(QTableView& list, const RegisterModel& model) {
    const QFontMetrics metrics = list.fontMetrics();
    // A cell's text has the style's margin on either side, and a little air.
    const int padding =
        2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) + 6;
    const QFontMetrics header_metrics = list.horizontalHeader()->fontMetrics();
    // The scroll bar's width is counted even while the bar is hidden.
    int total = 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < model.columnCount(); ++column) {
        if (list.isColumnHidden(column)) continue;
        const int chars = model.declared_chars(column).value_or(0);
        // With an average character of 7 pixels and a padding of 12, ten declared characters give
        // 82; an undeclared length gives 0 and leaves the choice to header and rows.
        int width = chars > 0 ? metrics.averageCharWidth() * chars + padding : 0;
        const QString header = model.headerData(column, Qt::Horizontal).toString();
        width = std::max(width, header_metrics.horizontalAdvance(header) + 2 * padding);
        // The cast is needed because QTableView makes this method protected, while the base class
        // has it public.
        width = std::max(width, static_cast<QAbstractItemView&>(list).sizeHintForColumn(column));
        list.setColumnWidth(column, width);
        total += width;
    }
    return total;
}

}  // namespace app
