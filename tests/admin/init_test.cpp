// tidvarn-admin init: a new installation with every catalogue table, the settings file and the
// start-up file pointing at it; the demo company in it.
#include <gtest/gtest.h>

#include <filesystem>

#include "admin/init.h"
#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "support/test_support.h"
#include "util/codepage.h"
#include "util/paths.h"

namespace {
namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;

// Makes installations with admin::init_installation in scratch folders and inspects the resulting
// files directly, opening the tables with xbase::Table. options() supplies what the call needs: a
// stub program file, the source tree's resources and a fixed year, so that the year folder's name
// does not depend on the clock. With demo false the registers must be empty, with demo true they
// must be filled, and the last test walks the filled ones record by record.
admin::InitOptions options(const TempDir& scratch, bool demo) {
    admin::InitOptions o;
    o.demo = demo;
    o.program = scratch.file("tidvarn");
    testing_support::write_file(o.program.string(), "#!/bin/sh\n");
    o.resources = fs::path(TESSAVO_SOURCE_DIR) / "resources";
    o.year = "2031";
    return o;
}

TEST(Init, MakesEveryFolderAndTableAndPointsTheSettingsAtThem) {
    TempDir scratch;
    // A subfolder is used because options() writes the stub program into the scratch folder
    // itself, and the installation must start in an empty one.
    const fs::path dir = scratch.path() / "inst";
    std::ostringstream out;
    ASSERT_TRUE(admin::init_installation(dir, options(scratch, false), out).ok());
    for (const char* sub : {"CLASS", "PICT", "BACK", "NEW_YEAR", "2031", "TMP", "HELP"}) {
        EXPECT_TRUE(fs::is_directory(dir / sub)) << sub;
    }
    EXPECT_TRUE(fs::exists(dir / "tidvarn"));
    EXPECT_TRUE(fs::exists(dir / "PICT" / "main.bmp"));
    // The installation's own Word templates, found by the document makers under the ".dot" names.
    for (const char* name : {"wagelist.dotx", "wagelis2.dotx", "crewlist.dotx", "crewlis2.dotx",
                             "salary.dotx", "applic1.dotx", "spravka.dotx", "referenc.dotx"})
        EXPECT_TRUE(fs::is_regular_file(dir / name)) << name;
    EXPECT_EQ(read_file((dir / "TMP" / "tmp.txt").string()),
              "DIRECTORY FOR VELMORAN TEMPORARY FILES");
    // Year tables are looked for in NEW_YEAR, not in 2031; the working year is checked further
    // down by one of its files. Folders other than kYear and kProgram count as CLASS.
    for (const storage::CatalogueEntry& entry : storage::catalogue()) {
        const fs::path folder = entry.folder == storage::Folder::kYear      ? dir / "NEW_YEAR"
                                : entry.folder == storage::Folder::kProgram ? dir
                                                                            : dir / "CLASS";
        auto table = xbase::Table::open((folder / entry.file).string());
        // The assertion has to stop the test here, since the next check dereferences the table.
        ASSERT_TRUE(table.ok()) << entry.file << ": " << table.status().message();
        // WORDTEMP lists the seaman's documents' templates installed: three kinds, two languages.
        EXPECT_EQ((*table)->record_count(), entry.name == "WORDTEMP" ? 6u : 0u) << entry.file;
    }
    for (const char* name : {"refer_l.dotx", "refer_r.dotx", "form2_l.dotx", "form2_r.dotx",
                             "form8_l.dotx", "form8_r.dotx"})
        EXPECT_TRUE(fs::is_regular_file(dir / name)) << name;
    // Where the file system tells capitals from small letters, the case of these names is checked
    // too: the first is in small letters, the second in capitals.
    EXPECT_TRUE(fs::exists(dir / "2031" / "crewlist.dbf"));
    EXPECT_TRUE(fs::exists(dir / "CLASS" / "ACC_INF.DBF"));
    const std::string settings = read_file((dir / "TIDVARN7.mem").string());
    // The expected path goes through to_stored_path(), because the settings keep folders in that
    // form and not as the system writes them.
    const std::string stored = util::to_stored_path(dir);
    EXPECT_NE(settings.find("SPR_KLAS C " + stored + "\\CLASS\n"), std::string::npos) << settings;
    // The start-up file is compared whole, with its closing backslash and CR LF, while the
    // settings above are searched for one line ending in LF.
    EXPECT_EQ(read_file((dir / "tidvarn.ini").string()), "MAINDIR = " + stored + "\\\r\n");

    // Only into an empty folder.
    EXPECT_FALSE(admin::init_installation(dir, options(scratch, false), out).ok());
}

TEST(Init, DemoCompanyFillsTheRegisters) {
    TempDir scratch;
    const fs::path dir = scratch.path() / "demo";
    std::ostringstream out;
    ASSERT_TRUE(admin::init_installation(dir, options(scratch, true), out).ok());
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // others need braces only.
    for (auto [file, count] : {std::pair{"shipfile.dbf", 6u},
                               {"seamans.dbf", 30u},
                               {"ports.dbf", 10u},
                               {"klasval.dbf", 6u},
                               {"position.dbf", 12u},
                               {"mtypcrew.dbf", 7u},
                               {"tablist.dbf", 240u}}) {
        auto table = xbase::Table::open((dir / "CLASS" / file).string());
        ASSERT_TRUE(table.ok()) << file;
        EXPECT_EQ((*table)->record_count(), count) << file;
    }
}

// The fields whose editor forces capitals hold capitals in the demo, Cyrillic included: lookups
// by name search the text as stored, after upper-casing what the user typed.
TEST(Init, DemoNamesAreInTheCaseTheirEditorsForce) {
    TempDir scratch;
    const fs::path dir = scratch.path() / "demo";
    std::ostringstream out;
    ASSERT_TRUE(admin::init_installation(dir, options(scratch, true), out).ok());
    // Field texts are bytes in this code page, so the upper-casing must use its tables for the
    // Cyrillic letters to be checked.
    const util::CodePage& cp = util::windows1251();
    const std::pair<const char*, std::vector<const char*>> forced[] = {
        {"klasval.dbf", {"kod_count", "name_count", "namr_count", "kod_val", "val_engnam"}},
        {"curval.dbf", {"val_name"}},
        {"ports.dbf", {"name_port", "namer_port"}},
        {"shipfile.dbf", {"shipname", "shipnamer"}},
        {"firm.dbf", {"name", "namer"}},
        {"mtypcrew.dbf", {"acc_name"}},
    };
    for (const auto& [file, fields] : forced) {
        auto table = xbase::Table::open((dir / "CLASS" / file).string());
        ASSERT_TRUE(table.ok()) << file;
        // Without this an empty table would pass, as the loop below would compare nothing.
        ASSERT_GT((*table)->record_count(), 0u) << file;
        for (auto s = (*table)->go_top(); !(*table)->eof(); s = (*table)->skip(1)) {
            for (const char* field : fields) {
                const std::string held = (*table)->get(field)->text();
                // A text already in capitals is unchanged by upper(), so a small letter shows as a
                // difference. Digits pass, and so does an empty field, which is why the Russian
                // names are looked at separately at the end.
                EXPECT_EQ(held, cp.upper(held))
                    << file << " " << field << " #" << (*table)->recno();
            }
        }
    }
    // Levels are three digits with leading zeros, as the positions editor writes them.
    auto positions = xbase::Table::open((dir / "CLASS" / "position.dbf").string());
    ASSERT_TRUE(positions.ok());
    for (auto s = (*positions)->go_top(); !(*positions)->eof(); s = (*positions)->skip(1)) {
        const std::string level = (*positions)->get("numb")->text();
        // Both halves are needed: "07" has digits only but fails on length, and " 07" has the
        // length but fails on the blank.
        EXPECT_TRUE(level.size() == 3 && level.find_first_not_of("0123456789") == std::string::npos)
            << "'" << level << "'";
    }
    // The Russian names are really there to be upper-cased (not left empty).
    auto countries = xbase::Table::open((dir / "CLASS" / "klasval.dbf").string());
    ASSERT_TRUE(countries.ok());
    ASSERT_TRUE((*countries)->go_top().ok());
    // The expected text is converted because the field holds windows-1251, where a Cyrillic letter
    // is one byte: three bytes are the three letters, while in UTF-8 they would be six. The check
    // relies on this country being the table's first record.
    EXPECT_EQ((*countries)->get("namr_count")->text().substr(0, 3), cp.from_utf8("США"));
}

}  // namespace
