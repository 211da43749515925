// The report writer end to end: lines into a print_bas, a layout, pages, PDF read back by
// pdftotext; page ranges; a layout overridden from the program folder; the preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>
#include <regex>

#include "platform/report/layout.h"
#include "platform/report/paginate.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/print_bas.h"
#include "platform/report/print_com.h"
#include "platform/report/render.h"
#include "platform/report/report_job.h"
#include "platform/report/report_settings.h"
#include "platform/xbase/table.h"
#include "qt_app.h"
#include "support/test_support.h"
#include "util/scripted_interaction.h"

namespace report {
namespace {

namespace fs = std::filesystem;
using testing_support::run_command;
using xbase::Decimal;
using xbase::Value;

using report_testing::app;

// The shell's && makes the exit code zero only when both tools are on the path. Tests that are all
// about the PDF's content skip when this is false; the preview test leaves out just its read-back
// checks.
bool have_poppler() {
    return run_command("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null")
               .exit_code == 0;
}

// The trailing "-" sends the text to standard output, where run_command collects it. -layout keeps
// the cells of a printed row side by side, and UTF-8 output lets the Cyrillic literals of this
// source be searched for byte by byte.
std::string pdf_text(const std::string& pdf) {
    return run_command("pdftotext -layout -enc UTF-8 '" + pdf + "' -").out;
}

// Gives -1 when pdfinfo prints no "Pages:" line, as for a file that was never written, so a
// comparison with the expected count fails instead of std::stoi throwing on an empty match.
int pdf_pages(const std::string& pdf) {
    std::string info = run_command("pdfinfo '" + pdf + "'").out;
    std::smatch m;
    if (std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return std::stoi(m[1]);
    return -1;
}

// Each test gets its own scratch folder, tables and scripted answers, but the report settings are
// shared by the whole process. SetUp therefore points them at this test's folder and TearDown puts
// the defaults back, or a later test would inherit the layout folder and PDF target of this one.
class ReportTest : public ::testing::Test {
  protected:
    // The application object comes first because Qt needs one before a widget is made or a font is
    // measured.
    void SetUp() override {
        app();
        fs::create_directories(dir_.path() / "tmp");
        fs::create_directories(dir_.path() / "prog");
        ReportSettings settings;
        settings.program_folder = dir_.path() / "prog";
        set_report_settings(settings);
    }
    // Runs before the fixture's members are destroyed, so the tables are closed while their folder
    // still exists. A PrintBas made by create_bas is a local of the test body and is gone by now.
    void TearDown() override {
        set_report_settings({});
        for (auto& table : tables_) (void)table->close();
    }

    // A print_bas over a new line table in the scratch folder.
    xbase::Result<std::unique_ptr<PrintBas>> create_bas() {
        // The number of tables already open names the file, so the first is P0.dbf and the next
        // P1.dbf: a test can ask for several without one overwriting another.
        const std::string path = file("tmp/P" + std::to_string(tables_.size()) + ".dbf");
        XB_RETURN_IF_ERROR(xbase::Table::create(path, PrintBas::line_layout()));
        xbase::OpenOptions exclusive;
        exclusive.exclusive = true;
        auto table = xbase::Table::open(path, exclusive);
        if (!table.ok()) return table.status();
        // The fixture keeps the table and PrintBas only receives a reference to it. Holding it
        // through a unique_ptr keeps that reference valid when the vector grows and moves its
        // elements.
        tables_.push_back(std::move(*table));
        return std::make_unique<PrintBas>(*tables_.back());
    }

    std::string file(const std::string& name) const { return dir_.file(name); }
    // Starts from the current settings and replaces only the PDF target, so the program folder set
    // in SetUp stays in force. The target holds until the next call, which is why each printing
    // that needs its own file calls this first.
    void print_to(const std::string& pdf) {
        ReportSettings settings = report_settings();
        settings.print_to_pdf = QString::fromStdString(pdf);
        set_report_settings(settings);
    }

    // Declaration order matters, as members are destroyed in reverse: scoped_ goes before the
    // script_ it refers to, and the tables go before the folder that holds their files.
    testing_support::TempDir dir_;
    std::vector<std::unique_ptr<xbase::Table>> tables_;
    util::ScriptedInteraction script_;
    util::ScopedInteraction scoped_{script_};
};

const std::string kLongBank =
    "Сбербанк России, Новороссийское отделение 8619, корреспондентский счёт "
    "30101810600000000602, получатель Иванова Мария Петровна, назначение: алименты";

// Four digits with leading zeros keep one name from being the start of another: without them a
// search for number 1 would also match 10 or 100. The highest number used is 1992, which still
// fits.
std::string seaman(int n) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", n);
    return std::string("Иванов Пётр ") + number;
}

// 2000 lines: four groups of a heading line, 498 details and a total.
void fill_allotments(PrintBas& bas) {
    // The counter runs on through all four groups, so the details are numbered 1 to 1992 and each
    // name occurs once: 4 * 498 = 1992, and with a heading and a total per group 4 * 500 = 2000
    // records.
    int n = 0;
    for (int g = 1; g <= 4; ++g) {
        // The id and group given here apply to the lines added by new_plist until the next
        // new_pnam, so one call before the inner loop serves all 498 details.
        bas.new_pnam("ALT_GRP", g * 10);
        ASSERT_TRUE(
            bas.new_plist({{}, {}, {}, {}, PrintBas::text("Группа " + std::to_string(g))}).ok());
        bas.new_pnam("ALT_DET", g * 10);
        Decimal total;
        for (int i = 0; i < 498; ++i) {
            ++n;
            Decimal amount = Decimal::fraction(n * 101, 100);
            total += amount;
            // Every fiftieth line carries the long text, 39 of the 1992, so rows of wrapped and of
            // single-line height are mixed throughout the pages.
            std::string bank = n % 50 == 0 ? kLongBank : "Сбербанк";
            ASSERT_TRUE(bas.new_plist({PrintBas::text(bank),
                                       {},
                                       {},
                                       Value::Number(amount),
                                       PrintBas::text(std::to_string(n)),
                                       PrintBas::text(seaman(n))})
                            .ok());
        }
        bas.new_pnam("ALT_TOT", g * 10);
        ASSERT_TRUE(bas.new_plist({{},
                                   {},
                                   {},
                                   Value::Number(total),
                                   PrintBas::text("Итого по группе " + std::to_string(g))})
                        .ok());
    }
}

QHash<QString, QString> allotment_header() {
    return {{"vessel", "Академик Иоффе"},
            {"period", "12.2026"},
            {"cur", "USD"},
            {"date", "22.12.2026"}};
}

TEST_F(ReportTest, NewPlistPlacesItsArguments) {
    auto bas = create_bas();
    ASSERT_TRUE(bas.ok()) << bas.status().message();
    (*bas)->new_pnam("SAL_DET", 20);
    std::vector<Value> args;
    // Eleven values are the most a line takes. The fourth is a number because it goes to the amo
    // field; the others carry their own position, so a value put in the wrong field shows which
    // argument it was.
    for (int i = 1; i <= 11; ++i)
        args.push_back(i == 4 ? Value::Number(Decimal::fraction(123456, 100))
                              : PrintBas::text("p" + std::to_string(i)));
    ASSERT_TRUE((*bas)->new_plist(args).ok());
    ASSERT_TRUE((*bas)->new_plist({PrintBas::text("только текст")}).ok());
    // Twelve values are one too many. The call must fail without leaving a record behind, which
    // the count of two lines below confirms.
    EXPECT_FALSE((*bas)->new_plist(std::vector<Value>(12)).ok());

    auto lines = read_lines((*bas)->table(), util::windows1251());
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 2u);
    const ReportLine& line = (*lines)[0];
    struct Expect {
        const char* field;
        const char* text;
    };
    // The order of the arguments is not the order of the names: text, name, kod and amo come
    // first, then text1 to text7. Fields past the eleventh argument, such as text8, are present
    // but empty.
    for (Expect e : {Expect{"id", "SAL_DET"},
                     {"grp", "20"},
                     {"text", "p1"},
                     {"name", "p2"},
                     {"kod", "p3"},
                     {"amo", "1234.56"},
                     {"text1", "p5"},
                     {"text2", "p6"},
                     {"text3", "p7"},
                     {"text4", "p8"},
                     {"text5", "p9"},
                     {"text6", "p10"},
                     {"text7", "p11"},
                     {"text8", ""},
                     {"text10", ""}}) {
        ASSERT_TRUE(line.find(e.field)) << e.field;
        EXPECT_EQ(line.find(e.field)->text.toStdString(), e.text) << e.field;
    }
    EXPECT_EQ((*lines)[1].find("text")->text, QString("только текст"));
    EXPECT_EQ((*lines)[1].id, QString("SAL_DET"));
    // The bytes in the table are windows-1251.
    ASSERT_TRUE((*bas)->table().go_bottom().ok());
    EXPECT_EQ((*bas)->table().get("text")->text(), util::windows1251().from_utf8("только текст"));

