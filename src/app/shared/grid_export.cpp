/*
 * Turns a table view into CSV rows as the user sees it and writes them to a chosen file. The
 * action made by add_csv_export() asks for a path and calls export_grid(), which collects the rows
 * through grid_rows() and hands the finished document to write_file_whole(). Display texts pass
 * through export_cell() on the way; values given under kExportRole skip it.
 */
#include "app/shared/grid_export.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <filesystem>

#include "util/interaction.h"
#include "util/whole_file.h"

namespace app {

std::string export_cell(const QString& shown) {
    // Only the shape is tested: "1.5.2026" has too few digits and stays as shown.
    static const QRegularExpression date(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
    // The back-reference wants the same separator throughout: "1 234 567.50" becomes "1234567.50",
    // while "1 234,567.50" does not match and stays as it is.
    static const QRegularExpression grouped(
        QStringLiteral("^-?\\d{1,3}(?:([ ,\\x{00A0}])\\d{3})(?:\\1\\d{3})*(?:\\.\\d+)?$"));
    const QString text = shown.trimmed();
    if (const auto m = date.match(text); m.hasMatch())
        return (m.captured(3) + u'-' + m.captured(2) + u'-' + m.captured(1)).toStdString();
    // A comma without a decimal point after it may be a list ("1,234") as well as a thousand:
    // only amounts with their decimals lose their separators.
    if (grouped.match(text).hasMatch() && text.contains(u'.')) {
        QString plain = text;
        plain.remove(u' ').remove(u',').remove(QChar(0x00A0));
        return plain.toStdString();
    }
    return text.toStdString();
}

std::vector<util::CsvRow> grid_rows(QTableView* view) {
    std::vector<util::CsvRow> out;
    QAbstractItemModel* model = view->model();
    // Without a model there is not even a head row; a model without rows still gives its heads.
    if (!model) return out;
    while (model->canFetchMore({})) model->fetchMore({});
    const QHeaderView* header = view->horizontalHeader();
    std::vector<int> columns;
    // Walks the header by place on screen but collects logical indexes, which the model calls
    // below need.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !view->isColumnHidden(logical)) columns.push_back(logical);
    }
    util::CsvRow heads;
    for (int c : columns)
        heads.push_back(
            model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    out.push_back(std::move(heads));
    for (int r = 0; r < model->rowCount(); ++r) {
        if (view->isRowHidden(r)) continue;
        util::CsvRow cells;
        for (int c : columns) {
            const QModelIndex index = model->index(r, c);
            // A valid but empty value counts as given; only an invalid one falls back to the
            // display text.
            const QVariant exact = model->data(index, kExportRole);
            cells.push_back(exact.isValid() ? exact.toString().toStdString()
                                            : export_cell(model->data(index).toString()));
        }
        out.push_back(std::move(cells));
    }
    return out;
}

xbase::Status export_grid(QTableView* view, const std::string& path) {
    return util::write_file_whole(path, util::csv_document(grid_rows(view)));
}

void add_csv_export(QTableView* view) {
    auto* action = new QAction(QStringLiteral("Export to CSV…"), view);
    action->setObjectName(QStringLiteral("export_csv"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // The shortcut works only while the view itself has the focus, so several lists in one window
    // can each own Ctrl+Shift+E.
    action->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(action);
    // A view that already has another context menu policy keeps it, and the shortcut still works
    // there.
    if (view->contextMenuPolicy() == Qt::DefaultContextMenu)
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(action, &QAction::triggered, view, [view] {
        util::FileRequest request;
        request.title = "Export to CSV";
        request.button_caption = "Save";
        request.filters = {{"CSV", "*.csv"}};
        request.for_saving = true;
        request.start_folder = QDir::homePath().toStdString();
        std::string path = util::interaction().choose_file(request);
        if (path.empty()) return;
        if (!std::filesystem::path(path).has_extension()) path += ".csv";
        const xbase::Status written = export_grid(view, path);
        if (!written.ok())
            util::interaction().ask(written.message(), util::Buttons::kOk, util::Icon::kStop);
    });
}

}  // namespace app
