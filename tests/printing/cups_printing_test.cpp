// Printing through the system's printers: a private CUPS scheduler with the PDF printer
// (cups-pdf) as its one queue, started by the test where it can (as root, with cups and
// printer-driver-cups-pdf installed; skipped otherwise). The printers screen lists CUPS's queues,
// a report goes to the chosen queue and comes out as its preview shows it, and "Printer Not
// Found: " is said only for a queue CUPS lacks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPageSize>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "admin/screens/printers_screen.h"
#include "platform/report/page_model.h"
#include "platform/report/print_com.h"
#include "platform/report/render.h"
#include "platform/report/report_settings.h"
#include "support/test_support.h"
#include "util/scripted_interaction.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_command;

constexpr const char* kQueue = "TessavoPDF";
constexpr const char* kPdfDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// cups-pdf writes the jobs of a user it does not know into its anonymous folder.
constexpr const char* kJobUser = "tessavo-print-test";

QApplication& app() {
    static int argc = 1;
    static char name[] = "printing_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Where cups-pdf puts an unknown user's PDFs: its AnonDirName, else its default.
fs::path anonymous_folder() {
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    std::string line;
    while (std::getline(conf, line)) {
        if (line.starts_with("AnonDirName ")) return line.substr(12);
    }
    return "/var/spool/cups-pdf/ANONYMOUS";
}

std::set<fs::path> pdfs_in(const fs::path& folder) {
    std::set<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) found.insert(entry.path());
    return found;
}

// A page of a PDF as grey pixels at 30 dots per inch.
struct Raster {
    int width = 0, height = 0;
    std::string pixels;
};

Raster raster(const fs::path& pdf, int page, const fs::path& stem) {
    const std::string n = std::to_string(page);
    run_command("pdftoppm -r 30 -gray -singlefile -f " + n + " -l " + n + " '" + pdf.string() +
                "' '" + stem.string() + "' 2>/dev/null");
    std::ifstream in(stem.string() + ".pgm", std::ios::binary);
    std::string magic;
    int grey = 0;
    Raster r;
    in >> magic >> r.width >> r.height >> grey;
    in.get();
    r.pixels.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

int dark_pixels(const Raster& r) {
    int n = 0;
    for (char p : r.pixels) n += static_cast<unsigned char>(p) < 128;
    return n;
}

bool dark_near(const Raster& r, int x, int y) {
    constexpr int kReach = 2;  // the printer's page may sit a pixel or two off
    for (int dy = -kReach; dy <= kReach; ++dy) {
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= r.width || py >= r.height) continue;
            if (static_cast<unsigned char>(r.pixels[size_t(py * r.width + px)]) < 128) return true;
        }
    }
    return false;
}

// The dark pixels of `a` with no dark pixel of `b` near them.
int unmatched_pixels(const Raster& a, const Raster& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (static_cast<unsigned char>(a.pixels[size_t(y * a.width + x)]) < 128)
                n += !dark_near(b, x, y);
        }
    }
    return n;
}

