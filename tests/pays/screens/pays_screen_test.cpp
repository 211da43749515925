// The Payments screen and its editor on the demo company, driven by keys and clicks: the two
// section pages with their options, the row styles, posted rows refused, the balance brought
// forward, the totals under a kind filter, a period, the year, and the payment report file sent
// by one installation and received by another.
#include <gtest/gtest.h>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "pays/payment_editor.h"
#include "pays/report_file.h"
#include "pays/screens/ed_pays.h"
#include "pays/screens/pays_screen.h"
#include "pays/screens/register.h"
#include "refs_test_support.h"
#include "salary/screens/crew_screen.h"
#include "storage/context.h"
#include "util/paths.h"

namespace {

namespace fs = std::filesystem;
using pays::PaysScreen;

// The working year is read from the storage context in force at the moment of the call, so the
// result changes once another context is scoped over it.
std::string year_text() {
    return storage::context().settings().cur_year;
}

// Dates are built in the demo's own year, so the tests hold whatever year that is. The month and
// day must exist in every year, since the optional result is dereferenced unchecked.
pays::Date day(int month, int d) {
    return *pays::Date::from_ymd(std::stoi(year_text()), month, d);
}

// Gives the dd.mm.yyyy text that the screen shows and accepts.
std::string dmy(int month, int d) {
    return day(month, d).to_dmy();
}

// Runs each test on a demo installation of its own. Members are built in the order declared, so
// demo exists before velmo_ and outlives it, and the constructor body can already use both.
class PaysScreenTest : public ::testing::Test {
  protected:
    PaysScreenTest() {
        // The first value names the base currency and the second the section's currency; the page
        // captions and currency buttons are checked against them.
        app::run_state().vars.set_text("SPR_cur", "USD");
        app::run_state().vars.set_text("SPR_rub", "RUB");
        velmo_.mVessel = QStringLiteral("ARCTIC STAR");
        velmo_.mvessel_r = QStringLiteral("АРКТИК СТАР");
    }

    // Opens the screen the way a user would find it: shown, active and with its events processed,
    // so keys and clicks reach it at once.
    std::unique_ptr<PaysScreen> open_screen() {
        auto screen = std::make_unique<PaysScreen>(velmo_);
        // The unique_ptr owns the screen. If Qt also deleted it on close, it would be freed twice.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        // A modal preview would hold up the click that opens it, and the test could never go on to
        // inspect and close it.
        screen->report_view().set_modal_preview(false);
        // Clicks are aimed at the positions of cells and tabs, so the window needs enough room to
        // lay them out.
        screen->resize(screen->sizeHint().expandedTo(QSize(760, 560)));
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QApplication::processEvents();
        return screen;
    }

    // What the grid shows, a row a line: payment | date | debit | credit | balance.
    static std::vector<std::string> grid_lines(const PaysScreen& s) {
        std::vector<std::string> out;
        for (int r = 0; r < s.model->rowCount(); ++r) {
            std::string line;
            // Starts at the payment column and so leaves out the entry code, which the grid hides.
            // An empty cell still gets its separators, so a debit row reads "150.00 |  | -150.00".
            for (int c = pays::kPaymentColumn; c < pays::kLedgerColumns; ++c) {
                if (c > pays::kPaymentColumn) line += " | ";
                line += s.model->index(r, c).data().toString().toStdString();
            }
            out.push_back(line);
        }
        return out;
    }

    // Tabs 0 and 1 are the section pages, while 2 and 3 act as the EDIT and ADD commands. A
    // handler for the dialog has to be installed before clicking ADD, because the click returns
    // only after the dialog closes.
    static void click_tab(PaysScreen& s, int index) {
        QTest::mouseClick(s.pages, Qt::LeftButton, {}, s.pages->tabRect(index).center());
        QApplication::processEvents();
    }

    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }

    // Replaces the text of a box by typing, then Enter (or another key).
    static void retype(QLineEdit* box, const QString& text, Qt::Key end = Qt::Key_Return) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        app_testing::type_text(box, text);
        QTest::keyClick(box, end);
        QApplication::processEvents();
    }

    // Item views receive mouse events on their viewport, and visualRect is given in its
    // coordinates. The row has to be scrolled into view for the click to hit it.
    static void select_row(PaysScreen& s, int row) {
        const QRect cell = s.grid->visualRect(s.model->index(row, pays::kPaymentColumn));
        QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Gives the index of the first ledger row that matches, or -1. Ledger rows and grid rows share
    // their index, so the result can go straight to select_row.
    static int row_where(const PaysScreen& s,
                         const std::function<bool(const pays::LedgerRow&)>& f) {
        for (size_t i = 0; i < s.ledger().rows.size(); ++i)
            if (f(s.ledger().rows[i])) return int(i);
        return -1;
    }

    // Must stay above velmo_: it supplies the data, the settings and the scripted answers that the
    // screens use.
    refs_testing::DemoInstallation demo;
    app::Velmo velmo_{app::run_state()};
};

