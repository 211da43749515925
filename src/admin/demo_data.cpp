/*
 * Writes a demo company into an installation folder: countries with currency rates, ports, firms,
 * positions, pay items, payment types and seamen, then vessels with their charter periods, crews
 * and remarks. DemoWriter::run installs a storage context and fills the registers table by table,
 * keeping drawn codes and item names in members for the steps that follow. The vessels and crews
 * of three fleets are merged and written last. Dates are counted from today, so the demo keeps its
 * mix of expired, current and future entries whenever it is written.
 */
#include "admin/demo_data.h"

#include "admin/demo_crew.h"
#include "admin/demo_fleet.h"
#include "admin/demo_wages.h"

#include <map>
#include <vector>

#include "admin/demo_tables.h"
#include "admin/installation.h"
#include "storage/context.h"
#include "storage/record_codes.h"
#include "util/paths.h"

namespace admin {
namespace fs = std::filesystem;
namespace {

using namespace demo;

// country holds a code from kCountries, so a new port needs its country listed there.
struct Ports {
    const char* name;
    const char* namer;
    const char* country;
};
// An empty rate_old marks a country that brings no rates of its own, because another row already
// prices its currency.
struct Country {
    const char* code;
    const char* name;
    const char* namer;
    const char* currency;
    const char* currency_name;
    const char* rate_old;  // units of the currency per base unit, at the start of last month
    const char* rate_new;  // and at the start of this month
};
// level is given here without leading zeros; positions() adds them.
struct Position {
    const char* name;
    const char* namer;
    const char* level;
    const char* wage;  // basic wage of the rank
};
// The fleets name a seaman by fam alone, in assignments and in remarks, so no two rows may share a
// family name.
struct Seaman {
    const char* fam;
    const char* giv;
    const char* famr;
    const char* givr;
    const char* fam2r;  // patronymic
    int family;         // marital state row
    int english;        // level of English row
};

// Names are in capitals throughout, as the registers' editors force them (countries, ports,
// vessels, companies, payment items), so that a name typed into a lookup field finds its entry.
// Positions and salary items keep their case: their editors allow mixed case. A position's level
// is three digits with leading zeros, as its editor writes it, so that levels sort as numbers.
const Country kCountries[] = {
    {"US", "USA", "США", "USD", "US DOLLAR", "1", "1"},
    {"RU", "RUSSIA", "РОССИЯ", "RUB", "RUSSIAN ROUBLE", "91.25", "92.40"},
    {"DE", "GERMANY", "ГЕРМАНИЯ", "EUR", "EURO", "0.9215", "0.9180"},
    {"GB", "UNITED KINGDOM", "ВЕЛИКОБРИТАНИЯ", "GBP", "POUND STERLING", "0.7890", "0.7925"},
    {"NO", "NORWAY", "НОРВЕГИЯ", "NOK", "NORWEGIAN KRONE", "10.8500", "10.9200"},
    {"CY", "CYPRUS", "КИПР", "EUR", "", "", ""},
};

// The order counts: CompanyVessel::homeport is an index into this table, with 9 for LIMASSOL, 0
// for HAMBURG and 2 for ST.PETERSBURG. New ports belong at the end.
const Ports kPorts[] = {
    {"HAMBURG", "ГАМБУРГ", "DE"},
    {"BREMEN", "БРЕМЕН", "DE"},
    {"ST.PETERSBURG", "С.-ПЕТЕРБУРГ", "RU"},
    {"NOVOROSSIYSK", "НОВОРОССИЙСК", "RU"},
    {"MURMANSK", "МУРМАНСК", "RU"},
    {"LONDON", "ЛОНДОН", "GB"},
    {"SOUTHAMPTON", "САУТГЕМПТОН", "GB"},
    {"BERGEN", "БЕРГЕН", "NO"},
    {"HOUSTON", "ХЬЮСТОН", "US"},
    {"LIMASSOL", "ЛИМАСОЛ", "CY"},
};

// The order decides the ranks of the crew, since seaman i gets row i % 12: seamen 0 and 12 are
// both MASTER. The names are also used by kRanks and kSailors of the crew case fleet, so a renamed
// position must be renamed there too.
const Position kPositions[] = {
    {"MASTER", "КАПИТАН", "1", "6500"},
    {"CHIEF OFFICER", "СТАРПОМ", "2", "4800"},
    {"2ND OFFICER", "2-Й ПОМОЩНИК", "3", "3200"},
    {"3RD OFFICER", "3-Й ПОМОЩНИК", "4", "2600"},
    {"CHIEF ENGINEER", "СТАРШИЙ МЕХАНИК", "5", "6200"},
    {"2ND ENGINEER", "2-Й МЕХАНИК", "6", "4600"},
    {"3RD ENGINEER", "3-Й МЕХАНИК", "7", "3100"},
    {"ELECTRICIAN", "ЭЛЕКТРОМЕХАНИК", "8", "2900"},
    {"BOSUN", "БОЦМАН", "9", "1800"},
    {"ABLE SEAMAN", "МАТРОС 1 КЛ.", "10", "1550"},
    {"OILER", "МОТОРИСТ", "11", "1500"},
    {"COOK", "ПОВАР", "12", "1700"},
};

// Days from today to each endorsement's end, by the seaman's place in turn.
constexpr int kEndorsementDays[] = {-12, 25, 50, 85};

// The place in this table decides a seaman's rank, vessel and document dates. Rows 0 to 23 are on
// board the company's vessels; rows 24 to 29 have only an archived assignment there and are the
// six that the crew case fleet signs on. A row inserted in the middle shifts all of this.
const Seaman kSeamen[] = {
    {"IVANOV", "SERGEY", "ИВАНОВ", "СЕРГЕЙ", "ИВАНОВИЧ", 1, 2},
    {"PETROV", "ANDREY", "ПЕТРОВ", "АНДРЕЙ", "ПЕТРОВИЧ", 1, 1},
    {"SMIRNOV", "OLEG", "СМИРНОВ", "ОЛЕГ", "СЕРГЕЕВИЧ", 4, 3},
    {"KUZNETSOV", "PAVEL", "КУЗНЕЦОВ", "ПАВЕЛ", "НИКОЛАЕВИЧ", 1, 2},
    {"POPOV", "DMITRY", "ПОПОВ", "ДМИТРИЙ", "АЛЕКСАНДРОВИЧ", 2, 2},
    {"VASILIEV", "IGOR", "ВАСИЛЬЕВ", "ИГОРЬ", "ВИКТОРОВИЧ", 1, 1},
    {"SOKOLOV", "MAXIM", "СОКОЛОВ", "МАКСИМ", "ЮРЬЕВИЧ", 4, 3},
    {"MIKHAILOV", "YURI", "МИХАЙЛОВ", "ЮРИЙ", "АНАТОЛЬЕВИЧ", 1, 2},
    {"NOVIKOV", "ROMAN", "НОВИКОВ", "РОМАН", "ИВАНОВИЧ", 3, 3},
    {"FEDOROV", "ALEXEY", "ФЕДОРОВ", "АЛЕКСЕЙ", "ПЕТРОВИЧ", 1, 2},
    {"MOROZOV", "VIKTOR", "МОРОЗОВ", "ВИКТОР", "СЕРГЕЕВИЧ", 1, 4},
    {"VOLKOV", "NIKOLAI", "ВОЛКОВ", "НИКОЛАЙ", "НИКОЛАЕВИЧ", 2, 3},
    {"ALEKSEEV", "ILYA", "АЛЕКСЕЕВ", "ИЛЬЯ", "АЛЕКСАНДРОВИЧ", 4, 2},
    {"LEBEDEV", "ARTEM", "ЛЕБЕДЕВ", "АРТЕМ", "ВИКТОРОВИЧ", 1, 1},
    {"SEMENOV", "KONSTANTIN", "СЕМЕНОВ", "КОНСТАНТИН", "ЮРЬЕВИЧ", 1, 3},
    {"EGOROV", "DENIS", "ЕГОРОВ", "ДЕНИС", "АНАТОЛЬЕВИЧ", 4, 3},
    {"PAVLOV", "EVGENY", "ПАВЛОВ", "ЕВГЕНИЙ", "ИВАНОВИЧ", 1, 2},
    {"KOZLOV", "ANTON", "КОЗЛОВ", "АНТОН", "ПЕТРОВИЧ", 1, 4},
    {"STEPANOV", "VLADIMIR", "СТЕПАНОВ", "ВЛАДИМИР", "СЕРГЕЕВИЧ", 3, 2},
    {"NIKOLAEV", "GRIGORY", "НИКОЛАЕВ", "ГРИГОРИЙ", "НИКОЛАЕВИЧ", 1, 3},
    {"ORLOV", "STANISLAV", "ОРЛОВ", "СТАНИСЛАВ", "АЛЕКСАНДРОВИЧ", 1, 2},
    {"ANDREEV", "MIKHAIL", "АНДРЕЕВ", "МИХАИЛ", "ВИКТОРОВИЧ", 4, 3},
    {"MAKAROV", "BORIS", "МАКАРОВ", "БОРИС", "ЮРЬЕВИЧ", 1, 2},
    {"NIKITIN", "GENNADY", "НИКИТИН", "ГЕННАДИЙ", "АНАТОЛЬЕВИЧ", 2, 4},
    {"ZAKHAROV", "LEONID", "ЗАХАРОВ", "ЛЕОНИД", "ИВАНОВИЧ", 1, 3},
    {"SOLOVIEV", "VADIM", "СОЛОВЬЕВ", "ВАДИМ", "ПЕТРОВИЧ", 1, 2},
    {"KOVALENKO", "OLGA", "КОВАЛЕНКО", "ОЛЬГА", "ВЛАДИМИРОВНА", 5, 1},
    {"BELOVA", "IRINA", "БЕЛОВА", "ИРИНА", "ПАВЛОВНА", 8, 2},
    {"GUSEV", "TIMUR", "ГУСЕВ", "ТИМУР", "АЛЕКСАНДРОВИЧ", 1, 3},
    {"TITOV", "RUSLAN", "ТИТОВ", "РУСЛАН", "ВИКТОРОВИЧ", 4, 2},
};

struct CompanyVessel {
    const char* name;
    const char* namer;
    const char* type;
    int dwt;
    int grt;
    const char* flag;
    int homeport;  // index into kPorts
};
// seamen() and company_fleet() take a vessel by a remainder of 3, and company_fleet() holds one
// wage currency for each row, so a change in the number of vessels has to be made there as well.
const CompanyVessel kVessels[] = {
    {"ARCTIC STAR", "АРКТИК СТАР", "BULK CARRIER", 45800, 26100, "CY", 9},
    {"NORTHERN LIGHT", "СЕВЕРНОЕ СИЯНИЕ", "CONTAINER SHIP", 23400, 18300, "DE", 0},
    {"VOLGA TRADER", "ВОЛГА ТРЕЙДЕР", "GENERAL CARGO", 7200, 5100, "RU", 2},
};

// The demo as it is written, table by table; codes drawn from the families as they are used.
class DemoWriter {
  public:
    DemoWriter(const fs::path& dir, std::string year) : dir_(dir), year_(std::move(year)) {}