    ASSERT_TRUE((*bas)->zap().ok());
    EXPECT_EQ((*bas)->table().record_count(), 0u);
}

TEST_F(ReportTest, TwoThousandLinesPrintToPdfInOrderWithCyrillicTotalsAndPageNumbers) {
    if (!have_poppler()) GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) are not installed";
    auto bas = create_bas();
    ASSERT_TRUE(bas.ok());
    fill_allotments(**bas);
    ASSERT_EQ((*bas)->table().record_count(), 2000u);

    PrintCom com;
    com.print_bas = bas->get();
    com.filrep = "TEST_ALT";
    com.header = allotment_header();
    print_to(file("all.pdf"));
    com.do_rep("PRINT");
    ASSERT_TRUE(script_.questions().empty()) << script_.questions()[0].text;

    int pages = pdf_pages(file("all.pdf"));
    ASSERT_GT(pages, 20);
    std::string text = pdf_text(file("all.pdf"));
    // Everything in order: heading, groups with their lines and totals, the summary, footers.
    std::vector<std::string> in_order = {
        "Allotments of Академик Иоффе", "Period: 12.2026", "USD", "Группа 1", seaman(1), seaman(2)};
    for (int n = 3; n <= 1992; ++n) in_order.push_back(seaman(n));
    std::vector<std::string> tail = {"Итого по группе 4", "Total of the report"};
    in_order.insert(in_order.end(), tail.begin(), tail.end());
    // Each search begins where the previous match ended, so a line that is printed but too early
    // counts as missing. Searching from the start every time would prove only that the lines are
    // there.
    size_t at = 0;
    for (const std::string& s : in_order) {
        size_t found = text.find(s, at);
        ASSERT_NE(found, std::string::npos) << "\"" << s << "\" missing or out of order";
        at = found + s.size();
    }
    EXPECT_EQ(text.find("Allotments of", 1), text.find("Allotments of"))
        << "heading on page 1 only";
    for (int g = 1; g <= 4; ++g)
        EXPECT_NE(text.find("Группа " + std::to_string(g)), std::string::npos);
    // Group 1 total: 1.01 * (1 + ... + 498) = 125493.51; the report's total of all 1992 details.
    EXPECT_NE(text.find("125493.51"), std::string::npos);
    // 101 * 1992 * 1993 / 2 = 200487828 hundredths, that is 2004878.28. The halving is exact
    // because 1992 is even.
    EXPECT_NE(text.find(Decimal::fraction(101LL * 1992 * 1993 / 2, 100).to_string(2)),
              std::string::npos);
    for (int p : {1, 2, pages})
        EXPECT_NE(text.find("Page " + std::to_string(p) + " of " + std::to_string(pages)),
                  std::string::npos);
    EXPECT_NE(text.find("22.12.2026"), std::string::npos);
    // The long bank text wraps within its column, every word kept.
    for (const char* word : {"Новороссийское", "30101810600000000602", "алименты"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

TEST_F(ReportTest, PageRangePrintsExactlyThosePages) {
    if (!have_poppler()) GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) are not installed";
    auto bas = create_bas();
    ASSERT_TRUE(bas.ok());
    fill_allotments(**bas);
    PrintComPg com;
    com.print_bas = bas->get();
    com.filrep = "TEST_ALT";
    com.header = allotment_header();
    EXPECT_FALSE(com.spFrom->isEnabled());
    // The page boxes stay disabled until the range option is chosen, so the click has to come
    // before the values are set.
    com.OpPg->click();
    EXPECT_TRUE(com.spFrom->isEnabled());
    com.spFrom->setValue(3);
    com.spTo->setValue(5);
    print_to(file("range.pdf"));
    com.do_rep("PRINT");

    // The whole report is built again from the same lines and header to learn its full page count:
    // the footers of a printed range still say "of" that total, not "of 3".
    auto all = build_report("TEST_ALT", **bas, allotment_header());
    ASSERT_TRUE(all.ok());
    std::string total = std::to_string(all->pages.size());
    ASSERT_EQ(pdf_pages(file("range.pdf")), 3);
    std::string text = pdf_text(file("range.pdf"));
    size_t p3 = text.find("Page 3 of " + total), p4 = text.find("Page 4 of " + total),
           p5 = text.find("Page 5 of " + total);
    ASSERT_NE(p3, std::string::npos);
    ASSERT_NE(p4, std::string::npos);
    ASSERT_NE(p5, std::string::npos);
    EXPECT_LT(p3, p4);
    EXPECT_LT(p4, p5);
    // The closing " of " keeps "Page 1" from matching inside a number such as 10. Pages 2 and 6
    // are the neighbours of the range 3 to 5, where an error by one would show.
    for (int p : {1, 2, 6})
        EXPECT_EQ(text.find("Page " + std::to_string(p) + " of "), std::string::npos);
    EXPECT_EQ(text.find("Allotments of"), std::string::npos);

    // Pages beyond the report's end: said, and nothing printed.
    com.spFrom->setValue(90);
    com.spTo->setValue(99);
    print_to(file("none.pdf"));
    // The answer is queued before the call, because the message is put up, and must be answered,
    // while do_rep is still running.
    script_.answer(util::Answer::kOk);
    com.do_rep("PRINT");
    EXPECT_FALSE(fs::exists(file("none.pdf")));
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text,
              "The report has " + total + " pages: page 90 is not among them.");

    // Back to all pages.
    com.OpAll->click();
    print_to(file("again.pdf"));
    com.do_rep("PRINT");
    EXPECT_EQ(pdf_pages(file("again.pdf")), int(all->pages.size()));
}

TEST_F(ReportTest, LayoutFileInTheProgramFolderOverridesTheBuiltInOne) {
    if (!have_poppler()) GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) are not installed";
    auto bas = create_bas();
    ASSERT_TRUE(bas.ok());
    (*bas)->new_pnam("ALT_DET", 10);
    ASSERT_TRUE((*bas)
                    ->new_plist({PrintBas::text("Банк"),
                                 {},
                                 {},
                                 Value::Number(Decimal(5)),
                                 PrintBas::text("1"),
                                 PrintBas::text("Петров")})
                    .ok());
    PrintCom com;
    com.print_bas = bas->get();
    com.filrep = "TEST_ALT";
    com.header = allotment_header();
    print_to(file("builtin.pdf"));
    com.do_rep("PRINT");
    EXPECT_NE(pdf_text(file("builtin.pdf")).find("Allotments of"), std::string::npos);