TEST_F(PaysScreenTest, PaymentsPageShowsTheLedgerWithItsRowStylesAndTotals) {
    pays::register_pays_screens();
    EXPECT_TRUE(app::Velmo::has_screen(QStringLiteral("pays")));
    auto s = open_screen();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Payments List << ARCTIC STAR >>"));
    ASSERT_EQ(s->pages->count(), 4);
    EXPECT_EQ(s->pages->tabText(0), QStringLiteral("Payments (USD)"));
    EXPECT_EQ(s->pages->tabText(1), QStringLiteral("Owner's (RUB)"));
    EXPECT_EQ(s->pages->tabText(2), QStringLiteral(" &EDIT"));
    EXPECT_EQ(s->pages->tabText(3), QStringLiteral(" A&DD"));
    EXPECT_EQ(s->date_from->text().toStdString(), dmy(1, 1));
    EXPECT_EQ(s->date_till->text().toStdString(), dmy(12, 31));
    // Kind buttons go by id, with 0 for the owner's entries and 2 for the captain's; 3 is the
    // choice in force when the screen opens.
    EXPECT_TRUE(s->kind->button(3)->isChecked());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s->kind->button(i)->isEnabled());
    EXPECT_TRUE(s->currency->button(0)->isChecked());
    // Currency button 0 is the base currency and 1 the section's. On the payments page the base
    // currency is fixed, so its button is checked but disabled.
    EXPECT_FALSE(s->currency->button(0)->isEnabled());
    EXPECT_EQ(s->currency->button(1)->text(), QStringLiteral("RUB"));
    EXPECT_TRUE(s->grid->isColumnHidden(pays::kCodeColumn));

    // The expected ledger is computed directly from storage with the same period, so the test does
    // not depend on the amounts in the demo data.
    pays::LedgerQuery query;
    query.vessel = "ARCTIC STAR";
    query.from = day(1, 1);
    query.till = day(12, 31);
    auto expected = pays::refresh_exp(query, year_text());
    ASSERT_TRUE(expected.ok());
    ASSERT_EQ(s->ledger().rows, expected->rows);
    // The two flags keep the loop from passing on data that has no posted row or no credit row,
    // where half of the style checks would prove nothing.
    bool posted = false, credit = false;
    for (int r = 0; r < s->model->rowCount(); ++r) {
        const pays::LedgerRow& row = s->ledger().rows[size_t(r)];
        const QFont font =
            s->model->index(r, pays::kPaymentColumn).data(Qt::FontRole).value<QFont>();
        // Bold marks a credit and italic a posted row. The two are independent, so a row may have
        // both or neither.
        EXPECT_EQ(font.bold(), row.credit()) << r;
        EXPECT_EQ(font.italic(), row.posted()) << r;
        posted = posted || row.posted();
        credit = credit || row.credit();
        const QString debit = s->model->index(r, pays::kDebitColumn).data().toString();
        const QString cred = s->model->index(r, pays::kCreditColumn).data().toString();
        // The amount stands in the column of its side and the opposite column stays blank rather
        // than showing 0.00.
        EXPECT_EQ(row.credit() ? cred : debit, QString::fromStdString(row.amount_dm.to_string(2)));
        EXPECT_TRUE((row.credit() ? debit : cred).isEmpty());
        // The alignment value may also hold vertical flags, so only the horizontal bit is
        // compared.
        EXPECT_EQ(s->model->index(r, pays::kDebitColumn).data(Qt::TextAlignmentRole).toInt() &
                      Qt::AlignRight,
                  Qt::AlignRight);
    }
    EXPECT_TRUE(posted && credit) << "the demo pays against its posted salary lists";
    const pays::LedgerTotals& t = expected->totals;
    EXPECT_EQ(s->tot_owner->text().toStdString(), t.owner.to_string(2));
    EXPECT_EQ(s->tot_charterer->text().toStdString(), t.charterer.to_string(2));
    EXPECT_EQ(s->tot_captain->text().toStdString(), t.captain.to_string(2));
    EXPECT_EQ(s->tot_all->text().toStdString(), t.all.to_string(2));
    EXPECT_EQ(s->tot_debit->text().toStdString(), t.debit.to_string(2));
    EXPECT_EQ(s->tot_credit->text().toStdString(), t.credit.to_string(2));
    EXPECT_EQ(s->totals_currency->LabOrig->text(), QStringLiteral("USD"));
    EXPECT_FALSE(app_testing::save_screenshot(*s, "pays_payments").empty());

    // The working table c_expenO lives in the temporary folder while the screen is open.
    auto working_tables = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(demo.dir() / "TMP")) {
            const std::string name = entry.path().filename().string();
            n += (name[0] == 'C' || name[0] == 'c') && name.size() == 12;
        }
        return n;
    };
    EXPECT_GE(working_tables(), 2) << "its table and memo files";
    // Destroying the screen must remove its working files; otherwise each opening would leave
    // another pair in the temporary folder.
    s.reset();
    EXPECT_EQ(working_tables(), 0);
}

