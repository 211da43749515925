/*
 * Lays report lines out as pages of text boxes and rules, measuring text against a tiny in-memory
 * image of fixed resolution. For a line, run finds its band, measure wraps the columns into boxes
 * at y = 0, and place moves them to the current height y_, starting a page when they do not fit.
 * start_page and place call each other, with a flag that stops column heads from breaking a page.
 * Footers are added last, when the number of pages is known.
 */
#include "platform/report/paginate.h"
#include "util/dates.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report {
namespace {

// Text is measured at this resolution (the PDF writer's) and positioned in millimetres.
constexpr double kMeasureDpi = 1200;
constexpr double kRowPaddingMm = 0.6;
constexpr double kFooterGapMm = 2;
// Space kept free at each side of a column, so that neighbouring columns never touch.
constexpr double kColumnPaddingMm = 0.8;

double px_to_mm(double px) {
    return px * 25.4 / kMeasureDpi;
}
double mm_to_px(double mm) {
    return mm * kMeasureDpi / 25.4;
}

QString right_trimmed(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// Looks a name up in extra, then among the line's cells in lower case, then in the header values
// as written. A cell gives its text, not its number. Values put in are not scanned again, so
// braces inside them print as they stand.
QString expand(QString text, const ReportLine* line, const ReportData& data,
               const QHash<QString, QString>& extra = {}) {
    static const QRegularExpression placeholder("\\{([A-Za-z0-9_]+)\\}");
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        QString name = m.captured(1);
        if (auto e = extra.constFind(name); e != extra.constEnd())
            out += *e;
        else if (const Cell* c = line ? line->find(name.toLower()) : nullptr)
            out += c->text;
        else
            out += data.header.value(name);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QString number_text(const xbase::Decimal& n, const ColumnSpec& column) {
    if (column.blank_zero && n.is_zero()) return {};
    return QString::fromStdString(n.to_string(column.decimals));
}

// Shared by summary_line, which stores a total under this key, and column_text, which reads it
// back. The line kind is part of it, so amo@ALT_DET and amo@ (every line) stay two totals.
QString sum_key(const ColumnSpec& c) {
    return c.sum + "@" + c.sum_of;
}

class Paginator {
  public:
    Paginator(const Layout& layout, const ReportData& data)
        : layout_(layout), data_(data), reference_(8, 8, QImage::Format_Mono) {
        // The resolution is set before line_mm is called below, because font metrics take it from
        // reference_. 1200 dots per inch come to 47244 per metre.
        int dots_per_meter = int(std::lround(kMeasureDpi / 0.0254));
        reference_.setDotsPerMeterX(dots_per_meter);
        reference_.setDotsPerMeterY(dots_per_meter);
        model_.page_layout = QPageLayout(layout.page_size, layout.orientation, QMarginsF());
        // Points to millimetres. A QSize times a factor rounds to whole numbers, so A4 at 595 x
        // 842 points becomes 210 x 297 mm.
        QSizeF size = model_.page_layout.fullRectPoints().size() * (25.4 / 72.0);
        page_width_ = size.width();
        page_height_ = size.height();
        left_ = layout.margins_mm.left();
        top_ = layout.margins_mm.top();
        right_ = page_width_ - layout.margins_mm.right();
        bool has_footer =
            !(layout.footer_left + layout.footer_center + layout.footer_right).isEmpty();
        // The footer takes one line of the layout's font above the bottom margin. On A4 with a 15
        // mm margin and a 4 mm line it starts at 278, and rows end at 276.
        footer_top_ = page_height_ - layout.margins_mm.bottom() - line_mm(layout.font);
        bottom_ =
            has_footer ? footer_top_ - kFooterGapMm : page_height_ - layout.margins_mm.bottom();
    }

    PageModel run() {
        // Sets y_ and gives page() a page to return; a report without lines still has this one.
        start_page();
        const QString group_field = layout_.group ? layout_.group->field : QString();
        std::optional<QString> group_value;
        for (const ReportLine& line : data_.lines) {
            const BandSpec* band = layout_.band_for(line.id);
            // Skipped before the group test, so a line that is not printed causes no break.
            if (!band) continue;
            if (layout_.group) {
                const Cell* c = line.find(group_field);
                QString value = c ? c->text : QString();
                // An unset group_value means that no line has been printed yet, which differs from
                // an empty value: the first line gets its group band, but no space or new page
                // before it.
                if (group_value && *group_value != value) {
                    if (layout_.group->new_page)
                        start_page();
                    else
                        y_ += layout_.group->space_mm;
                }
                if (!group_value || *group_value != value) {
                    // band_for can answer an empty name with the "*" band, so the test for an
                    // empty name is what keeps a group without a band from drawing one.
                    if (const BandSpec* head = layout_.band_for(layout_.group->band);
                        head && !layout_.group->band.isEmpty())
                        place(*head, &line);
                }
                group_value = value;
            }
            place(*band, &line);
        }
        if (layout_.summary) {
            ReportLine totals = summary_line();
            place(*layout_.summary, &totals);
        }
        add_footers();
        return std::move(model_);
    }

  private:
    QFont font_of(const FontSpec& spec) const {
        QFont font(spec.family);
        font.setPointSizeF(spec.size_pt);
        font.setBold(spec.bold);
        font.setItalic(spec.italic);
        return font;
    }

    double line_mm(const FontSpec& spec) const {
        return px_to_mm(QFontMetricsF(font_of(spec), &reference_).lineSpacing());
    }

    QStringList wrap(const QString& text, const FontSpec& spec, double width_mm,
                     bool wrap_on) const {
        QStringList out;
        QString normal = text;
        // The pair goes first; otherwise \r\n would turn into two line breaks.
        normal.replace("\r\n", "\n").replace('\r', '\n');
        for (const QString& paragraph : normal.split('\n')) {
            // An empty paragraph keeps its line, so a blank line inside a text survives.
            if (!wrap_on || paragraph.isEmpty()) {
                out << right_trimmed(paragraph);
                continue;
            }
            QTextLayout text_layout(paragraph, font_of(spec), &reference_);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            text_layout.setTextOption(option);
            text_layout.beginLayout();
            for (QTextLine l = text_layout.createLine(); l.isValid();
                 l = text_layout.createLine()) {
                // Must come before the next createLine, which starts where this line ends.
                l.setLineWidth(mm_to_px(width_mm));
                out << right_trimmed(paragraph.mid(l.textStart(), l.textLength()));
            }
            text_layout.endLayout();
        }
        while (out.size() > 1 && out.back().isEmpty()) out.removeLast();
        // Trailing blank lines are gone by now, but one line stays, so empty text still takes up a
        // line's height.
        return out;
    }

    // The band's text boxes for the line, at y = 0.
    std::vector<TextBox> measure(const BandSpec& band, const ReportLine* line) const {
        std::vector<TextBox> boxes;
        double x = 0;
        for (const ColumnSpec& column : band.columns) {
            FontSpec font = column.font.value_or(band.font.value_or(layout_.font));
            // A fixed position also moves the columns after it: with widths of 20, a second column
            // at 50 puts the third at 70.
            if (column.x_mm >= 0) x = column.x_mm;
            if (column.cell_chars > 0) {
                measure_cells(column, font, column_text(column, line, data_), x, boxes);
                x += column.width_mm;
                continue;
            }
            TextBox box;
            box.font = font;
            box.align = column.align;
            box.line_mm = line_mm(font);
            // A 20 mm column leaves 18.4 mm for text; the floor of 1 mm keeps the width positive
            // in a very narrow one.
            double inner = std::max(1.0, column.width_mm - 2 * kColumnPaddingMm);
            box.lines = wrap(column_text(column, line, data_), font, inner, column.wrap);
            box.rect_mm =
                QRectF(left_ + x + kColumnPaddingMm, 0, inner, box.lines.size() * box.line_mm);
            boxes.push_back(box);
            x += column.width_mm;
        }
        return boxes;
    }

    // A cells column at `x`: one text box per cell position across the column, each holding
    // that position's cell of every print line, so that the cells of a print line stay level
    // when one of them wraps.
    void measure_cells(const ColumnSpec& column, const FontSpec& font, const QString& text,
                       double x, std::vector<TextBox>& boxes) const {
        // Blank pieces in the middle stay and hold their cell open; trailing ones are dropped.
        QStringList pieces;
        for (qsizetype i = 0; i < text.size(); i += column.cell_chars)
            pieces << text.mid(i, column.cell_chars).trimmed();
        while (!pieces.isEmpty() && pieces.back().isEmpty()) pieces.removeLast();
        if (pieces.isEmpty()) return;
        // The small addition corrects a division that lands just under a whole number: 0.3 / 0.1
        // gives 2.9999999999999996, which would floor to 2.
        const int per_line =
            std::max(1, int(std::floor(column.width_mm / column.cell_width_mm + 1e-9)));
        const int across = std::min<int>(per_line, int(pieces.size()));
        const double inner = std::max(1.0, column.cell_width_mm - 2 * kColumnPaddingMm);
        std::vector<QStringList> positions(across);
        // With 7 pieces and 3 per line, first is 0, 3 and 6, and the last round has a piece for
        // the first cell alone.
        for (qsizetype first = 0; first < pieces.size(); first += per_line) {
            std::vector<QStringList> wrapped(across);
            qsizetype height = 1;
            for (int p = 0; p < across && first + p < pieces.size(); ++p) {
                wrapped[p] = wrap(pieces[first + p], font, inner, column.wrap);
                height = std::max(height, wrapped[p].size());
            }
            // Pads shorter cells, and those without a piece, to this print line's height;
            // otherwise the next print line would start at a different height in each box.
            for (int p = 0; p < across; ++p) {
                while (wrapped[p].size() < height) wrapped[p] << QString();
                positions[p] << wrapped[p];
            }
        }
        for (int p = 0; p < across; ++p) {
            TextBox box;
            box.font = font;
            box.align = column.align;
            box.line_mm = line_mm(font);
            box.lines = positions[p];
            box.rect_mm = QRectF(left_ + x + p * column.cell_width_mm + kColumnPaddingMm, 0, inner,
                                 box.lines.size() * box.line_mm);
            boxes.push_back(box);
        }
    }

    void start_page() {
        model_.pages.emplace_back();
        y_ = top_;
        if (model_.pages.size() == 1 || layout_.heading_every_page) {
            for (const HeadingLine& h : layout_.heading) {
                FontSpec font = h.font.value_or(layout_.font);
                TextBox box;
                box.font = font;
                box.align = h.align;
                box.line_mm = line_mm(font);
                box.lines = wrap(expand(h.text, nullptr, data_), font, right_ - left_, true);
                box.rect_mm = QRectF(left_, y_, right_ - left_, box.lines.size() * box.line_mm);
                y_ += box.rect_mm.height();
                page().items.push_back(box);
            }
            if (!layout_.heading.empty()) y_ += 2;
        }
        // Passing false keeps the heads from starting a page, which would call this method again
        // without end.
        if (!layout_.column_heads.columns.empty()) place(layout_.column_heads, nullptr, false);
        // Taken after the heads, so that y_ beyond it tells place that the page already has a row.
        body_top_ = y_;
    }

    Page& page() { return model_.pages.back(); }

    void rule(double y) { page().items.push_back(Rule{{left_, y}, {right_, y}, 0.2}); }

    // Places a band's row; a row that does not fit starts a page, and one taller than a whole
    // page is split between pages at line boundaries.
    void place(const BandSpec& band, const ReportLine* line, bool may_break = true) {
        std::vector<TextBox> boxes = measure(band, line);
        double height = kRowPaddingMm;
        for (const TextBox& b : boxes)
            height = std::max(height, b.rect_mm.height() + kRowPaddingMm);
        double needed = height + band.space_before_mm;
        // The last test stops a row taller than the page from leaving an empty page behind: at the
        // top of the body it is split instead.
        if (may_break && y_ + needed > bottom_ && y_ > body_top_) start_page();
        // The space and the upper rule come once, before the first part, and the lower rule after
        // the last.
        y_ += band.space_before_mm;
        if (band.rule_above) rule(y_);
        std::vector<int> done(boxes.size(), 0);
        for (;;) {
            double used = 0;
            bool rest = false;
            for (size_t i = 0; i < boxes.size(); ++i) {
                const TextBox& b = boxes[i];
                int left = int(b.lines.size()) - done[i];
                // At least one line is taken even when there is no room, so the loop makes
                // progress and ends. From y 50 to a bottom of 276, 56 lines of 4 mm fit; of 80
                // lines, 24 are left for the next page.
                int fit = may_break ? std::max(1, int((bottom_ - y_) / b.line_mm)) : left;
                int take = std::min(left, fit);
                if (take <= 0) continue;
                TextBox part = b;
                part.lines = b.lines.mid(done[i], take);
                part.rect_mm.moveTop(y_);
                part.rect_mm.setHeight(take * b.line_mm);
                page().items.push_back(part);
                done[i] += take;
                used = std::max(used, part.rect_mm.height());
                rest = rest || done[i] < int(b.lines.size());
            }
            y_ += used + kRowPaddingMm;
            if (!rest) break;
            start_page();
        }
        if (band.rule_below) rule(y_);
    }

    ReportLine summary_line() const {
        ReportLine totals;
        for (const ColumnSpec& column : layout_.summary->columns) {
            if (column.sum.isEmpty()) continue;
            xbase::Decimal total;
            // Goes through the data, not the printed rows, so lines without a band count too.
            // Cells without a number are passed over.
            for (const ReportLine& line : data_.lines) {
                if (!column.sum_of.isEmpty() &&
                    line.id.compare(column.sum_of, Qt::CaseInsensitive) != 0)
                    continue;
                if (const Cell* c = line.find(column.sum); c && c->number) total += *c->number;
            }
            // Stored even when no line matched, so that column_text finds a total to format.
            totals.fields.insert(sum_key(column), Cell{{}, total});
        }
        return totals;
    }

    void add_footers() {
        QString pages = QString::number(model_.pages.size());
        QString today = data_.header.value("date", QString::fromStdString(util::today().to_dmy()));
        double width = right_ - left_;
        for (size_t i = 0; i < model_.pages.size(); ++i) {
            // These come before the header values in expand, so a header value named page cannot
            // replace the page number. Heading texts are expanded without them, so {date} there
            // comes from the header values alone.
            QHash<QString, QString> extra{
                {"page", QString::number(i + 1)}, {"pages", pages}, {"date", today}};
            const std::pair<const QString*, Qt::Alignment> parts[] = {
                {&layout_.footer_left, Qt::AlignLeft},
                {&layout_.footer_center, Qt::AlignHCenter},
                {&layout_.footer_right, Qt::AlignRight}};
            for (const auto& [text, align] : parts) {
                if (text->isEmpty()) continue;
                TextBox box;
                box.font = layout_.font;
                box.align = align;
                box.line_mm = line_mm(layout_.font);
                box.lines = QStringList{expand(*text, nullptr, data_, extra)};
                // The three boxes share the full width and are kept apart by alignment alone.
                box.rect_mm = QRectF(left_, footer_top_, width, box.line_mm);
                model_.pages[i].items.push_back(box);
            }
        }
    }

    const Layout& layout_;
    const ReportData& data_;
    QImage reference_;
    PageModel model_;
    double page_width_ = 0, page_height_ = 0;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, footer_top_ = 0;
    // y_ is where the next row goes on the current page, body_top_ the first position below the
    // heading and column heads.
    double y_ = 0, body_top_ = 0;
};

}  // namespace

// A sum comes before a field, and a field before fixed text. Without a line, as for column heads,
// a sum or field gives no text, so heads need fixed text. A cell with a number is formatted anew
// and its own text goes unused.
QString column_text(const ColumnSpec& column, const ReportLine* line, const ReportData& data) {
    if (!column.sum.isEmpty()) {
        const Cell* c = line ? line->find(sum_key(column)) : nullptr;
        return c && c->number ? number_text(*c->number, column) : QString();
    }
    if (!column.field.isEmpty()) {
        const Cell* c = line ? line->find(column.field) : nullptr;
        if (!c) return {};
        return c->number ? number_text(*c->number, column) : c->text;
    }
    return expand(column.text, line, data);
}

PageModel paginate(const Layout& layout, const ReportData& data) {
    return Paginator(layout, data).run();
}

}  // namespace report
