#include "refs/register_table.h"

namespace refs {
namespace {

bool starts_with(const std::string& id, const char* prefix) {
    return id.rfind(prefix, 0) == 0;
}

RegisterConfig make(const std::string& id, const QString& caption, const char* table,
                    const char* order, const char* code, const char* name, const char* family,
                    const char* editor, std::vector<ListColumn> columns) {
    RegisterConfig c;
    c.nkl = id;
    c.caption = caption;
    c.nam_bd = table;
    c.ord_bd = order;
    c.fld_code = code;
    c.fld_name = name;
    c.app_code = family;
    c.nam_edit = editor;
    c.columns = std::move(columns);
    return c;
}

std::vector<ListColumn> payment_columns() {
    return {{QStringLiteral("Payment"), "acc_name"},
            {QString(), "kuda"},
            {QString(), "IIF(r_kod='O','Own ',IIF(r_kod='F','Chrs','Cap '))"}};
}

// The vessel as a character constant of an expression (either quote kind that it lacks).
std::string quoted(const std::string& bytes) {
    if (bytes.find('\'') == std::string::npos) return "'" + bytes + "'";
    if (bytes.find('"') == std::string::npos) return "\"" + bytes + "\"";
    return "[" + bytes + "]";
}

}  // namespace

std::optional<RegisterConfig> case_nkl(const std::string& id, const std::string& vessel,
                                       const QString& base_currency) {
    if (starts_with(id, "V_NSEAM")) {
        return make(id, QStringLiteral("Seamen"), "SEAMANS", "FAM_NAME", "kod_man", "fam_name",
                    "SCRW", "ed_seam",
                    {{QStringLiteral("Family Name"), "fam_name"},
                     {QStringLiteral("Given Name"), "giv_name"},
                     {QStringLiteral("Passport"), "passport"},
                     {QStringLiteral("National"), "national"},
                     {QStringLiteral("Position"), "pos_name"}});
    }
    if (starts_with(id, "V_NPOSIT")) {
        return make(id, QStringLiteral("Positions"), "POSITION", "NAME", "kod", "name", "POSI",
                    "ed_posit",
                    {{QStringLiteral("Position"), "name"},
                     {QStringLiteral("Должность"), "namer"},
                     {QStringLiteral("Lev"), "numb"}});
    }
    if (starts_with(id, "V_NSL")) {
        return make(id, QStringLiteral("Salary Items"), "SALTYP", "NAME_TYP", "kod_typ", "name_typ",
                    "SLTP", "ed_sltyp", {{QStringLiteral("Name"), "name_typ"}});
    }
    if (starts_with(id, "V_NTYP")) {
        const bool deposit = id.back() == 'D';
        RegisterConfig c =
            make(id, deposit ? QStringLiteral("Deposit") : QStringLiteral("Payments"), "MTYPCREW",
                 "acc_name", "typ", "acc_name", "MTYC", "ed_mtyp", payment_columns());
        c.filter = deposit ? "'D'$razdel" : "'P'$razdel";
        c.valdBO = "CD";
        c.valM3 = deposit ? "O" : "OFC";
        return c;
    }
    if (starts_with(id, "V_NSHIP")) {
        return make(id, QStringLiteral("Vessels"), "VESSEL", "SHIPFILE", "shipname", "shipname", "",
                    "ed_ship", {{QStringLiteral("Vessel Name"), "shipname"}});
    }
    if (starts_with(id, "V_NFIRM")) {
        RegisterConfig c = make(
            id, QStringLiteral("Companies"), "FIRM", "NAME", "fkey", "name", "FIRM", "ed_comp",
            {{QStringLiteral("Company"), "name"}, {QStringLiteral("Phone"), "LEFT(phone1_f,30)"}});
        c.columns.push_back({QStringLiteral("Address"), "", "address", 30});
        return c;
    }
    if (starts_with(id, "V_NPORTS")) {
        return make(id, QStringLiteral("Ports"), "PORTS", "PORTS2", "kod_port", "name_port", "PORT",
                    "ed_port", {{QStringLiteral("Port Name"), "name_port"}});
    }
    if (starts_with(id, "V_NSTRAN")) {
        return make(id, QStringLiteral("Countries"), "KLASVAL", "name_count", "kod_count",
                    "name_count", "", "ed_stran", {{QStringLiteral("Country Name"), "name_count"}});
    }
    if (starts_with(id, "V_NVAL")) {
        RegisterConfig c = make(
            id, QStringLiteral("Currencies"), "KLASVAL", "kod_val", "kod_val", "kod_val", "",
            "ed_stran",
            {{QStringLiteral("CUR"), "kod_val"}, {QStringLiteral("CurrencyName"), "val_engnam"}});
        c.doadd = false;
        return c;
    }
    if (starts_with(id, "V_NOILTYPE")) {
        return make(id, QStringLiteral("Types Of Oil"), "OILTYPE", "", "kod", "kod", "", "ed_name",
                    {{QStringLiteral("Oil Types"), "kod"}});
    }
    if (starts_with(id, "V_NCURV")) {
        return make(id, QStringLiteral("Currency Rates of Exchange to ") + base_currency, "CURVAL",
                    "VAL_NAME", "val_name", "val_name", "", "ed_curv",
                    {{QStringLiteral("Cur"), "val_name"},
                     {QStringLiteral("Date"), "val_date"},
                     {QStringLiteral("Rate Of Exchange"), "val_cur"}});
    }
    if (starts_with(id, "V_NFIXT")) {
        RegisterConfig c = make(
            id, QStringLiteral("Agreement"), "CREWFIXT", "VESSEL", "kod_f", "vessel", "CRFI",
            "ed_fixt", {{QStringLiteral("Vessel"), "vessel"}, {QStringLiteral("Date"), "date_f"}});
        std::string padded = vessel.substr(0, 20);
        padded.resize(20, ' ');
        c.filter = "vessel=" + quoted(padded);
        return c;
    }
    return std::nullopt;
}

QString unknown_register_message(const QString& id) {
    return QStringLiteral("<formclas.init> ERROR!! reference id not founded! ") + id;
}

}  // namespace refs