TEST_F(PaysScreenTest, DepositPageListsOwnersEntriesOnlyAndSwitchesTheAmountShown) {
    auto s = open_screen();
    click_tab(*s, 1);
    EXPECT_EQ(s->state().section, pays::kDeposit);
    EXPECT_EQ(s->pages->currentIndex(), 1);
    EXPECT_TRUE(s->kind->button(0)->isChecked());
    EXPECT_TRUE(s->kind->button(0)->isEnabled());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(s->kind->button(i)->isEnabled()) << i;
    EXPECT_TRUE(s->currency->button(1)->isChecked());
    EXPECT_TRUE(s->currency->button(1)->isEnabled());
    EXPECT_EQ(s->totals_currency->LabOrig->text(), QStringLiteral("RUB"));

    // Read from storage without the screen. The comparison by index below relies on both sides
    // listing the two entries in the same order.
    auto entries = pays::read_entries("ARCTIC STAR", pays::kDeposit, year_text());
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries->size(), 2u) << "the demo's two deposit entries";
    ASSERT_EQ(s->model->rowCount(), 2);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s->ledger().rows[i].cr_kod, "Own");
        EXPECT_EQ(s->ledger().rows[i].amount_dm, (*entries)[i].amount) << i;
    }
    // The first deposit entry is a debit, so the balance starts at 0 - 180000 and the credit cell
    // between them is empty.
    EXPECT_EQ(grid_lines(*s)[0], "OWNER'S DEPOSIT LIST | " + (*entries)[0].dat_exp.to_dmy() +
                                     " | 180000.00 |  | -180000.00");
    EXPECT_FALSE(app_testing::save_screenshot(*s, "pays_deposit").empty());

    // Switching the currency rebuilds the rows: the row's amount_dm held the entry's amount before
    // and now holds the entry's own amount_dm.
    click(s->currency->button(0));
    EXPECT_EQ(s->state().shown, pays::Shown::kBase);
    EXPECT_EQ(s->totals_currency->LabOrig->text(), QStringLiteral("USD"));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(s->ledger().rows[i].amount_dm, (*entries)[i].amount_dm);

    // Clicking a disabled kind changes nothing; the payments page enables them again.
    click(s->kind->button(3));
    EXPECT_TRUE(s->kind->button(0)->isChecked());
    click_tab(*s, 0);
    EXPECT_EQ(s->state().section, pays::kPayments);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s->kind->button(i)->isEnabled());
    EXPECT_TRUE(s->currency->button(0)->isChecked());
    EXPECT_FALSE(s->currency->button(1)->isEnabled());
}

TEST_F(PaysScreenTest, PostedRowsAreNeitherEditedNorDeletedAndAManualEntryIsDeletedOnYes) {
    auto s = open_screen();
    const int posted = row_where(*s, [](const pays::LedgerRow& r) { return r.posted(); });
    ASSERT_GE(posted, 0);
    bool modal_seen = false;
    // A modal dialog would run its own event loop and block the test. The timer keeps firing
    // inside that loop, so an unwanted editor is noted and closed instead of hanging the run.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal_seen = true;
            static_cast<QDialog*>(modal)->reject();
        }
    });
    watch.start(10);
    // The row is selected first because the Delete key acts on the selected row. Then the three
    // ways in are tried: Delete, a double click and the EDIT tab.
    select_row(*s, posted);
    QTest::keyClick(s->grid, Qt::Key_Delete);
    const QRect cell = s->grid->visualRect(s->model->index(posted, pays::kPaymentColumn));
    QTest::mouseDClick(s->grid->viewport(), Qt::LeftButton, {}, cell.center());
    click_tab(*s, 2);  // " EDIT"
    QApplication::processEvents();
    watch.stop();
    EXPECT_FALSE(modal_seen) << "no editor for a posted row";
    EXPECT_TRUE(demo.ui().questions().empty()) << "no question for a posted row";
    EXPECT_EQ(s->pages->currentIndex(), 0) << "EDIT returns to the section's page";

    // The amount of 1500 singles out the manual entry that the question below names; editable()
    // leaves out posted rows.
    const int manual = row_where(*s, [](const pays::LedgerRow& r) {
        return r.editable() && r.amount_dm == pays::Decimal(1500);
    });
    ASSERT_GE(manual, 0);
    // The code is copied before the delete because the rows are rebuilt afterwards and the index
    // no longer points to this entry.
    const std::string code = s->ledger().rows[size_t(manual)].p_kod;
    const int before = s->model->rowCount();
    select_row(*s, manual);
    // Answers have to be queued before the key press, since the question is asked and answered
    // while the key is being handled.
    demo.ui().answer(util::Answer::kYes);
    QTest::keyClick(s->grid, Qt::Key_Delete);
    ASSERT_EQ(demo.ui().questions().size(), 1u);
    const util::Question q = demo.ui().questions().back();
    EXPECT_EQ(q.text, "Delete CASH TO MASTER 1500.00 ?");
    // No is the default button, so pressing Enter without reading keeps the entry.
    EXPECT_EQ(q.default_button, util::Answer::kNo);
    EXPECT_EQ(q.buttons, util::Buttons::kYesNo);
    EXPECT_EQ(q.icon, util::Icon::kQuestion);
    EXPECT_EQ(s->model->rowCount(), before - 1);
    // Looked up by code, because after a delete another row may stand at the old index.
    EXPECT_EQ(row_where(*s, [&](const pays::LedgerRow& r) { return r.p_kod == code; }), -1);
}

