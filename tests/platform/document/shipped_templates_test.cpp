// The installation's own templates (resources/templates, made by scripts/make_templates.py): each
// a template package with the bookmarks its document maker fills and, for a document with a
// table, at its table bookmark ("t_list", "last5") a table row of as many cells as the maker
// writes; and the committed files are what the script makes.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>

#include "platform/document/zip_package.h"
#include "support/test_support.h"

namespace document_testing {
namespace {

namespace fs = std::filesystem;

// TESSAVO_SOURCE_DIR must expand to a string literal, since the script test also joins it to
// neighbouring literals. The templates are read straight from the source tree.
const fs::path kTemplates = fs::path(TESSAVO_SOURCE_DIR) / "resources" / "templates";

// What one template must hold. Rows of kShipped fill the members in this order, so a row that
// stops after cells keeps the default table bookmark.
struct Shipped {
    const char* file;
    // The complete set, the table's bookmark included: the test compares for equality, so an extra
    // name in the template fails just as a missing one does.
    std::set<std::string> bookmarks;
    size_t cells;                  // per row of the table; 0: the document has none
    const char* table = "t_list";  // the bookmark in the table's first cell
};

const std::set<std::string> kVessel = {"Vessel_e", "Vessel_r", "homeport", "homeportr",
                                       "flag_e",   "flag_r",   "sown_e",   "sown_r"};
// Holds "t_list" along with the date, so a list joined with this set already names the default
// table bookmark.
const std::set<std::string> kDate = {"d_day", "d_month", "d_year", "t_list"};

// Takes the first set by value and adds to that copy, so the shared constants stay as they are; a
// name found in both sets is kept once.
std::set<std::string> joined(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Must stay below kVessel and kDate, because constants of one source file are initialised in order
// of definition. For salary.dotx, the 4 names of kDate and 8 of its own make 12 bookmarks, with 8
// cells in the row.
const std::vector<Shipped> kShipped = {
    {"wagelist.dotx", joined(joined(kVessel, kDate), {"bown_e", "bown_r"}), 5},
    {"wagelis2.dotx", joined(kVessel, kDate), 5},
    {"crewlist.dotx", joined(joined(kVessel, kDate), {"bown_e", "bown_r"}), 7},
    {"crewlis2.dotx", joined(kVessel, kDate), 7},
    {"salary.dotx",
     joined(kDate, {"Vessel_e", "Vessel_r", "port_to", "port_tor", "port_from", "port_fromr",
                    "date_ls", "dat"}),
     8},
    {"applic1.dotx",
     {"mr",        "position", "bday",       "bplace",  "national", "maristat", "child",
      "medic",     "medic_d",  "cert",       "cert_d",  "cert_c",   "cert_c2",  "cert2",
      "cert2_d",   "cert2_c",  "cert2_c2",   "endor",   "endor_d",  "endor_c",  "med_aid",
      "med_aid_d", "plots",    "plots_d",    "surv",    "surv_d",   "radar",    "radar_d",
      "radar2",    "radar2_d", "fire",       "fire_d",  "cow",      "cow_d",    "operat",
      "operat_d",  "passport", "passport_d", "last5",   "tts",      "tts_as",   "english",
      "famr",      "givr",     "fam2r",      "address", "phone",    "wife",     "maristat_r",
      "english_r", "school",   "dater"},
     5,
     "last5"},
    {"spravka.dotx",
     {"mr", "vessel", "port", "sowner", "grt", "position", "dat_from", "dat_till"},
     0},
    {"referenc.dotx", {"mr", "position", "last5"}, 2, "last5"},
    {"refer_l.dotx", {"mr", "position", "last5"}, 2, "last5"},
    {"refer_r.dotx", {"mr", "position", "last5"}, 2, "last5"},
    {"form2_l.dotx", {"fio", "dob", "position", "height", "eyes", "primety", "date1", "date2"}, 0},
    {"form2_r.dotx", {"fio", "dob", "position", "height", "eyes", "primety", "date1", "date2"}, 0},
    {"form8_l.dotx", {"passport", "fio", "dob", "position", "date1", "date2", "date3"}, 0},
    {"form8_r.dotx", {"passport", "fio", "dob", "position", "date1", "date2", "date3"}, 0},
};

TEST(ShippedTemplates, HoldTheBookmarksAndTableTheirMakersFill) {
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.file);
        auto package = document::read_package((kTemplates / s.file).string());
        ASSERT_TRUE(package.ok()) << package.status().message();
        const std::string types = package->find("[Content_Types].xml")->bytes;
        // Searches the raw text, so PartName must come directly before ContentType, one space
        // apart. An ordinary .docx has "document.main+xml" here and would not match.
        EXPECT_NE(
            types.find("/word/document.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"),
            std::string::npos)
            << "a .dotx is a template package";
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_string(package->find("word/document.xml")->bytes.c_str()));
        std::set<std::string> names;
        // pugixml does not resolve namespaces: the prefix has to be literally "w" in the template.
        for (const pugi::xpath_node& b : xml.select_nodes("//w:bookmarkStart"))
            names.insert(b.node().attribute("w:name").value());
        EXPECT_EQ(names, s.bookmarks);
        if (s.cells == 0) {
            EXPECT_FALSE(xml.select_node("//w:tbl")) << "no table";
            continue;
        }
        // For the default table this gives w:bookmarkStart[@w:name='t_list']. It serves twice: to
        // find the row from the bookmark, then to find the bookmark within the row.
        const std::string at = std::string("w:bookmarkStart[@w:name='") + s.table + "']";
        // Climbs from the bookmark to the row around it. If the bookmark is missing or lies
        // outside a table, the result is a null node, which the next line catches.
        pugi::xml_node row = xml.select_node(("//" + at + "/ancestor::w:tr").c_str()).node();
        ASSERT_TRUE(row);
        // Counts direct children only, so cells of a table nested in this row would not add to the
        // number.
        EXPECT_EQ(row.select_nodes("w:tc").size(), s.cells);
        EXPECT_TRUE(row.previous_sibling("w:tr")) << "a heading row above the first line";
        EXPECT_FALSE(row.next_sibling("w:tr")) << "rows are added from the last cell";
        // XPath counts from 1, so w:tc[1] is the first cell.
        EXPECT_TRUE(row.select_node(("w:tc[1]//" + at).c_str()))
            << "the bookmark in the first cell";
    }
}

