// The one read-only list model of the screens. The rows come from a RowSource: how many there are
// and, for a row the grid shows, its cells. Nothing is copied: a grid over 50 000 rows asks only
// for the rows on screen. The columns carry their captions and alignment; the grid's own header
// shows them and, through sort_by_header, a sort indicator the screen's logic follows.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTableView;

namespace app {

// What a list shows, read on demand.
class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual int count() const = 0;
    // The shown text of a cell (0 <= row < count()).
    virtual QString cell(int row, int column) const = 0;
    // The row's font, from the grid's own (bold, italic rows); unchanged by default.
    virtual QFont font(int /*row*/, const QFont& base) const { return base; }
    // The colour behind the row (its text then black); none by default.
    virtual std::optional<QColor> background(int /*row*/) const { return std::nullopt; }
};

// A RowSource over rows a screen or its logic holds in a vector (the vector must outlive the
// source; after it changes, the model is told with ListModel::reload()). A row's font and
// background come from the optional functions.
template <class Row>
class VectorRows : public RowSource {
  public:
    using Cell = std::function<QString(const Row&, int column)>;
    VectorRows(const std::vector<Row>& rows, Cell cell) : rows_(rows), cell_(std::move(cell)) {}
    int count() const override { return int(rows_.size()); }
    QString cell(int row, int column) const override { return cell_(rows_[size_t(row)], column); }
    QFont font(int row, const QFont& base) const override {
        return font_of ? font_of(rows_[size_t(row)], base) : base;
    }
    std::optional<QColor> background(int row) const override {
        return background_of ? background_of(rows_[size_t(row)]) : std::nullopt;
    }

    std::function<QFont(const Row&, QFont base)> font_of;
    std::function<std::optional<QColor>(const Row&)> background_of;

  private:
    const std::vector<Row>& rows_;
    Cell cell_;
};

struct RowColumn {
    QString caption;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

inline constexpr Qt::Alignment kAlignNumber = Qt::AlignRight | Qt::AlignVCenter;

class ListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ListModel(std::vector<RowColumn> columns, QObject* parent = nullptr);
    ~ListModel() override;

    // Shows the rows of `source` (none when null).
    void set_source(std::unique_ptr<RowSource> source);
    // Shows the rows of `rows`, each cell by `cell`; the source, for its font and background.
    template <class Row>
    VectorRows<Row>& show_rows(const std::vector<Row>& rows, typename VectorRows<Row>::Cell cell) {
        auto source = std::make_unique<VectorRows<Row>>(rows, std::move(cell));
        VectorRows<Row>& shown = *source;
        set_source(std::move(source));
        return shown;
    }
    // The source's rows changed: the grid asks for them again.
    void reload();
    // New captions (the screen's language changed); the count of columns stays.
    void set_captions(const std::vector<QString>& captions);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<RowColumn> columns_;
    std::unique_ptr<RowSource> source_;
    int count_ = 0;  // the source's count when last reloaded
};

// A click on a column of the grid's header asks `sort(column, ascending)`; the screen's logic
// sorts and reloads, and returns false for a column it does not sort by (the indicator then stays
// where it was). The header shows the indicator on the column the list is sorted by; the screen
// sets the first one with set_sort_indicator.
void sort_by_header(QTableView* view, std::function<bool(int column, bool ascending)> sort);
void set_sort_indicator(QTableView* view, int column, bool ascending);

}  // namespace app