TEST_F(PaysScreenTest, AnEntryAddedByKeysGivesABalanceOf150BroughtForwardAsADebitRow) {
    auto s = open_screen();
    // Before 16 October the demo's ARCTIC STAR stands at -100.00; a debit of 50.00 makes -150.00.
    std::string saved_caption;
    bool ok_enabled = false;
    // The handler runs inside the modal dialog opened by the ADD click further down. An ASSERT in
    // it leaves only the lambda, so results are carried out in the outer variables and checked
    // again there.
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<pays::EdPays*>(modal);
        ASSERT_NE(editor, nullptr);
        saved_caption = editor->windowTitle().toStdString();
        EXPECT_FALSE(editor->yes_no1->cmdOK->isEnabled());
        // An entry of the payments page has a single currency, so the base amount and the rate are
        // closed to typing; the base amount simply follows the amount, 50 giving 50.00.
        EXPECT_FALSE(editor->amount_dm->isEnabled());
        EXPECT_FALSE(editor->roe->isEnabled());
        editor->payment->ref_name->setFocus();
        app_testing::type_text(editor->payment->ref_name, QStringLiteral("OWNER'S SALARY LIST"));
        QTest::keyClick(editor->payment->ref_name, Qt::Key_Return);
        // Side and account come from the chosen payment type and may be filled in only after
        // further events, so the test waits for them before it goes on.
        app_testing::process_until([&] { return !editor->direction->text().isEmpty(); });
        EXPECT_EQ(editor->direction->text(), QStringLiteral("Debit"));
        EXPECT_EQ(editor->account->text(), QStringLiteral("Own"));
        // 12 October lies before the period start used later, so this entry ends up in the balance
        // brought forward and not among the rows.
        retype(editor->dat_exp, QString::fromStdString(dmy(10, 12)), Qt::Key_Tab);
        retype(editor->amount, QStringLiteral("50"), Qt::Key_Tab);
        EXPECT_EQ(editor->amount_dm->text(), QStringLiteral("50.00"));
        ok_enabled = editor->yes_no1->cmdOK->isEnabled();
        EXPECT_FALSE(app_testing::save_screenshot(*editor, "ed_pays").empty());
        if (ok_enabled) {
            click(editor->yes_no1->cmdOK);
        } else {
            // If OK never became enabled, the dialog still has to be closed or the test would
            // hang. No answers the question about saving, and the ASSERT after the click then
            // reports the failure.
            demo.ui().answer(util::Answer::kNo);
            static_cast<QDialog*>(editor)->reject();
        }
    });
    click_tab(*s, 3);  // " ADD"
    EXPECT_EQ(saved_caption, " << ADD >> Payments ARCTIC STAR");
    ASSERT_TRUE(ok_enabled);
    // After a save the screen selects the new entry. The row is checked here, before the change of
    // period below rebuilds the ledger.
    const pays::LedgerRow* added = s->selected_row();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->dat_exp, day(10, 12));
    EXPECT_EQ(added->amount_dm, pays::Decimal(50));
    EXPECT_TRUE(added->editable());

    retype(s->date_from, QString::fromStdString(dmy(10, 16)));
    s->input_balance->setFocus();
    // Space toggles the check box that has the focus, as it would for a user working by keyboard.
    QTest::keyClick(s->input_balance, Qt::Key_Space);
    EXPECT_TRUE(s->state().input_balance);
    ASSERT_GE(s->model->rowCount(), 1);
    const pays::LedgerRow& first = s->ledger().rows.front();
    EXPECT_EQ(first.acc_name, "BALANCE ON " + dmy(10, 16));
    EXPECT_EQ(first.kuda, 'D');
    // The date is empty and 150.00 stands under debit: -100.00 from the demo less the 50.00 just
    // added.
    EXPECT_EQ(grid_lines(*s).front(), "BALANCE ON " + dmy(10, 16) + " |  | 150.00 |  | -150.00");
    const QFont font = s->model->index(0, pays::kPaymentColumn).data(Qt::FontRole).value<QFont>();
    // The brought forward row is italic although it is not a posted one: italic covers the rows
    // that cannot be edited here. It is a debit, so it is not bold.
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.bold());
    pays::Decimal later_debits;
    // Starts at 1 to pass over the brought forward row; its 150 is then added by hand, which shows
    // that the debit total includes it exactly once.
    for (size_t i = 1; i < s->ledger().rows.size(); ++i)
        if (s->ledger().rows[i].kuda == 'D')
            later_debits = later_debits + s->ledger().rows[i].amount_dm;
    EXPECT_EQ(s->tot_debit->text().toStdString(), (later_debits + pays::Decimal(150)).to_string(2));
}