TEST(ShippedTemplates, AreWhatTheScriptMakes) {
    if (!testing_support::python_has_module("docx"))
        GTEST_SKIP() << "python3-docx is not installed";
    testing_support::TempDir out;
    // The script gets the scratch folder as its argument, leaving the committed files alone; 2>&1
    // puts its error output into the failure message below.
    auto made = testing_support::run_command("/usr/bin/python3 '" TESSAVO_SOURCE_DIR
                                             "/scripts/make_templates.py' '" +
                                             out.path().string() + "' 2>&1");
    ASSERT_EQ(made.exit_code, 0) << made.out;
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.file);
        auto committed = document::read_package((kTemplates / s.file).string());
        auto fresh = document::read_package((out.path() / s.file).string());
        ASSERT_TRUE(committed.ok() && fresh.ok());
        // With equal counts, looking up each fresh part among the committed ones is enough: a part
        // only the committed package has would show up here.
        ASSERT_EQ(committed->parts().size(), fresh->parts().size());
        for (const document::PackagePart& part : fresh->parts()) {
            const document::PackagePart* mine = committed->find(part.name);
            ASSERT_NE(mine, nullptr) << part.name;
            // Compares part contents, not the .dotx files themselves, so zip details such as
            // timestamps do not matter. EXPECT_TRUE keeps whole parts from being printed on a
            // mismatch.
            EXPECT_TRUE(mine->bytes == part.bytes)
                << part.name << " differs: run scripts/make_templates.py";
        }
    }
}

}  // namespace
}  // namespace document_testing