    // The file name is in lower case although the report is called TEST_ALT, and the same PrintCom
    // prints again, so the new file has to be picked up at the next printing. The band "*" takes
    // the ALT_DET line; its one column shows text2, so the bank name in text must vanish.
    testing_support::write_file((dir_.path() / "prog" / "test_alt.json").string(),
                                R"({"heading": {"lines": [{"text": "Переопределено для {vessel}"}]},
            "bands": [{"id": "*", "columns": [{"field": "text2", "width_mm": 60}]}],
            "footer": {"center": "Лист {page}"}})");
    print_to(file("override.pdf"));
    com.do_rep("PRINT");
    std::string text = pdf_text(file("override.pdf"));
    EXPECT_NE(text.find("Переопределено для Академик Иоффе"), std::string::npos);
    EXPECT_NE(text.find("Петров"), std::string::npos);
    EXPECT_NE(text.find("Лист 1"), std::string::npos);
    EXPECT_EQ(text.find("Allotments of"), std::string::npos);
    EXPECT_EQ(text.find("Банк"), std::string::npos);
}

TEST_F(ReportTest, MissingOrBrokenLayoutIsShownAsAMessage) {
    auto bas = create_bas();
    ASSERT_TRUE(bas.ok());
    PrintCom com;
    com.print_bas = bas->get();
    com.filrep = "NO_SUCH";
    script_.answer(util::Answer::kOk).answer(util::Answer::kOk);
    com.do_rep("PRINT");
    testing_support::write_file((dir_.path() / "prog" / "BROKEN.json").string(), "{\"bands\": [");
    com.filrep = "BROKEN";
    com.do_rep("VIEW");
    auto questions = script_.questions();
    ASSERT_EQ(questions.size(), 2u);
    // rfind with position 0 tests only how the message begins, leaving the rest of its wording
    // free.
    EXPECT_EQ(questions[0].text.rfind("report layout NO_SUCH not found", 0), 0u)
        << questions[0].text;
    EXPECT_EQ(questions[0].icon, util::Icon::kStop);
    EXPECT_EQ(questions[1].text.rfind("report layout BROKEN: ", 0), 0u) << questions[1].text;
}