TEST_F(PaysScreenTest, TheDepositEditorConvertsTheAmountAndEscAsksBeforeDroppingTypedChanges) {
    auto s = open_screen();
    click_tab(*s, 1);
    const int rows = s->model->rowCount();
    std::string label, kind, converted;
    bool base_enabled = false, still_open = false, closed = false;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<pays::EdPays*>(modal);
        ASSERT_NE(editor, nullptr);
        // The ampersand only marks the access key and has to go before the label is compared with
        // the currency name.
        label = editor->amount_label->text().remove(QLatin1Char('&')).toStdString();
        kind = editor->payment->nkl.toStdString();
        // On the deposit page both the base amount and the rate are open, because an entry there
        // has an amount in each currency.
        base_enabled = editor->amount_dm->isEnabled() && editor->roe->isEnabled();
        // The rate goes in first, so leaving the amount box can work out the base amount: 9240 /
        // 92.40 = 100.00.
        retype(editor->roe, QStringLiteral("92.40"), Qt::Key_Tab);
        retype(editor->amount, QStringLiteral("9240"), Qt::Key_Tab);
        converted = editor->amount_dm->text().toStdString();
        // Each Escape takes one answer, queued just before it. Cancel returns to the editor with
        // the typed values; No closes it and drops them.
        demo.ui().answer(util::Answer::kCancel);
        QTest::keyClick(editor, Qt::Key_Escape);
        still_open = editor->isVisible();
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(editor, Qt::Key_Escape);
        closed = !editor->isVisible();
    });
    click_tab(*s, 3);  // " ADD"
    EXPECT_EQ(label, "RUB");
    EXPECT_EQ(kind, "V_NTYPD");
    EXPECT_TRUE(base_enabled);
    EXPECT_EQ(converted, "100.00");
    EXPECT_TRUE(still_open) << "Cancel keeps the editor with its entry";
    EXPECT_TRUE(closed);
    // One question for each Escape, so the first Cancel did not switch off the second warning.
    ASSERT_EQ(demo.ui().questions().size(), 2u);
    EXPECT_EQ(demo.ui().questions()[0].text, "Do You Want To Save Edition?");
    EXPECT_EQ(s->model->rowCount(), rows) << "nothing saved";
}

TEST_F(PaysScreenTest, NetTotalsCountEveryEntryUnderAKindFilterWhileTheSumsCountTheRowsShown) {
    auto s = open_screen();
    // The texts are copied before the filter is set because the same boxes are refilled by the
    // click.
    const QString all_owner = s->tot_owner->text(), all_net = s->tot_all->text();
    const QString all_captain = s->tot_captain->text();
    click(s->kind->button(2));  // CAPTAIN'S
    EXPECT_EQ(s->state().kind, pays::Kind::kCaptain);
    ASSERT_GT(s->model->rowCount(), 0);
    pays::Decimal credits;
    for (const pays::LedgerRow& r : s->ledger().rows) {
        EXPECT_EQ(r.cr_kod, "Cap");
        // Amounts are added without looking at their side. That equals the credits only because
        // the captain's rows hold no debit, which the 0.00 expected in the debit box confirms.
        credits = credits + r.amount_dm;
    }
    // The filter narrows the rows and their sums but not the net totals, which have to read the
    // same as before the click.
    EXPECT_EQ(s->tot_owner->text(), all_owner);
    EXPECT_EQ(s->tot_captain->text(), all_captain);
    EXPECT_EQ(s->tot_all->text(), all_net);
    EXPECT_EQ(s->tot_debit->text(), QStringLiteral("0.00"));
    EXPECT_EQ(s->tot_credit->text().toStdString(), credits.to_string(2));
    // Both scopes meet here: with the captain's rows shown and no debits among them, the captain's
    // net total equals the credit sum.
    EXPECT_EQ(s->tot_captain->text().toStdString(), credits.to_string(2));

    // Another vessel chosen on the toolbar: the screen rebuilds for it.
    velmo_.set_vessel(QStringLiteral("NORTHERN LIGHT"), QString(), {}, {}, QString());
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Payments List << NORTHERN LIGHT >>"));
    // The query is taken from the screen's state, so the captain's filter set earlier still
    // applies to the new vessel.
    pays::LedgerQuery query = s->state().query("NORTHERN LIGHT");
    auto expected = pays::refresh_exp(query, year_text());
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(s->ledger().rows, expected->rows);
    EXPECT_FALSE(s->ledger().rows.empty());
}

