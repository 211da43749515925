// The register table: ids matched as prefixes, the payment row by its last letter, the settings
// that differ per register, an unknown id.
#include <gtest/gtest.h>

#include "refs/register_table.h"

namespace {

TEST(RegisterTable, ConfiguresEachRegisterFromItsId) {
    struct Case {
        const char* id;
        const char* caption;
        const char* table;
        const char* order;
        const char* code;
        const char* name;
        const char* family;
        const char* filter;
    };
    const Case cases[] = {
        {"V_NSEAM", "Seamen", "SEAMANS", "FAM_NAME", "kod_man", "fam_name", "SCRW", ""},
        {"V_NSEAMAN", "Seamen", "SEAMANS", "FAM_NAME", "kod_man", "fam_name", "SCRW", ""},
        {"V_NTYP", "Payments", "MTYPCREW", "acc_name", "typ", "acc_name", "MTYC", "'P'$razdel"},
        {"V_NTYPP", "Payments", "MTYPCREW", "acc_name", "typ", "acc_name", "MTYC", "'P'$razdel"},
        {"V_NTYPD", "Deposit", "MTYPCREW", "acc_name", "typ", "acc_name", "MTYC", "'D'$razdel"},
        {"V_NSHIP", "Vessels", "VESSEL", "SHIPFILE", "shipname", "shipname", "", ""},
        {"V_NOILTYPE", "Types Of Oil", "OILTYPE", "", "kod", "kod", "", ""},
        {"V_NCURV", "Currency Rates of Exchange to USD", "CURVAL", "VAL_NAME", "val_name",
         "val_name", "", ""},
        {"V_NFIXT", "Agreement", "CREWFIXT", "VESSEL", "kod_f", "vessel", "CRFI",
         "vessel='ARCTIC STAR         '"},
    };
    // Ids match by their beginning, so V_NSEAM and V_NSEAMAN give the same row. For the payment
    // table the last letter picks the section: V_NTYP and V_NTYPP end in P, V_NTYPD in D.
    for (const Case& c : cases) {
        // The vessel goes into the filter of V_NFIXT, padded to 20 characters (ARCTIC STAR is 11,
        // so 9 spaces follow), and the currency ends the caption of V_NCURV. In the other rows
        // neither appears in the expected settings.
        auto config = refs::case_nkl(c.id, "ARCTIC STAR", "USD");
        ASSERT_TRUE(config.has_value()) << c.id;
        EXPECT_EQ(config->caption, c.caption) << c.id;
        EXPECT_EQ(config->nam_bd, c.table) << c.id;
        EXPECT_EQ(config->ord_bd, c.order) << c.id;
        EXPECT_EQ(config->fld_code, c.code) << c.id;
        EXPECT_EQ(config->fld_name, c.name) << c.id;
        EXPECT_EQ(config->app_code, c.family) << c.id;
        EXPECT_EQ(config->filter, c.filter) << c.id;
        EXPECT_FALSE(config->dodel) << c.id;
        EXPECT_EQ(config->passw, 3) << c.id;
    }
    EXPECT_FALSE(refs::case_nkl("V_NVAL", "", {})->doadd);
    // V_NTYPD and V_NTYPP open the same table, and valM3 is one more setting that follows the last
    // letter.
    EXPECT_EQ(refs::case_nkl("V_NTYPD", "", {})->valM3, "O");
    EXPECT_EQ(refs::case_nkl("V_NTYPP", "", {})->valM3, "OFC");
    EXPECT_EQ(refs::case_nkl("V_NSEAM", "", {})->columns.size(), 5u);
    // A vessel with an apostrophe is quoted with the other quote.
    EXPECT_EQ(refs::case_nkl("V_NFIXT", "ST.JOHN'S", {})->filter,
              "vessel=\"ST.JOHN'S           \"");
    // An id that no row matches, even one with the common V_N beginning, gives no configuration,
    // and the empty id does not count as a beginning of every row.
    EXPECT_FALSE(refs::case_nkl("V_NX", "", {}).has_value());
    EXPECT_FALSE(refs::case_nkl("", "", {}).has_value());
}

}  // namespace