    // Any step that fails ends the run with its status, and the tables after it are not written.
    // Those already filled stay as they are.
    xbase::Status run() {
        storage::StorageSettings settings;
        settings.SPR_soft = util::to_stored_path(dir_);
        settings.SPR_klas = util::to_stored_path(dir_ / "CLASS");
        settings.cur_year = year_;
        // The context is declared before the guard that installs it, so it is destroyed after the
        // guard. Both last until run returns, which covers every new_name call: those are given a
        // family such as PORT, but no folder or year.
        storage::StorageContext context(settings);
        storage::ScopedContext installed(context);
        XB_RETURN_IF_ERROR(countries());
        XB_RETURN_IF_ERROR(ports_and_firms());
        // Has to run before seamen(), which reads position_codes_ by index.
        XB_RETURN_IF_ERROR(positions());
        // Has to run before company_fleet(), which builds its agreements from item_names_.
        XB_RETURN_IF_ERROR(item_types());
        XB_RETURN_IF_ERROR(seamen());
        // The fleets refer to ports, seamen, positions and pay items by name, so they are written
        // after the registers that hold those names. Merging them first lets a single write_fleet
        // call handle all the vessels.
        Fleet fleet = company_fleet();
        fleet.add(wage_cases_fleet());
        fleet.add(crew_case_fleet());
        return write_fleet(dir_, year_, fleet);
    }