TEST_F(PaysScreenTest, ThePeriodOfMarchLeavesOutTheLastOfFebruaryAndTheFirstOfApril) {
    // Types are keyed by code, so the code is looked up by the type's name instead of being
    // written into the test.
    const pays::PaymentTypes types = pays::read_payment_types();
    std::string cash;
    for (const auto& [typ, type] : types)
        if (type.acc_name == "CASH TO MASTER") cash = typ;
    ASSERT_FALSE(cash.empty());
    // One entry on each side of both limits. 28 February is used because it exists in every year.
    for (const pays::Date d : {day(2, 28), day(3, 1), day(3, 31), day(4, 1)}) {
        pays::PaymentEdit e = pays::propose_payment("ARCTIC STAR", year_text(), pays::kPayments, d);
        e.typ = cash;
        e.amount = pays::Decimal(10);
        // The order is propose, fill in, recalculate, save: recalc works out the dependent values
        // from the type and amount just set, and the entries are stored before the screen opens so
        // that its first load finds them.
        pays::PaymentEdit priced = pays::recalc(e);
        ASSERT_TRUE(pays::save_payment(priced, types).ok());
    }
    auto s = open_screen();
    retype(s->date_from, QString::fromStdString(dmy(3, 1)));
    retype(s->date_till, QString::fromStdString(dmy(3, 31)));
    std::vector<std::string> dates;
    for (const pays::LedgerRow& r : s->ledger().rows) dates.push_back(r.dat_exp.to_dmy());
    // Comparing the whole list shows that the outer days are missing and also that both limits are
    // included.
    EXPECT_EQ(dates, (std::vector<std::string>{dmy(3, 1), dmy(3, 31)}));
    // Not a date: the period stays.
    retype(s->date_till, QStringLiteral("31.13"));
    EXPECT_EQ(s->date_till->text().toStdString(), dmy(3, 31));
    EXPECT_EQ(s->model->rowCount(), 2);
}

TEST_F(PaysScreenTest, TheYearChangesOnEnterOnlyAndIsPushedToTheSalaryListsScreen) {
    // Built on the same velmo_ as the payments screen, which is the link through which the change
    // of year has to reach it.
    salary_screens::CrewScreen crew(velmo_);
    // The screen lives on the stack, so Qt must not delete it when it closes.
    crew.setAttribute(Qt::WA_DeleteOnClose, false);
    auto s = open_screen();
    const int year = std::stoi(year_text());
    s->year->setFocus();
    // The spin box keeps its text in an inner line edit; selecting it all makes the typed year
    // replace the old one instead of being added to it.
    s->year->findChild<QLineEdit*>()->selectAll();
    app_testing::type_text(s->year, QString::number(year - 1));
    s->date_from->setFocus();  // left without Enter
    QApplication::processEvents();
    // Leaving the box without Enter drops the typed year, so both the box and the state show the
    // old one.
    EXPECT_EQ(s->year->value(), year);
    EXPECT_EQ(s->state().year, year);

    s->year->setFocus();
    s->year->findChild<QLineEdit*>()->selectAll();
    // Typed again from the start, because the earlier text was discarded when the focus moved.
    app_testing::type_text(s->year, QString::number(year - 1));
    demo.ui().answer(util::Answer::kYes);  // the year folder may be made
    QTest::keyClick(s->year, Qt::Key_Return);
    EXPECT_EQ(s->state().year, year - 1);
    // A change of year resets the period to the whole of the new year.
    EXPECT_EQ(s->date_from->text(), QStringLiteral("01.01.%1").arg(year - 1));
    EXPECT_EQ(s->date_till->text(), QStringLiteral("31.12.%1").arg(year - 1));
    EXPECT_EQ(crew.state().year, std::to_string(year - 1));
    EXPECT_EQ(crew.spYear->value(), year - 1);
    // A Salary Lists screen opened now opens on the year of the payments.
    salary_screens::CrewScreen later(velmo_);
    later.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(later.state().year, std::to_string(year - 1));
    // After Enter the focus moves to the grid, so the next keys go to the rows and not to the year
    // box.
    EXPECT_TRUE(s->grid->hasFocus());
}

