// Every register editor shows its captions word for word, the Russian ones included: each
// editor is opened on its ADD page and the texts of its labels, pages, check boxes and buttons
// are gathered.
#include <gtest/gtest.h>
#include <QApplication>

#include "editor_test_support.h"
#include "refs/screens/ed_kls.h"
#include "refs/screens/editors/editor_form.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"

namespace {
using refs::ViewKls;

// One case of the test: a register and the texts its editor must show. The captions are read as
// UTF-8 and the register's name as Latin-1, so only the captions may hold Russian.
struct EditorCaptions {
    const char* register_id;
    std::vector<const char*> captions;
};

class EditorCaptionsTest : public ::testing::TestWithParam<EditorCaptions> {
  protected:
    // The editors have to be registered before the test body builds a viewer, as the test requires
    // the viewer to have one.
    EditorCaptionsTest() { refs::install_register_editors(); }
    refs_testing::DemoInstallation demo;
};

TEST_P(EditorCaptionsTest, EveryCaptionIsShownAsWritten) {
    // The texts are gathered as soon as the viewer is built, with no page or record chosen here,
    // so the captions must not depend on either.
    const EditorCaptions& expected = GetParam();
    ViewKls viewer(QString::fromLatin1(expected.register_id), 50, 50, "", false);
    ASSERT_TRUE(viewer.is_open());
    ASSERT_NE(viewer.editor(), nullptr);
    // The texts form a set, so a caption that stands on several labels, such as "isd", counts
    // once. The test tells neither how often nor where a text appears, and texts missing from the
    // list are not reported.
    const QSet<QString> texts = editor_testing::shown_texts(viewer.editor());
    for (const char* caption : expected.captions) {
        // EXPECT lets the loop go on, so one run names every missing caption of the editor.
        EXPECT_TRUE(texts.contains(QString::fromUtf8(caption))) << caption;
    }
}

// A further register needs only another entry here. Captions are compared whole, so spelling, case
// and spaces all count: "Own  / Chrs / Captain" has two spaces before its first slash, and tidying
// the text on one side alone makes the test fail.
INSTANTIATE_TEST_SUITE_P(
    Editors, EditorCaptionsTest,
    ::testing::Values(
        EditorCaptions{"V_NCURV", {"Currency", "Date", "ROE"}},
        EditorCaptions{
            "V_NSTRAN",
            {"Country Code", "Country Name", "Страна", "Currency Code", "Currency Name"}},
        EditorCaptions{"V_NPORTS", {"Port Name", "Порт", "Country"}},
        EditorCaptions{"V_NSHIP",
                       {"M/V", "Судно", "Type", "DWT", "Flag", "Home Port", "Ship's Own"}},
        EditorCaptions{"V_NPOSIT", {"Position Name", "Должность", "Level"}},
        EditorCaptions{
            "V_NSL", {"Payment Name", "Payment Name (Russian)", "Type", "Factor", "Table Number"}},
        EditorCaptions{"V_NTYPP", {"Name", "TYPE", "Own  / Chrs / Captain"}},
        EditorCaptions{
            "V_NFIRM",
            {"Company", "Фирма", "Town", "Country", "Phones", "Address", "Executives", "Note"}},
        EditorCaptions{"V_NSEAM",
                       {"PERSONE",
                        "GENERAL",
                        "DOCUMENTS",
                        "CERTIFICATES",
                        "SERVICE",
                        "Family Name",
                        "Given Name",
                        "Nationality",
                        "Фамилия",
                        "Имя",
                        "Отчество",
                        "Национальность",
                        "Position",
                        "ADD Foto",
                        "Place of birth",
                        "Место рождения",
                        "Дата рождения",
                        "Домашний адрес",
                        "Телефон",
                        "Семейное положение",
                        "Супруг(а)",
                        "Количество детей",
                        "Знание Англ. языка",
                        "Диплом No",
                        "Учебное Заведение (название,город,год окончания,звание)",
                        "Рост",
                        "Цвет глаз",
                        "Особые приметы",
                        "Seaman's Passport No.",
                        "Medicine certificate isd",
                        "Certificate of Competence No.",
                        "Certificate GMDSS No.",
                        "Endorsment  No.",
                        "isd",
                        "As",
                        "Valid Until",
                        "Cert.Radar obs.& Plot simulator course  No",
                        "Cert.Aut.Radar Plot Aids simul.course No.",
                        "Cert. firefight. No.",
                        "C.O.W. No",
                        "Cert.R/tlph.Operator No.",
                        "Certificate Medicine Aid No",
                        "Certificate Plots & Boats No.",
                        "Certificate Personal Surv.Tech. No.",
                        "Name of Vessel, Company",
                        "Vsl's type",
                        "Period",
                        "Total Service"}}),
    [](const ::testing::TestParamInfo<EditorCaptions>& info) {
        // The register's name becomes the end of the test's name, so a failure reads as
        // .../V_NSEAM instead of a bare index. GoogleTest wants these names unique and made of
        // letters, digits and underscores, so list a register once and put all its captions in
        // that entry.
        return std::string(info.param.register_id);
    });

}  // namespace