  private:
    // Adds every row to the table and closes it.
    xbase::Status fill(const char* logical, const std::vector<Fields>& rows) {
        return fill_table(dir_, year_, logical, rows);
    }

    xbase::Status countries() {
        std::vector<Fields> klasval;
        std::vector<Fields> curval;
        const xbase::Date first = *xbase::Date::from_ymd(today().year(), today().month(), 1);
        // Stepping back one day from the first finds the previous month whatever its length, and
        // across a new year: on 15 January this is 31 December, and month_before becomes 1
        // December of the year before.
        const xbase::Date previous = first.plus_days(-1);
        const xbase::Date month_before =
            *xbase::Date::from_ymd(previous.year(), previous.month(), 1);
        for (const Country& c : kCountries) {
            klasval.push_back({{"kod_count", text(c.code)},
                               {"name_count", text(c.name)},
                               {"namr_count", text(c.namer)},
                               {"kod_val", text(c.currency)},
                               {"val_engnam", text(c.currency_name)}});
            // The country row is already added, only the rates are skipped. Cyprus shares EUR with
            // Germany, and rates here would put a second EUR row on each date. Six countries thus
            // give five currencies with two rates each.
            if (*c.rate_old == '\0') continue;
            curval.push_back({{"val_name", text(c.currency)},
                              {"val_date", date(month_before)},
                              {"val_cur", number(c.rate_old)}});
            curval.push_back({{"val_name", text(c.currency)},
                              {"val_date", date(first)},
                              {"val_cur", number(c.rate_new)}});
        }
        XB_RETURN_IF_ERROR(fill("KLASVAL", klasval));
        return fill("CURVAL", curval);
    }

