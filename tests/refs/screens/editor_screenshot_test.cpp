// Pictures of every register editor's EDIT page on a demo entry, in the real viewer, saved under
// the build folder (screenshots/editor_<register>.png) to be looked at; and the layout faults a
// picture shows, asserted: captions cut off, controls overlapping or outside the page, boxes far
// narrower or wider than their field's declared width, a lookup's button away from its box.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "app/app_test_support.h"
#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/ref_call.h"
#include "editor_test_support.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/editor_form.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "storage/catalogue.h"

namespace {
using refs::ViewKls;
using Page = ViewKls::Page;
using namespace editor_testing;

// A bunker type, which the demo does not have, so that its editor has an entry to show.
void add_bunker_type(const std::string& file) {
    xbase::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto table = xbase::Table::open(file, exclusive);
    ASSERT_TRUE(table.ok());
    ASSERT_TRUE((*table)->append_blank().ok());
    ASSERT_TRUE((*table)->put("kod", xbase::Value::Text("IFO 380")).ok());
    ASSERT_TRUE((*table)->put("name", xbase::Value::Text("Intermediate fuel oil")).ok());
    ASSERT_TRUE((*table)->close().ok());
}

// Every visible child of `editor` that is a caption or an input, with its place in the editor.
struct Placed {
    QWidget* widget;
    QRect rect;
};
std::vector<Placed> placed_controls(QWidget* editor) {
    std::vector<Placed> found;
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(editor) || child->parentWidget() == nullptr) continue;
        // Only the editor's own rows: captions and the controls beside them.
        if (child->parentWidget() != editor) continue;
        found.push_back({child, QRect(child->mapTo(editor, QPoint(0, 0)), child->size())});
    }
    return found;
}

// Characters a box of `field` of `logical_table` shows (0: not a sized field).
int declared_chars(const std::string& logical_table, const QString& field, bool* digits) {
    for (const xbase::FieldSpec& spec : storage::layout_of(logical_table)) {
        if (QString::fromStdString(spec.name).compare(field, Qt::CaseInsensitive) != 0) continue;
        *digits = spec.type == 'N' || spec.type == 'D';
        return spec.type == 'C' || spec.type == 'N' ? spec.width : spec.type == 'D' ? 10 : 0;
    }
    return 0;
}

// A box about as wide as its field's declared number of characters: at least that many average
// characters (or as wide as the editor allows), at most half as wide again plus the frame.
void expect_fits(const QLineEdit* box, int chars, bool digits, int room, const std::string& what) {
    const QFontMetrics metrics = box->fontMetrics();
    const int unit = digits
                         ? metrics.horizontalAdvance(QLatin1Char('0'))
                         : std::max(metrics.averageCharWidth(),
                                    chars <= 4 ? metrics.horizontalAdvance(QLatin1Char('M')) : 0);
    EXPECT_GE(box->width(), std::min(chars * unit, room)) << what;
    EXPECT_LE(box->width(), (chars + 2) * unit * 3 / 2 + 24) << what;
}

class EditorScreenshots : public ::testing::TestWithParam<const char*> {
  protected:
    EditorScreenshots() {
        refs::install_register_editors();
        app::run_state().vars.set_text("SPR_cur", "USD");
        app::run_state().vars.set_text("SPR_rub", "RUB");
        velmo_.mVessel = QStringLiteral("NORTHERN LIGHT");
        add_bunker_type(demo.class_file("oiltype.dbf"));
    }
    refs_testing::DemoInstallation demo;
    app::Velmo velmo_{app::run_state()};
};

TEST_P(EditorScreenshots, TheEditPageShowsEveryCaptionWholeAndNoControlsOverlap) {
    const QString id = QString::fromLatin1(GetParam());
    ViewKls viewer(id, 50, 50, "", false);
    ASSERT_TRUE(viewer.is_open());
    viewer.show();
    QApplication::setActiveWindow(&viewer);
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    QApplication::processEvents();
    const std::string file = app_testing::save_screenshot(viewer, "editor_" + id.toLower());
    EXPECT_FALSE(file.empty());

    QWidget* editor = viewer.editor();
    ASSERT_NE(editor, nullptr);
    const auto controls = placed_controls(editor);
    ASSERT_FALSE(controls.empty());
    for (const Placed& control : controls) {
        const std::string name = control.widget->objectName().toStdString();
        EXPECT_TRUE(editor->rect().contains(control.rect)) << id.toStdString() << " " << name;
        if (auto* caption = qobject_cast<QLabel*>(control.widget)) {
            const int needed = caption->fontMetrics().horizontalAdvance(caption->text());
            EXPECT_GE(caption->contentsRect().width(), needed)
                << id.toStdString() << " caption " << caption->text().toStdString();
        }
    }
    const std::string table = viewer.config.nam_bd;
    for (QLineEdit* box : editor->findChildren<QLineEdit*>()) {
        bool digits = false;
        const int chars = declared_chars(table, box->objectName(), &digits);
        if (chars == 0 || !box->isVisibleTo(editor)) continue;
        expect_fits(box, chars, digits, editor->width() / 2,
                    id.toStdString() + " " + box->objectName().toStdString());
    }
    for (app::RefCall* lookup : editor->findChildren<app::RefCall*>()) {
        if (!lookup->isVisibleTo(editor)) continue;
        bool digits = false;
        const int chars = declared_chars(lookup->lookup.bd_kls,
                                         QString::fromStdString(lookup->lookup.kls_name), &digits);
        ASSERT_GT(chars, 0) << lookup->objectName().toStdString();
        expect_fits(lookup->ref_name, chars, digits, editor->width() / 2,
                    id.toStdString() + " lookup " + lookup->objectName().toStdString());
        // The button right beside its box.
        EXPECT_LE(lookup->ref_comm->x() - lookup->ref_name->geometry().right(), 4)
            << lookup->objectName().toStdString();
    }
    // The agreement's salary items are all in sight without scrolling.
    if (auto* items = editor->findChild<QTreeWidget*>(QStringLiteral("items"))) {
        const int rows = items->topLevelItemCount();
        ASSERT_GT(rows, 0);
        const QRect last = items->visualItemRect(items->topLevelItem(rows - 1));
        EXPECT_LE(last.bottom(), items->viewport()->height()) << rows << " rows";
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(controls[i].rect.intersects(controls[j].rect))
                << id.toStdString() << " " << controls[i].widget->objectName().toStdString()
                << " / " << controls[j].widget->objectName().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorScreenshots,
                         ::testing::Values("V_NCURV", "V_NOILTYPE", "V_NSTRAN", "V_NVAL",
                                           "V_NPORTS", "V_NSHIP", "V_NPOSIT", "V_NSL", "V_NTYPP",
                                           "V_NTYPD", "V_NFIRM", "V_NFIXT"));

}  // namespace
