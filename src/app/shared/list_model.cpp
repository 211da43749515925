/*
 * Feeds a table view from a RowSource and drives the sort indicator of the view's header. The row
 * count is taken once, when a source is set or reloaded, while text, font and background are read
 * from the source whenever the view asks. Rows that change behind the model therefore need a
 * reload. Sorting stays outside the model: a header click goes to the screen's function, and a
 * helper object owned by the view remembers the last accepted column and order, so that a refused
 * click can be undone.
 */
#include "app/shared/list_model.h"

#include <QBrush>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>

namespace app {

ListModel::ListModel(std::vector<RowColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

ListModel::~ListModel() = default;

void ListModel::set_source(std::unique_ptr<RowSource> source) {
    // Source and count change inside one reset, so an attached view does not ask the new source
    // for rows by the old count.
    beginResetModel();
    source_ = std::move(source);
    count_ = source_ ? source_->count() : 0;
    endResetModel();
}

void ListModel::reload() {
    beginResetModel();
    count_ = source_ ? source_->count() : 0;
    endResetModel();
}

void ListModel::set_captions(const std::vector<QString>& captions) {
    // The shorter list decides: two captions for three columns leave the third caption as it was,
    // and surplus captions are ignored.
    for (size_t i = 0; i < captions.size() && i < columns_.size(); ++i)
        columns_[i].caption = captions[i];
    if (!columns_.empty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

int ListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : count_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the count last told to the views, so a source that shrinks must
    // be followed by reload() before the next read.
    if (!source_ || !index.isValid() || index.row() >= count_ ||
        index.column() >= int(columns_.size()))
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return source_->cell(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant(columns_[size_t(index.column())].align);
        case Qt::FontRole:
            // A default QFont has no attributes set, so when a source only turns on bold, the
            // standard delegate still takes family and size from the view.
            return source_->font(index.row(), QFont());
        case Qt::BackgroundRole:
            if (const auto colour = source_->background(index.row())) return QBrush(*colour);
            return {};
        case Qt::ForegroundRole:
            if (source_->background(index.row())) return QBrush(Qt::black);
            return {};
        default:
            return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
    if (role == Qt::DisplayRole) return columns_[size_t(section)].caption;
    if (role == Qt::TextAlignmentRole) return QVariant(columns_[size_t(section)].align);
    return {};
}

namespace {

// The sorting of one grid: the screen's sort and the indicator shown last, a child of the view.
class HeaderSort : public QObject {
  public:
    HeaderSort(QTableView* view, std::function<bool(int, bool)> sort)
        : QObject(view), sort_(std::move(sort)) {
        // set_sort_indicator finds this object by its name among the view's children.
        setObjectName(QStringLiteral("header_sort"));
        QHeaderView* header = view->horizontalHeader();
        column_ = header->sortIndicatorSection();
        order_ = header->sortIndicatorOrder();
    }
    // The header turns its indicator itself on a click; what it showed before comes back when
    // the column is not one the list sorts by.
    void clicked(QHeaderView* header, int column, Qt::SortOrder order) {
        // The click is remembered after the sort returns, so it overrides a column the sort
        // function itself set through set_sort_indicator.
        if (sort_(column, order == Qt::AscendingOrder)) {
            remember(column, order);
            return;
        }
        // Putting the indicator back emits sortIndicatorChanged, which would come straight back
        // here as another click.
        const QSignalBlocker blocker(header);
        header->setSortIndicator(column_, order_);
    }
    void remember(int column, Qt::SortOrder order) {
        column_ = column;
        order_ = order;
    }

  private:
    std::function<bool(int, bool)> sort_;
    int column_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};

}  // namespace

void sort_by_header(QTableView* view, std::function<bool(int column, bool ascending)> sort) {
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Call this once for a view: a second call would add a second helper, and a click would then
    // run both sorts.
    auto* sorting = new HeaderSort(view, std::move(sort));
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, sorting,
                     [sorting, header](int column, Qt::SortOrder order) {
                         sorting->clicked(header, column, order);
                     });
}

void set_sort_indicator(QTableView* view, int column, bool ascending) {
    QHeaderView* header = view->horizontalHeader();
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // HeaderSort has no Q_OBJECT, so it is looked up as a QObject by name and then cast. Without
    // one the indicator still moves.
    if (auto* sorting = dynamic_cast<HeaderSort*>(
            view->findChild<QObject*>(QStringLiteral("header_sort"), Qt::FindDirectChildrenOnly)))
        sorting->remember(column, order);
    // Moving the indicator from code must not ask the screen to sort again.
    const QSignalBlocker blocker(header);
    header->setSortIndicator(column, order);
}

}  // namespace app