    xbase::Status ports_and_firms() {
        std::vector<Fields> ports;
        for (const Ports& p : kPorts) {
            port_codes_.push_back(storage::new_name("PORT"));
            ports.push_back({{"kod_port", code(port_codes_.back())},
                             {"name_port", text(p.name)},
                             {"namer_port", text(p.namer)},
                             {"kod_cntry", text(p.country)}});
        }
        XB_RETURN_IF_ERROR(fill("PORTS", ports));
        owner_ = storage::new_name("FIRM");
        charterer_ = storage::new_name("FIRM");
        return fill("FIRM", {{{"fkey", code(owner_)},
                              {"name", text(kOwner)},
                              {"namer", text("БАЛТИК ОУНЕРС ЛТД")},
                              {"town", text("LIMASSOL")},
                              {"country", text("CY")},
                              {"phone1_f", text("+357 25 000100")}},
                             {{"fkey", code(charterer_)},
                              {"name", text(kCharterer)},
                              {"namer", text("НОРДИК ЧАРТЕРИНГ АС")},
                              {"town", text("BERGEN")},
                              {"country", text("NO")},
                              {"phone1_f", text("+47 55 000200")}}});
    }

    xbase::Status positions() {
        std::vector<Fields> rows;
        for (const Position& p : kPositions) {
            // Pushed in the order of kPositions, so that position_codes_[i] is the code of
            // kPositions[i].
            position_codes_.push_back(storage::new_name("POSI"));
            // The level is filled with zeros to three digits: "1" becomes "001" and "12" becomes
            // "012". It must not be longer than three characters, since the unsigned subtraction
            // would wrap to a huge count.
            rows.push_back(
                {{"KOD", code(position_codes_.back())},
                 {"NAME", text(p.name)},
                 {"NAMER", text(p.namer)},
                 {"NUMB", text(std::string(3 - std::string(p.level).size(), '0') + p.level)}});
        }
        return fill("POSITION", rows);
    }