TEST_F(PaysScreenTest, ASentReportIsReceivedByAnotherInstallationWithTheSameRowsAndValues) {
    auto sender = open_screen();
    click(sender->com_preview);
    ASSERT_NE(sender->report_view().preview(), nullptr);
    // Held as a copy because the album print below replaces the last job, while this one is still
    // needed for the comparison with the received report.
    const report::PrintJob sent_job = sender->report_view().last_job();
    EXPECT_EQ(sent_job.layout, "PAYMENTS");
    ASSERT_EQ(sent_job.lines.size(), sender->ledger().rows.size());
    sender->report_view().preview()->close();

    testing_support::TempDir out;
    const std::string file = out.file("ARCTIC.SND");
    // The answers are queued in advance: Yes to the question about sending, then the name of the
    // file to write.
    demo.ui().answer(util::Answer::kYes).choose(file);
    click(sender->com_send);
    ASSERT_TRUE(fs::exists(file));
    const auto questions = demo.ui().questions();
    // Besides the question before sending there is a message afterwards that names the file
    // written.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, "Do You Want to Send Payments Report ?");
    EXPECT_EQ(questions[1].text, pays::sent_message(file));
    EXPECT_EQ(questions[1].icon, util::Icon::kInformation);

    // An album print makes the next file a PAYMENT2 report.
    click(sender->album);
    // A preview counts as a print for this purpose: it stores the album layout, which the next
    // sent file then carries.
    click(sender->com_preview);
    EXPECT_EQ(sender->report_view().last_job().layout, "PAYMENT2");
    sender->report_view().preview()->close();
    const std::string album_file = out.file("ALBUM.SND");
    demo.ui().answer(util::Answer::kYes).choose(album_file);
    click(sender->com_send);
    ASSERT_TRUE(fs::exists(album_file));
    const std::string junk = out.file("JUNK.SND");
    // Blanks fill the place where a report file has its layout name, so the file must be refused.
    testing_support::write_file(junk, std::string(40, ' ') + "x");

    // Another office: an installation of its own, without the demo's data.
    testing_support::TempDir other;
    const fs::path office = other.path() / "office";
    ASSERT_EQ(
        testing_support::run_command(std::string(TESSAVO_ADMIN_BIN) + " init " + office.string())
            .exit_code,
        0);
    // Sets up a second storage context that points to the new office. Locals are destroyed in
    // reverse order, so the receiver goes while this context is in force and the sender after the
    // demo's has returned.
    storage::StorageContext context;
    storage::StorageSettings settings;
    settings.SPR_soft = util::to_stored_path(office);
    settings.SPR_klas = util::to_stored_path(office / "CLASS");
    // Still reads the demo's year, because the new context is not in force yet. After the scoped
    // line it would read the office's own settings.
    settings.cur_year = year_text();
    context.set_settings(settings);
    storage::ScopedContext scoped(context);
    // With no vessel chosen the ledger stays empty, so the rows in the received report can come
    // only from the file.
    velmo_.mVessel.clear();
    auto receiver = open_screen();
    EXPECT_EQ(receiver->model->rowCount(), 0);
    // The demo's list of questions keeps growing over both screens, so the receiver's share is
    // counted from here.
    const size_t asked = demo.ui().questions().size();
    // Receiving takes a file name and then an answer about printing. No declines the printing, yet
    // the preview is still shown.
    demo.ui().choose(file).answer(util::Answer::kNo);
    click(receiver->com_receive);
    ASSERT_NE(receiver->report_view().preview(), nullptr);
    EXPECT_EQ(receiver->report_view().preview()->page_count(), 1);
    const report::PrintJob& got = receiver->report_view().last_job();
    EXPECT_EQ(got.layout, "PAYMENTS");
    // The header has to match as a whole, although the receiving office has neither the vessel nor
    // the totals in its own data.
    EXPECT_EQ(got.header, sent_job.header);
    ASSERT_EQ(got.lines.size(), sent_job.lines.size());
    for (size_t i = 0; i < got.lines.size(); ++i) {
        // Goes through the fields sent and looks each one up in the received line; at() throws if
        // a field was lost on the way. Only the texts are compared.
        for (const auto& [field, value] : sent_job.lines[i].fields)
            EXPECT_EQ(got.lines[i].fields.at(field).text, value.text) << i << " " << field;
    }
    ASSERT_EQ(demo.ui().questions().size(), asked + 1);
    EXPECT_EQ(demo.ui().questions().back().text, "Do You Want to Print Payments Report ?");
    // Ends the preview before the folder is searched, since the extracted table is kept as long as
    // the preview needs it.
    receiver->report_view().preview()->close();
    // The extracted table is gone with the preview's end.
    for (const auto& entry : fs::directory_iterator(office / "TMP"))
        EXPECT_NE(entry.path().filename().string().front(), 'R') << entry.path();

    // A file that is no report, and an album report on a screen whose last print was not one.
    for (const std::string& refused : {junk, album_file}) {
        demo.ui().choose(refused);
        click(receiver->com_receive);
        EXPECT_EQ(demo.ui().questions().back().text, pays::not_a_report_message(refused));
        EXPECT_EQ(demo.ui().questions().back().icon, util::Icon::kStop);
    }
    // Nothing may be left in the queues: an unused file name or answer would mean that an expected
    // dialog never came up.
    EXPECT_EQ(demo.ui().files_left(), 0u);
    EXPECT_EQ(demo.ui().answers_left(), 0u);
}

}  // namespace

#include "pays_screen_test.moc"

// ---------------------------------------------------------------------------------------------
// Faults a clerk met: decimal commas, dates without dots, the tag of a sent report