int pdf_pages(const fs::path& pdf) {
    const std::string info = run_command("pdfinfo '" + pdf.string() + "'").out;
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// A private scheduler: its own folders and socket, nothing of the system's CUPS touched.
class Scheduler {
  public:
    std::string why_not;  // empty when it runs

    Scheduler() {
        if (::geteuid() != 0) {
            why_not = "cupsd and the cups-pdf backend run as root only";
            return;
        }
        for (const char* needed :
             {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf", kPdfDriver,
              "/usr/bin/pdftotext"}) {
            if (!fs::exists(needed)) {
                why_not = std::string(needed) +
                          " is missing (cups, printer-driver-cups-pdf, poppler-utils)";
                return;
            }
        }
        root_ = fs::temp_directory_path() / ("tessavo-cups-" + std::to_string(::getpid()));
        for (const char* sub : {"spool", "tmp", "cache", "state", "ppd"})
            fs::create_directories(root_ / sub);
        // The filters run as the scheduler's user lp: they need the folders open to them.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        fs::permissions(root_ / "tmp", fs::perms::all | fs::perms::sticky_bit);
        socket_ = root_ / "cups.sock";
        write(
            root_ / "cupsd.conf",
            "Listen " + socket_.string() +
                "\nBrowsing No\nWebInterface No\nLogLevel info\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                "</Policy>\n");
        const std::string r = root_.string();
        write(root_ / "cups-files.conf",
              "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nTempDir " + r +
                  "/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nErrorLog " + r +
                  "/error_log\nAccessLog " + r + "/access_log\nPageLog " + r +
                  "/page_log\nPrintcap " + r + "/printcap\nSystemGroup root\n");
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string conf = (root_ / "cupsd.conf").string();
            const std::string files = (root_ / "cups-files.conf").string();
            ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string host = " -h '" + socket_.string() + "'";
        bool up = false;
        for (int i = 0; i < 100 && !up; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            up = run_command("lpstat" + host + " -r 2>/dev/null").out.find("is running") !=
                 std::string::npos;
        }
        if (!up) {
            why_not = "the private cupsd did not start (see " + r + "/error_log)";
            return;
        }
        const auto added = run_command("lpadmin" + host + " -p " + kQueue +
                                       " -E -v cups-pdf:/ -P " + kPdfDriver + " 2>&1");
        if (added.exit_code != 0) why_not = "lpadmin could not add the PDF printer: " + added.out;
        // Every CUPS client of this process (Qt's print support among them) asks this scheduler.
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        ::setenv("CUPS_USER", kJobUser, 1);
    }

    ~Scheduler() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    std::string log() const { return testing_support::read_file((root_ / "error_log").string()); }

  private:
    fs::path root_, socket_;
    pid_t pid_ = -1;
};

Scheduler& scheduler() {
    static Scheduler instance;
    return instance;
}

// Two pages of a report, English and Russian text in large letters.
report::PageModel two_pages() {
    report::PageModel model;
    model.page_layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QStringList lines[] = {{"SALARY LIST ARINA 12.2026", "Ivanov Petr 1234.56 USD"},
                                 {"Итого по судну", "Total 98765.43 USD"}};
    for (const QStringList& text : lines) {
        report::Page page;
        report::FontSpec large;
        large.size_pt = 24;
        page.items.push_back(
            report::TextBox{QRectF(20, 20, 170, 40), text, large, Qt::AlignLeft, 12});
        page.items.push_back(report::Rule{QPointF(20, 45), QPointF(190, 45), 0.3});
        model.pages.push_back(page);
    }
    return model;
}

class CupsPrinting : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!scheduler().why_not.empty()) GTEST_SKIP() << scheduler().why_not;
        app();
    }
    void TearDown() override { report::set_report_settings({}); }

    void print_on(const QString& printer) {
        report::ReportSettings settings;
        settings.usr_prn_rep = printer;
        report::set_report_settings(settings);
    }

    util::ScriptedInteraction script_;
    util::ScopedInteraction scoped_{script_};
};

TEST_F(CupsPrinting, ThePrintersScreenListsTheQueuesOfCups) {
    EXPECT_EQ(admin_screens::printer_choices(), (QStringList{"DEFAULT", kQueue}));
}

TEST_F(CupsPrinting, AReportPrintedOnTheChosenQueueLooksAsItsPreview) {
    testing_support::TempDir dir;
    const report::PageModel model = two_pages();
    const fs::path preview = dir.path() / "preview.pdf";
    ASSERT_TRUE(report::write_pdf(model, QString::fromStdString(preview.string()), 1, 2).ok());

    const fs::path out = anonymous_folder();
    const std::set<fs::path> before = pdfs_in(out);
    print_on("tessavopdf");  // queue names are the same in any case
    ASSERT_TRUE(report::print_model(model, 1, 2)) << scheduler().log();
    EXPECT_TRUE(script_.questions().empty());

    fs::path printed;
    for (int i = 0; i < 300 && printed.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (const fs::path& file : pdfs_in(out)) {
            if (!before.contains(file) && file.extension() == ".pdf") printed = file;
        }
    }
    ASSERT_FALSE(printed.empty()) << "no PDF from the queue\n" << scheduler().log();
    // The file may still be growing: wait until the scheduler calls the job done.
    for (int i = 0; i < 100; ++i) {
        if (run_command("lpstat -o " + std::string(kQueue) + " 2>/dev/null").out.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The PDF printer makes its file anew from the PostScript the queue's filters make, which
    // keeps the look of the text but not its characters: the pages are compared as pictures.
    const fs::path copy = dir.path() / "printed.pdf";
    fs::copy_file(printed, copy);
    std::error_code ec;
    fs::remove(printed, ec);
    ASSERT_EQ(pdf_pages(copy), 2);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const Raster shown = raster(preview, page, dir.path() / "shown");
        const Raster put = raster(copy, page, dir.path() / "put");
        ASSERT_EQ(shown.width, put.width);
        ASSERT_EQ(shown.height, put.height);
        const int ink = dark_pixels(shown);
        ASSERT_GT(ink, 100);
        EXPECT_LT(unmatched_pixels(shown, put), ink / 50) << "of " << ink << " dark pixels";
        EXPECT_LT(unmatched_pixels(put, shown), ink / 50) << "of " << ink << " dark pixels";
    }
}

TEST_F(CupsPrinting, OnlyAQueueCupsLacksIsNotFound) {
    print_on("NoSuchQueue");
    EXPECT_FALSE(report::print_model(two_pages(), 1, 2));
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text, "Printer Not Found: NoSuchQueue");
    EXPECT_FALSE(report::system_printer(" TESSAVOPDF ").isNull());
    EXPECT_TRUE(report::system_printer("NoSuchQueue").isNull());
}

}  // namespace