    xbase::Status item_types() {
        struct Item {
            const char* name;
            const char* namer;
            int typ;
            int numb;
            const char* mult;
        };
        // The order matters to company_fleet(), which picks Voyage Bonus as item 2 and Daily
        // Allowance as item 4 and lists its amounts in this same order. The case fleets'
        // agreements use these names too, so the spelling has to stay the same on both sides.
        const Item items[] = {
            {"Basic Wage", "Основной оклад", 1, 1, "0"},
            {"Overtime", "Сверхурочные", 2, 3, "0.3"},
            {"Voyage Bonus", "Рейсовая премия", 4, 4, "0"},
            {"Subsistence", "Питание", 5, 5, "0"},
            {"Daily Allowance", "Суточные", 3, 6, "0"},
        };
        std::vector<Fields> rows;
        for (const Item& item : items) {
            // Only the items of this loop are remembered. The personal bonus added below is left
            // out, so the company's own agreements do not price it.
            item_names_.push_back(item.name);
            rows.push_back({{"kod_typ", code(storage::new_name("SLTP"))},
                            {"name_typ", text(item.name)},
                            {"namer_typ", text(item.namer)},
                            {"typ_typ", number(item.typ)},
                            {"numb", number(item.numb)},
                            {"mult", number(item.mult)}});
        }
        // The personal bonus has the fixed code BONU instead of a drawn one. Its numb of 2 is the
        // place the items above leave free between Basic Wage with 1 and Overtime with 3.
        rows.push_back({{"kod_typ", code("BONU")},
                        {"name_typ", text("Pers. Bonus")},
                        {"namer_typ", text("Перс. премия")},
                        {"typ_typ", number(1)},
                        {"numb", number(2)}});
        XB_RETURN_IF_ERROR(fill("SALTYP", rows));

        struct Payment {
            const char* name;
            const char* kuda;
            const char* r_kod;
            const char* razdel;
        };
        // No two rows share the same three letters. For instance, OWNER'S SALARY LIST and OWNER'S
        // DEPOSIT LIST differ only in razdel, P against D, and OWNER'S REMITTANCE differs from the
        // salary list only in kuda.
        const Payment payments[] = {
            {"OWNER'S SALARY LIST", "D", "O", "P"}, {"CHARTERER'S SALARY LIST", "D", "F", "P"},
            {"OWNER'S REMITTANCE", "C", "O", "P"},  {"CHARTERER'S REMITTANCE", "C", "F", "P"},
            {"CASH TO MASTER", "C", "C", "P"},      {"OWNER'S DEPOSIT LIST", "D", "O", "D"},
            {"DEPOSIT PAYMENT", "C", "O", "D"},
        };
        std::vector<Fields> types;
        for (const Payment& p : payments) {
            types.push_back({{"typ", code(storage::new_name("MTYC"))},
                             {"acc_name", text(p.name)},
                             {"kuda", text(p.kuda)},
                             {"r_kod", text(p.r_kod)},
                             {"razdel", text(p.razdel)}});
        }
        return fill("MTYPCREW", types);
    }

