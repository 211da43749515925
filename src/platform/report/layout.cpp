/*
 * Turns a JSON report layout into a Layout, taking the text from a file in the program folder or
 * else from a built-in resource. Missing members get defaults, while a Parser notes the first
 * fault and lets reading go on. parse_layout looks at that fault once, at the end, so a layout
 * with a noted fault is not returned. Fonts pass downward from layout to band to column, so the
 * outer font has to be read before what sits inside it.
 */
#include "platform/report/layout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "util/paths.h"

namespace report {
namespace {

using xbase::ErrorKind;
using xbase::Result;
using xbase::Status;

// Readers for the nested parts of a layout, sharing one fault. They return a usable value even
// after a fault, so callers need no check between calls.
struct Parser {
    QString name;
    QString fault;

    // Keeps the first fault and drops later ones: with a bad alignment and a bad width in one
    // column, the message is about the alignment, which is read first.
    void fail(const QString& what) {
        if (fault.isEmpty()) fault = what;
    }

    // Starts from base and changes what the object names: on a base of 9 pt, {"bold": true} gives
    // 9 pt bold. A size that is not a number keeps the base's size, but a family that is not a
    // string becomes empty.
    FontSpec font(const QJsonValue& v, const FontSpec& base) {
        FontSpec f = base;
        if (!v.isObject()) return f;
        QJsonObject o = v.toObject();
        if (o.contains("family")) f.family = o["family"].toString();
        if (o.contains("size")) f.size_pt = o["size"].toDouble(f.size_pt);
        if (o.contains("bold")) f.bold = o["bold"].toBool();
        if (o.contains("italic")) f.italic = o["italic"].toBool();
        if (f.size_pt <= 0 || f.size_pt > 200) fail("font size out of range");
        return f;
    }

    // Empty when the member is absent, which leaves the choice between band and layout font to
    // pagination.
    std::optional<FontSpec> optional_font(const QJsonObject& o, const FontSpec& base) {
        if (!o.contains("font")) return std::nullopt;
        return font(o["font"], base);
    }

    Qt::Alignment align(const QJsonValue& v) {
        QString a = v.toString("left");
        if (a == "left") return Qt::AlignLeft;
        if (a == "right") return Qt::AlignRight;
        if (a == "center") return Qt::AlignHCenter;
        fail("unknown alignment \"" + a + "\"");
        return Qt::AlignLeft;
    }

    // The names of the field and the summed field are lowered, so a layout may write them in
    // either case; the fixed text and the line kind in "of" stay as written.
    ColumnSpec column(const QJsonObject& o, const FontSpec& base) {
        ColumnSpec c;
        c.field = o["field"].toString().toLower();
        c.text = o["text"].toString();
        c.sum = o["sum"].toString().toLower();
        c.sum_of = o["of"].toString();
        // Minus 1 marks a column without a position of its own; 0 cannot serve, being the left
        // margin itself.
        c.x_mm = o["x_mm"].toDouble(-1);
        c.width_mm = o["width_mm"].toDouble(20);
        c.align = align(o["align"]);
        c.font = optional_font(o, base);
        c.decimals = o["decimals"].toInt(2);
        c.blank_zero = o["blank_zero"].toBool(false);
        c.wrap = o["wrap"].toBool(true);
        if (o.contains("cells")) {
            QJsonObject cells = o["cells"].toObject();
            c.cell_chars = cells["chars"].toInt(0);
            c.cell_width_mm = cells["width_mm"].toDouble(0);
            // A missing or non-numeric member reads as 0 and fails here. Pagination divides by the
            // cell width and steps through the text by chars, so neither may be 0 in a layout that
            // is returned.
            if (c.cell_chars <= 0 || c.cell_chars > 1000) fail("cells: chars out of range");
            if (c.cell_width_mm <= 0 || c.cell_width_mm > c.width_mm)
                fail("cells: width_mm must be positive and within the column");
        }
        if (c.width_mm <= 0 || c.width_mm > 2000) fail("column width out of range");
        if (c.decimals < 0 || c.decimals > 18) fail("decimals out of range");
        return c;
    }

    BandSpec band(const QJsonObject& o, const FontSpec& base) {
        BandSpec b;
        b.id = o["id"].toString();
        b.font = optional_font(o, base);
        // Columns build on the band's font, not the layout's: in a 12 pt band, a column that sets
        // just bold comes out 12 pt bold.
        FontSpec band_font = b.font.value_or(base);
        for (const QJsonValue& c : o["columns"].toArray())
            b.columns.push_back(column(c.toObject(), band_font));
        b.space_before_mm = o["space_before_mm"].toDouble(0);
        b.rule_above = o["rule_above"].toBool(false);
        b.rule_below = o["rule_below"].toBool(false);
        return b;
    }