TEST_F(PaysScreenTest, TheEditorTakesADecimalCommaInAmountAndRateAndADateWithoutDots) {
    auto s = open_screen();
    QString date, amount;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<pays::EdPays*>(modal);
        ASSERT_NE(editor, nullptr);
        editor->payment->ref_name->setFocus();
        app_testing::type_text(editor->payment->ref_name, QStringLiteral("OWNER'S REMITTANCE"));
        QTest::keyClick(editor->payment->ref_name, Qt::Key_Return);
        app_testing::process_until([&] { return !editor->direction->text().isEmpty(); });
        // Without its dots the date is typed as 2010 followed by the year; leaving the box has to
        // read it as day, month and year and put the dots back.
        retype(editor->dat_exp, QString::fromStdString(dmy(10, 20)).remove(u'.'), Qt::Key_Tab);
        date = editor->dat_exp->text();
        retype(editor->amount, QStringLiteral("20000,50"), Qt::Key_Tab);
        // Read after Tab, when the box has turned the comma of 20000,50 into a point.
        amount = editor->amount->text();
        click(editor->yes_no1->cmdOK);
    });
    click_tab(*s, 3);  // " ADD"
    EXPECT_EQ(date.toStdString(), dmy(10, 20));
    EXPECT_EQ(amount, QStringLiteral("20000.50"));
    const pays::LedgerRow* added = s->selected_row();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->dat_exp, day(10, 20));
    // Compared with a parsed decimal, so the 50 hundredths must have survived saving and reloading
    // exactly.
    EXPECT_EQ(added->amount_dm, pays::Decimal::parse("20000.50").value());

    click_tab(*s, 1);
    QString converted;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<pays::EdPays*>(modal);
        ASSERT_NE(editor, nullptr);
        // 92,4 has to be read as 92.4, giving 9240 / 92.4 = 100.00. Were the comma dropped, the
        // rate would be 924 and the result 10.00.
        retype(editor->roe, QStringLiteral("92,4"), Qt::Key_Tab);
        retype(editor->amount, QStringLiteral("9240"), Qt::Key_Tab);
        converted = editor->amount_dm->text();
        // Only the conversion is of interest, so the entry is dropped by answering No to the
        // question about saving.
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    click_tab(*s, 3);
    EXPECT_EQ(converted, QStringLiteral("100.00"));
}

TEST_F(PaysScreenTest, ThePeriodTakesDatesTypedWithoutDots) {
    auto s = open_screen();
    // The first of March is typed as 0103 and the year. One box is closed with Enter and the other
    // with Tab, so both ways of taking over a date are covered.
    retype(s->date_from, QString::fromStdString(dmy(3, 1)).remove(u'.'));
    retype(s->date_till, QString::fromStdString(dmy(3, 31)).remove(u'.'), Qt::Key_Tab);
    EXPECT_EQ(s->date_from->text().toStdString(), dmy(3, 1));
    EXPECT_EQ(s->date_till->text().toStdString(), dmy(3, 31));
    // The state is checked as well as the text, because the ledger's query is built from the
    // state.
    EXPECT_EQ(s->state().from, day(3, 1));
    EXPECT_EQ(s->state().till, day(3, 31));
}

TEST_F(PaysScreenTest, ASentFileIsTaggedWithTheLayoutLastPrintedNotTheAlbumBoxOfTheMoment) {
    auto s = open_screen();
    click(s->album);  // ticked, never printed or previewed
    ASSERT_TRUE(s->state().album);
    testing_support::TempDir out;
    const std::string file = out.file("TAG.SND");
    demo.ui().answer(util::Answer::kYes).choose(file);
    click(s->com_send);
    std::ifstream in(file, std::ios::binary);
    // Both layout names, PAYMENTS and PAYMENT2, are eight characters long, so the tag fills the
    // first eight bytes with no padding to trim.
    std::string tag(8, ' ');
    in.read(tag.data(), 8);
    EXPECT_EQ(tag, "PAYMENTS");
}

TEST_F(PaysScreenTest, EveryControlOfThePaymentsScreenAndItsEditorHasAKeyOfItsOwn) {
    auto s = open_screen();
    // The helper returns one text for each fault, so comparing with an empty list prints the
    // faults themselves when the test fails.
    EXPECT_EQ(app_testing::access_key_faults(*s), std::vector<std::string>{});
    // Starts with a fault of its own: if the editor never opens, the handler does not overwrite it
    // and the last check fails instead of passing on an empty list.
    std::vector<std::string> editor_faults{"not opened"};
    app_testing::on_next_modal([&](QWidget* modal) {
        editor_faults = app_testing::access_key_faults(*modal);
        // Nothing has been typed, so the editor is closed here with no answer queued for a
        // question about saving.
        static_cast<QDialog*>(modal)->reject();
    });
    click_tab(*s, 3);  // " ADD"
    EXPECT_EQ(editor_faults, std::vector<std::string>{});
}