    // Builds the register rows and one document row for each seaman in the same pass, so that both
    // carry the same drawn code.
    xbase::Status seamen() {
        const xbase::Date now = today();
        std::vector<Fields> rows;
        std::vector<Fields> docs;
        // Every varied value comes from the row number through remainders, not from chance, so two
        // runs on the same day give the same people and dates; only the codes are drawn.
        for (size_t i = 0; i < std::size(kSeamen); ++i) {
            const Seaman& s = kSeamen[i];
            seaman_codes_.push_back(storage::new_name("SCRW"));
            // With 30 seamen and 12 positions the ranks go round two and a half times: seaman 13
            // is again a CHIEF OFFICER.
            const size_t rank = i % std::size(kPositions);
            // A signed copy for the date arithmetic, since an offset such as -12 mixed with the
            // unsigned i would wrap to a huge number.
            const int n = static_cast<int>(i);
            // Every fifth seaman has a certificate and a medical that run out within a month.
            const xbase::Date expiry =
                i % 5 == 0 ? now.plus_days(10 + n) : now.plus_days(400 + 20 * n);
            // The birthday's day stays within 1 to 27, so the date exists in every month: row 29
            // gives 3 June 1994. The endorsement offset loses at most 2 days by n % 3 (rows 0 to 3
            // get -12, 24, 48 and 85), which keeps each inside its 30, 60 or 90 day band. ves1 and
            // ves2 use i + 1 and i + 2, so the earlier voyages are on the two company vessels
            // other than the one company_fleet() assigns. Every third row has height 0 and no eye
            // colour, so the forms also meet missing data.
            rows.push_back(
                {{"kod_man", code(seaman_codes_.back())},
                 {"fam_name", text(s.fam)},
                 {"giv_name", text(s.giv)},
                 {"famr", text(s.famr)},
                 {"givr", text(s.givr)},
                 {"fam2r", text(s.fam2r)},
                 {"birthday", date(*xbase::Date::from_ymd(1965 + n % 30, 1 + n % 12, 1 + n % 27))},
                 {"birthplace", text(i % 2 ? "ODESSA" : "ST.PETERSBURG")},
                 {"birthplacr", text(i % 2 ? "ОДЕССА" : "С.-ПЕТЕРБУРГ")},
                 {"national", text("RUSSIAN")},
                 {"nationalr", text("РОССИЯНИН")},
                 {"passport", text("PS " + std::to_string(7100300 + 17 * n))},
                 {"passport_d", date(now.plus_days(900 + 30 * n))},
                 {"position", code(position_codes_[rank])},
                 {"pos_name", text(kPositions[rank].name)},
                 {"address", text("UL. MORSKAYA " + std::to_string(n + 1))},
                 {"family", number(s.family)},
                 {"english", number(s.english)},
                 {"medic", date(expiry.plus_days(-730))},
                 {"medic_d", date(expiry)},
                 {"cert", text("COC " + std::to_string(22000 + n))},
                 {"cert_c", text(kPositions[rank].name)},
                 {"cert_d", date(expiry.plus_days(5))},
                 {"fare", text("BST " + std::to_string(800 + n))},
                 {"fare_d", date(now.plus_days(700 + n))},
                 // For the documents expiry overview: endorsements expired, or running out
                 // within 30, 60 and 90 days, in turn; survival courses further out.
                 {"endor", text("END " + std::to_string(5100 + n))},
                 {"endor_c", text("ODESSA")},
                 {"endor_d", date(now.plus_days(kEndorsementDays[i % 4] - n % 3))},
                 {"surv", text("PST " + std::to_string(300 + n))},
                 {"surv_d", date(now.plus_days(i % 3 == 0 ? 120 + n : 600 + n))},
                 {"ves1", text(kVessels[(i + 1) % 3].name)},
                 {"typ1", text(kVessels[(i + 1) % 3].type)},
                 {"dwt1", number(kVessels[(i + 1) % 3].dwt)},
                 {"pos1", code(position_codes_[rank])},
                 {"per1", text("2019-2020")},
                 // For the personal forms and the application form.
                 {"height", number(i % 3 == 2 ? 0 : 170 + n % 20)},
                 {"eyes", text(i % 3 == 2 ? ""
                               : i % 2    ? "КАРИЕ"
                                          : "СЕРЫЕ")},
                 {"primety", text(i % 4 == 1 ? "ШРАМ НА ЛЕВОЙ РУКЕ" : "")},
                 {"child", number(n % 3)},
                 {"phone", text("+7 812 555 " + std::to_string(1000 + n))},
                 {"school", text(i % 2 ? "ОДЕССКАЯ МОРСКАЯ АКАДЕМИЯ" : "ГМА ИМ. МАКАРОВА")},
                 {"tts", text(std::to_string(4 + n % 9) + " YEARS")},
                 {"tts_as", text(kPositions[rank].name)},
                 {"ves2", text(kVessels[(i + 2) % 3].name)},
                 {"typ2", text(kVessels[(i + 2) % 3].type)},
                 {"per2", text("2017-2018")}});
            docs.push_back({{"kod_man", code(seaman_codes_.back())},
                            {"typ_doc", text("1")},
                            {"name_doc", text("SEAMAN'S BOOK")}});
        }
        XB_RETURN_IF_ERROR(fill("SEAMANS", rows));
        return fill("ACC_DOCS", docs);
    }

