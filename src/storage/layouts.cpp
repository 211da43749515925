// The layouts of every table, field by field. Widths fixed by the files that the other offices'
// programs write are used as they are; the widths of the other fields are chosen here, in this
// one place:
//
//   names of people, places, vessels (Russian forms too)   C(20)
//   names of positions, items, ports, cargo, countries      C(30)
//   names of companies                                      C(40)
//   codes of record-code families                           C(4)
//   free texts of the seaman card (address, school ...)     C(40) to C(60), course numbers C(30)
//   phones of a company (may hold line ends)                C(80)
//   whole-unit counters (voyages, days, bonus)              N(2,0) to N(4,0) as their masks
//   deadweight                                              N(7,0), as the earlier sea service
//   rates of exchange (7 integer, 11 decimal digits)        N(19,11)
//   marital state and level of English (row numbers)        N(1,0)
//
// The created tables begin with the leading fields of their creation layout, in that order, and
// go on with every further field the screens read or write.
#include <map>
#include <string>

#include "storage/catalogue.h"
#include "util/text.h"

namespace storage {
namespace {

using xbase::FieldSpec;
using Layout = std::vector<FieldSpec>;

FieldSpec C(const char* name, int width) {
    return {name, 'C', width, 0};
}
FieldSpec N(const char* name, int width, int decimals = 0) {
    return {name, 'N', width, decimals};
}
FieldSpec D(const char* name) {
    return {name, 'D', 8, 0};
}
FieldSpec L(const char* name) {
    return {name, 'L', 1, 0};
}
FieldSpec M(const char* name) {
    return {name, 'M', 4, 0};
}
FieldSpec P(const char* name) {
    return {name, 'P', 4, 0};
}

Layout seamans_layout() {
    Layout l = {C("kod_man", 4),     C("fam_name", 20), C("giv_name", 20),   D("birthday"),
                C("birthplace", 20), C("national", 20), C("passport", 30),   C("famr", 20),
                C("givr", 20),       C("fam2r", 20),    C("birthplacr", 20), C("nationalr", 20),
                D("passport_d"),     C("position", 4),  C("pos_name", 30),   C("address", 60),
                C("phone", 30),      C("wife", 40),     C("school", 60),     C("diplom", 30),
                C("eyes", 15),       C("primety", 40),  N("child", 2),       N("height", 3),
                N("family", 1),      N("english", 1),   P("photo"),          M("refer"),
                D("medic"),          D("medic_d"),      C("cert", 30),       C("cert_c", 30),
                C("cert_c2", 30),    D("cert_d"),       C("cert2", 30),      C("cert2_c", 30),
                C("cert2_c2", 30),   D("cert2_d"),      C("endor", 30),      C("endor_c", 30),
                D("endor_d")};
    for (const char* course :
         {"radar", "radar2", "fare", "cow", "operat", "med_aid", "plots", "surv"}) {
        l.push_back(C(course, 30));
        l.push_back(D((std::string(course) + "_d").c_str()));
    }
    l.push_back(C("tts", 30));
    l.push_back(C("tts_as", 30));
    for (int i = 1; i <= 7; ++i) {
        const std::string n = std::to_string(i);
        l.push_back({"ves" + n, 'C', 40, 0});
        l.push_back({"typ" + n, 'C', 20, 0});
        l.push_back({"dwt" + n, 'N', 7, 0});
        l.push_back({"pos" + n, 'C', 4, 0});
        l.push_back({"per" + n, 'C', 30, 0});
    }
    return l;
}

std::map<std::string, Layout> build_layouts() {
    std::map<std::string, Layout> m;
    m["GEN_KOD"] = {C("typ", 4), C("kod", 4)};
    m["DEL"] = {C("d_name", 10), L("d_del")};
    m["KLASVAL"] = {C("kod_count", 2), C("name_count", 30), C("namr_count", 30), C("kod_val", 3),
                    C("val_engnam", 30)};
    m["VESSEL"] = {C("shipname", 20), C("shipnamer", 20), C("type", 20),
                   N("dwt", 7),       N("grt", 7),        C("flag", 2),
                   C("homeport", 4),  C("sowner", 4),     C("bowner", 4)};
    m["CARGO"] = {C("kod_cargo", 4), C("name_cargo", 30)};
    m["FIRM"] = {C("fkey", 4),      C("name", 40), C("namer", 40), C("town", 20), C("country", 2),
                 C("phone1_f", 80), M("address"),  M("exec1_f"),   M("note_f")};
    m["PORTS"] = {C("kod_port", 4), C("name_port", 30), C("namer_port", 30), C("kod_cntry", 2)};
    m["CURVAL"] = {C("val_name", 3), D("val_date"), N("val_cur", 19, 11)};
    m["NAMDOW"] = {C("kod", 2), C("name", 20)};
    m["OILTYPE"] = {C("kod", 20), C("name", 40)};
    m["INV_SET"] = {C("inv_id", 10), C("name", 40)};
    m["REFLIST"] = {C("kod", 10), N("pass", 1)};
    m["SEAMANS"] = seamans_layout();
    m["ACC_DOCS"] = {C("kod_man", 4), C("typ_doc", 1), C("name_doc", 30), M("rep_acc")};
    m["SHIPCREW"] = {C("kod_scr", 4), C("vessel", 20), C("kod_man", 4),  N("rating", 4),
                     D("dat_from"),   D("dat_till"),   C("position", 4), L("archives"),
                     M("rem"),        N("bonus", 4),   N("factor", 5, 3)};
    m["POSITION"] = {C("KOD", 4), C("NAME", 30), C("NAMER", 30), C("NUMB", 3)};
    m["HISTORY"] = {C("KOD_HIST", 4), C("VESSEL", 20), C("KOD_MAN", 4), D("DAT"), M("REM")};
    m["WORDTEMP"] = {C("docum", 10), C("adv_ent", 1), C("rus_lat", 1), C("fname", 12),
                     C("docname", 40)};
    m["CREWFIXT"] = {C("kod_f", 4),  C("vessel", 20), D("date_f"), C("sowner", 4),
                     C("bowner", 4), C("wagecur", 3), M("rem")};
    m["TABS"] = {C("kod_t", 4), C("kod_f", 4), D("date_t")};
    m["TABLIST"] = {C("kod_t", 4), C("position", 4), C("kod_line", 4), N("amount", 12, 2),
                    N("quan", 3)};
    m["SALTYP"] = {C("kod_typ", 4), C("name_typ", 30), C("namer_typ", 30),
                   N("typ_typ", 1), N("numb", 3),      N("mult", 10, 5)};
    m["TABTYP"] = {C("kod_f", 4), C("kod_typ", 4), C("kod_line", 4),
                   L("isusd"),    L("isown"),      L("isinc")};
    m["MTYPCREW"] = {C("typ", 4), C("acc_name", 30), C("kuda", 1), C("r_kod", 1), C("razdel", 2)};
    // The audit trail: one row per changed field. Values are shown as the screens show them (a
    // memo as its length and digest), so C(100) holds the widest.
    m["AUDIT"] = {D("dat_ch"),    C("tim_ch", 8),    C("user_name", 8), C("tabl", 10), C("kod", 20),
                  C("field", 10), C("old_val", 100), C("new_val", 100), C("kind", 6)};
    m["CREWLS"] = {C("kod_crls", 4),     C("vessel", 20),
                   D("date_ls"),         C("port_to", 4),
                   C("port_from", 4),    D("dat_from"),
                   D("dat_till"),        N("amount", 12, 2),
                   N("type_list", 1),    M("rem"),
                   N("nmonth", 2),       N("nYear", 4),
                   C("own_chrs", 1),     N("nvoy", 2),
                   N("ndaily", 3),       D("acc_date"),
                   C("acc_cur", 3),      N("acc_amo", 12, 2),
                   N("acc_roe", 19, 11), N("acc_amodm", 12, 2),
                   C("acc_pkod", 4)};
    m["CREWLIST"] = {C("kod_crls", 4), C("kod_crew", 4),   C("kod_man", 4),   N("rating_m", 4),
                     N("bonus_m", 4),  N("rating", 12, 2), N("bonus", 12, 2), N("amount", 12, 2),
                     N("ds", 5, 1),    N("ds_dis", 4, 1),  C("position", 4),  C("numb", 3),
                     C("period", 20),  N("work", 3),       M("rem")};
    m["EXP_CREW"] = {C("p_kod", 4),         C("kod_crls", 4), C("p_vessel", 20), C("razdel", 1),
                     D("dat_exp"),          C("typ", 4),      C("cur", 3),       N("amount", 12, 2),
                     N("amount_dm", 12, 2), N("roe", 19, 11), M("notes")};
    m["SALARY"] = {C("kod_sal", 4),     C("kod_crew", 4),   C("kod_typ", 4), N("numb", 3),
                   N("mamount", 12, 2), N("amount", 12, 2), N("nds", 3),     N("nvoy", 2)};
    m["ACC_INF"] = {C("typ_inf", 4), C("cur_key", 4)};
    return m;
}

}  // namespace

const std::vector<xbase::FieldSpec>& layout_of(std::string_view logical_name) {
    static const std::map<std::string, Layout> layouts = build_layouts();
    static const Layout none;
    auto it = layouts.find(util::upper_ascii(logical_name));
    return it == layouts.end() ? none : it->second;
}

}  // namespace storage
