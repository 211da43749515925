// A report as pages of positioned primitives, in millimetres from the page's top-left corner.
// Pagination (paginate.h) makes it; each renderer (render.h) draws it on its device.
#pragma once

#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

#include "platform/report/layout.h"

namespace report {

// Text already broken into lines, drawn from the top of `rect`, one line every `line_mm`.
struct TextBox {
    QRectF rect_mm;
    QStringList lines;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    double line_mm = 4;
};

struct Rule {
    QPointF from_mm, to_mm;
    double width_mm = 0.2;
};

using Primitive = std::variant<TextBox, Rule>;

struct Page {
    std::vector<Primitive> items;
};

struct PageModel {
    QPageLayout page_layout;  // size and orientation; margins are already in the positions
    std::vector<Page> pages;
};

}  // namespace report