TEST_F(ReportTest, UnknownReportPrinterIsShownAsAMessage) {
    auto bas = create_bas();
    ASSERT_TRUE(bas.ok());
    // Fresh settings, not a copy, leave the PDF target unset, so the print goes by the printer
    // name.
    ReportSettings settings;
    settings.usr_prn_rep = "NO SUCH PRINTER";
    set_report_settings(settings);
    PrintCom com;
    com.print_bas = bas->get();
    com.filrep = "TEST_ALT";
    script_.answer(util::Answer::kOk);
    com.ComPrint->click();
    auto questions = script_.questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Printer Not Found: NO SUCH PRINTER");
    EXPECT_EQ(questions[0].icon, util::Icon::kStop);
}

TEST_F(ReportTest, LongTextWrapsWithinItsColumnAndTallRowsContinue) {
    auto layout = parse_layout(R"({"font": {"size": 10}, "bands": [{"id": "*", "columns": [
        {"field": "text", "width_mm": 30}, {"field": "text1", "width_mm": 20}]}]})",
                               "WRAP");
    ASSERT_TRUE(layout.ok()) << layout.status().message();
    ReportData data;
    ReportLine line;
    QString long_text;
    for (int i = 0; i < 400; ++i) long_text += QString("слово%1 ").arg(i);
    line.fields.insert("text", Cell{long_text, {}});
    line.fields.insert("text1", Cell{"короткий", {}});
    data.lines = {line, line};
    PageModel model = paginate(*layout, data);
    ASSERT_GE(model.pages.size(), 2u) << "a row taller than a page continues";
    // The image is never drawn on; it gives the font metrics a resolution of 1200 dots per inch.
    // Widths then come out in 1/1200 inch, and * 25.4 / 1200 turns them into the millimetres of
    // the boxes.
    QImage reference(8, 8, QImage::Format_Mono);
    reference.setDotsPerMeterX(int(1200 / 0.0254));
    QStringList words;
    for (const Page& page : model.pages) {
        for (const Primitive& item : page.items) {
            const TextBox* box = std::get_if<TextBox>(&item);
            ASSERT_TRUE(box);
            QFont font(box->font.family);
            font.setPointSizeF(box->font.size_pt);
            QFontMetricsF metrics(font, &reference);
            for (const QString& l : box->lines) {
                EXPECT_LE(metrics.horizontalAdvance(l) * 25.4 / 1200, box->rect_mm.width() + 0.01)
                    << l.toStdString();
                EXPECT_LE(box->rect_mm.bottom(), 297 - 15 + 0.01);
                // Only the 30 mm column passes this test; the 20 mm one holds the short text. Two
                // equal lines of 400 words must give 800 in their original order, so a word lost
                // or repeated at a page break is noticed.
                if (box->rect_mm.width() > 25) words += l.split(' ', Qt::SkipEmptyParts);
            }
        }
    }
    ASSERT_EQ(words.size(), 800);
    for (int i = 0; i < 400; ++i) EXPECT_EQ(words[i], QString("слово%1").arg(i));
}