    // The company's three vessels, each with one charter period from 1 January, its agreement
    // and a wage table for every position; eight seamen on board each vessel and two earlier
    // assignments in the archive; dated remarks of the office for the first two seamen.
    Fleet company_fleet() const {
        const xbase::Date now = today();
        const xbase::Date start = *xbase::Date::from_ymd(now.year(), 1, 1);
        // One entry for each row of kVessels, in the same order: only the second vessel pays in
        // EUR.
        const char* wage_currency[] = {"USD", "EUR", "USD"};
        Fleet fleet;
        // One period serves as the pattern for all three vessels. Its items and ranks are filled
        // once, and only the wage currency changes from vessel to vessel.
        CharterPeriod period{start, true, "", {}, {}, start};
        for (size_t i = 0; i < item_names_.size(); ++i) {
            // The voyage bonus is the charterer's; no daily allowance agreed.
            period.items.push_back({item_names_[i], true, i != 2, i != 4});
        }
        for (const Position& p : kPositions) {
            // The amounts follow the order of item_names_, so MASTER gets 6500 for Basic Wage and
            // for Overtime, then 100, 10 and 5. A further item type needs an amount here, or the
            // loop below reads past the array.
            const std::string amounts[] = {p.wage, p.wage, "100", "10", "5"};
            RankRates rank{p.name, 1, {}};
            for (size_t i = 0; i < item_names_.size(); ++i) {
                rank.rates.push_back({item_names_[i], amounts[i]});
            }
            period.ranks.push_back(std::move(rank));
        }
        for (size_t v = 0; v < std::size(kVessels); ++v) {
            const CompanyVessel& k = kVessels[v];
            // Set before the push_back, which puts the period with this currency into the vessel's
            // row.
            period.wagecur = wage_currency[v];
            fleet.vessels.push_back({k.name,
                                     k.namer,
                                     k.type,
                                     k.dwt,
                                     k.grt,
                                     k.flag,
                                     kPorts[k.homeport].name,
                                     true,
                                     {period}});
        }
        for (size_t i = 0; i < std::size(kSeamen); ++i) {
            // Deals the seamen out to the vessels in turn: 24 on board make eight for each, and
            // the six archived ones make two for each.
            const size_t v = i % 3;
            const bool archived = i >= 24;
            const int n = static_cast<int>(i);
            // On board, the assignments began between 20 days ago for row 0 and 181 days ago for
            // row 23, and an empty end date leaves them open. The archived ones began 424 to 429
            // days ago and ended 180 days later, at least 244 days ago. That keeps them clear of
            // the same six seamen's periods in the crew case fleet, which either ended 560 or more
            // days ago or began within the last 95.
            const xbase::Date from =
                archived ? now.plus_days(-400 - n) : now.plus_days(-20 - 7 * n);
            fleet.crews.push_back(
                {kVessels[v].name, kSeamen[i].fam, kPositions[i % std::size(kPositions)].name, from,
                 archived ? from.plus_days(180) : xbase::Date{}, archived, i % 4 == 1 ? "0.8" : "1",
                 i % 6 == 0 ? "200" : "0", std::string("Signed on ") + kVessels[v].name + "."});
        }
        // A penalty, a commendation and a remark in Russian.
        const char* remarks[] = {
            "Late return from shore leave in Rotterdam.\r\nWarned by the master.",
            "Commended by the master for the cargo hold repair.",
            "Отличная работа при швартовке; рекомендован к повышению."};
        // The first two remarks go to seaman 0, dated 60 and 40 days ago, and the Russian one to
        // seaman 1, 20 days ago. The cast keeps the sum signed, as -60 plus an unsigned value
        // would wrap.
        for (size_t r = 0; r < std::size(remarks); ++r) {
            fleet.remarks.push_back({kSeamen[r == 2 ? 1 : 0].fam,
                                     now.plus_days(-60 + 20 * static_cast<int>(r)), remarks[r]});
        }
        return fleet;
    }

    fs::path dir_;
    std::string year_;
    std::vector<std::string> port_codes_;
    std::vector<std::string> position_codes_;
    // Its size sets the number of items and rates in company_fleet(), so it must match the five
    // amounts there.
    std::vector<std::string> item_names_;  // the item types the company's agreements price
    std::vector<std::string> seaman_codes_;
    std::string owner_;
    std::string charterer_;
};

}  // namespace

// Each call uses a writer of its own, because run() appends to the code and name lists: a second
// run on the same object would find ten item names for five amounts.
xbase::Status write_demo_company(const fs::path& dir, const std::string& year) {
    return DemoWriter(dir, year).run();
}

}  // namespace admin