    QPageSize page_size(const QString& s) {
        if (s.isEmpty() || s == "A4") return QPageSize(QPageSize::A4);
        if (s == "A3") return QPageSize(QPageSize::A3);
        if (s == "A5") return QPageSize(QPageSize::A5);
        if (s == "Letter") return QPageSize(QPageSize::Letter);
        if (s == "Legal") return QPageSize(QPageSize::Legal);
        fail("unknown page size \"" + s + "\"");
        return QPageSize(QPageSize::A4);
    }
};

}  // namespace

// A matching id wins wherever it stands, so the loop cannot stop at "*". Of several "*" bands the
// last one serves, of several equal ids the first. On null, pagination leaves the line out.
const BandSpec* Layout::band_for(const QString& id) const {
    const BandSpec* fallback = nullptr;
    for (const BandSpec& b : bands) {
        if (b.id.compare(id, Qt::CaseInsensitive) == 0) return &b;
        if (b.id == "*") fallback = &b;
    }
    return fallback;
}

Result<Layout> parse_layout(const QByteArray& json, const QString& name) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull() || !doc.isObject()) {
        return Status(ErrorKind::kCorrupt, ("report layout " + name + ": " + error.errorString() +
                                            " at " + QString::number(error.offset))
                                               .toStdString());
    }
    QJsonObject root = doc.object();
    Parser p{name, {}};
    Layout layout;
    layout.name = name;
    QJsonObject page = root["page"].toObject();
    layout.page_size = p.page_size(page["size"].toString());
    QString orientation = page["orientation"].toString("portrait");
    if (orientation == "landscape")
        layout.orientation = QPageLayout::Landscape;
    else if (orientation != "portrait")
        p.fail("unknown orientation \"" + orientation + "\"");
    // An absent or empty array keeps the default margins of 15 mm; an entry that is not a number
    // counts as 0.
    QJsonArray m = page["margins_mm"].toArray();
    if (m.size() == 4)
        layout.margins_mm =
            QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    else if (!m.isEmpty())
        p.fail("margins_mm needs 4 numbers: left, top, right, bottom");

    layout.font = p.font(root["font"], FontSpec{});
    QJsonObject heading = root["heading"].toObject();
    layout.heading_every_page = heading["every_page"].toBool(false);
    for (const QJsonValue& v : heading["lines"].toArray()) {
        QJsonObject o = v.toObject();
        layout.heading.push_back(
            {o["text"].toString(), p.align(o["align"]), p.optional_font(o, layout.font)});
    }
    if (root.contains("column_heads"))
        layout.column_heads = p.band(root["column_heads"].toObject(), layout.font);
    for (const QJsonValue& v : root["bands"].toArray())
        layout.bands.push_back(p.band(v.toObject(), layout.font));
    if (root.contains("group")) {
        QJsonObject g = root["group"].toObject();
        layout.group = GroupSpec{g["field"].toString().toLower(), g["new_page"].toBool(false),
                                 g["space_mm"].toDouble(0), g["band"].toString()};
    }
    if (root.contains("summary")) layout.summary = p.band(root["summary"].toObject(), layout.font);
    QJsonObject footer = root["footer"].toObject();
    layout.footer_left = footer["left"].toString();
    layout.footer_center = footer["center"].toString();
    layout.footer_right = footer["right"].toString();
    if (layout.bands.empty()) p.fail("no bands");
    if (!p.fault.isEmpty())
        return Status(ErrorKind::kCorrupt,
                      ("report layout " + name + ": " + p.fault).toStdString());
    return layout;
}

// A file found in the program folder settles the matter: if it cannot be opened or parsed, that
// error is returned and the resource is not tried, so a broken override shows up. With an empty
// folder path the search goes straight to the resource.
Result<Layout> load_layout(const QString& name, const std::filesystem::path& program_folder) {
    QString file_name = name + ".json";
    if (!program_folder.empty()) {
        auto found = util::find_path_nocase(program_folder / file_name.toStdString());
        if (found) {
            QFile file(QString::fromStdString(found->string()));
            if (!file.open(QIODevice::ReadOnly))
                return Status(ErrorKind::kIo, found->string() + ": cannot be read");
            return parse_layout(file.readAll(), name);
        }
    }
    QFile resource(":/reports/" + file_name);
    if (!resource.open(QIODevice::ReadOnly)) {
        return Status(ErrorKind::kNotFound,
                      ("report layout " + name + " not found (no " + file_name + " in " +
                       QString::fromStdString(program_folder.string()) + ", none built in)")
                          .toStdString());
    }
    return parse_layout(resource.readAll(), name);
}

}  // namespace report