TEST_F(ReportTest, PreviewShowsEveryPageAndSavesAsPdf) {
    auto bas = create_bas();
    ASSERT_TRUE(bas.ok());
    (*bas)->new_pnam("ALT_DET", 10);
    for (int i = 1; i <= 150; ++i)
        ASSERT_TRUE((*bas)
                        ->new_plist({PrintBas::text("Банк"),
                                     {},
                                     {},
                                     Value::Number(Decimal(i)),
                                     PrintBas::text(std::to_string(i)),
                                     PrintBas::text(seaman(i))})
                        .ok());
    PrintCom com;
    com.print_bas = bas->get();
    com.filrep = "TEST_ALT";
    com.header = allotment_header();
    // A modal preview would keep the click below from returning, and the test could not look at
    // the window.
    com.set_modal_preview(false);
    com.ComPreview->click();
    ASSERT_TRUE(com.preview());
    auto model = build_report("TEST_ALT", **bas, allotment_header());
    ASSERT_TRUE(model.ok());
    ASSERT_GE(model->pages.size(), 2u);
    EXPECT_EQ(com.preview()->page_count(), int(model->pages.size()));

    com.preview()->resize(800, 900);
    // Lets the pending resize and paint events run, so that the picture taken below shows the
    // window at its new size.
    QApplication::processEvents();
    QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    EXPECT_TRUE(com.preview()->grab().save(shots + "/report_preview.png", "PNG"));

    script_.choose(file("saved.pdf"));
    EXPECT_TRUE(com.preview()->save_pdf());
    ASSERT_TRUE(fs::exists(file("saved.pdf")));
    if (have_poppler()) {
        EXPECT_EQ(pdf_pages(file("saved.pdf")), int(model->pages.size()));
        EXPECT_NE(pdf_text(file("saved.pdf")).find(seaman(150)), std::string::npos);
    }
    script_.choose("");
    EXPECT_FALSE(com.preview()->save_pdf());
}

}  // namespace
}  // namespace report
