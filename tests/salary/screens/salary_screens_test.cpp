// The header editor and the line editor of the salary lists, driven by keys and clicks on the
// demo installation: the header's proposal, CALENDAR/PERIOD, the acceptance rates and posting,
// the line's repricing, and what a clerk met: dates without dots, a blank line, the links to the
// Payments screen, the access keys, the item lookup in any case.
#include "pays/screens/pays_screen.h"
#include "salary/screens/crew_screen.h"
#include "salary/screens/ed_crewl.h"
#include "salary/screens/ed_crews.h"
#include "salary_screens_fixture.h"

namespace salary_testing {
namespace {
using salary_screens::CrewScreen;
using salary_screens::EdCrewl;
using salary_screens::EdCrews;

// ---------------------------------------------------------------------------------------------
// The header editor

TEST_F(SalaryScreens, HeaderAddProposesTheMonthAfterTheLatestCalendarListAndSavesIt) {
    // After the December list of 2005 (a period list after it does not count) comes January 2006.
    choose("KAMA RIVER");
    // Both lists have the type 'F' that the editor is opened with below, and both are stored in
    // the tables of kYear although their dates lie in 2005 and 2006.
    add('F', 1, ymd(2005, 12, 1), ymd(2005, 12, 31), 2005, 12);
    // A period list has no year or month of its own: add() stores 0 for both. Were it counted by
    // its dates, the proposal would fall after March 2006 instead of in January.
    add('F', 2, ymd(2006, 3, 1), ymd(2006, 3, 15));
    std::string saved;
    {
        // ADD takes an empty list code; the code of the new list is what run() returns after OK.
        EdCrewl editor("ADD", bytes("KAMA RIVER", 20), 'F', {}, kYear);
        app_testing::on_next_modal([&](QWidget*) {
            EXPECT_EQ(editor.windowTitle(), " << ADD >> KAMA RIVER Salary List");
            EXPECT_TRUE(editor.opCalendar->isChecked());
            EXPECT_EQ(editor.nyear->value(), 2006);
            EXPECT_EQ(editor.nmonth->currentText(), "January");
            EXPECT_EQ(editor.dat_from->text(), "01.01.2006");
            EXPECT_EQ(editor.dat_till->text(), "31.01.2006");
            // In a calendar list the two dates follow from the year and the month, so they cannot
            // be typed; the next test shows them opened by PERIOD.
            EXPECT_FALSE(editor.dat_from->isEnabled());
            EXPECT_FALSE(editor.acc_roe->isEnabled());  // a base-currency list
            EXPECT_FALSE(editor.acc_amodm->isEnabled());
            EXPECT_EQ(editor.acc_cur->text(), "USD");
            // February of a leap year ends on the 29th.
            editor.nyear->setFocus();
            editor.nyear->setValue(2024);
            // The box counts months from 0, so index 1 is February, while the stored nmonth
            // checked below counts from 1 and is 2.
            editor.nmonth->setCurrentIndex(1);
            EXPECT_EQ(editor.dat_till->text(), "29.02.2024");
            app_testing::save_screenshot(editor, "ed_crewl_add");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        // run() holds the test until the editor closes. The handler above has to be registered
        // before it, and its checks are made while the editor is open.
        saved = editor.run();
    }
    // A list code has four characters. An empty one, which is what leaving without saving gives,
    // stops the test before the header is looked up.
    ASSERT_EQ(saved.size(), 4u);
    const auto h = salary::read_list_state(saved, kYear);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->header.own_chrs, 'F');
    EXPECT_EQ(h->header.dat_from, ymd(2024, 2, 1));
    EXPECT_EQ(h->header.dat_till, ymd(2024, 2, 29));
    EXPECT_EQ(h->nyear, 2024);
    EXPECT_EQ(h->nmonth, 2);
}

TEST_F(SalaryScreens, HeaderPeriodDisablesTheMonthAndZeroesIt) {
    EdCrewl editor("ADD", bytes("NORTHERN LIGHT", 20), 'O', {}, kYear);
    app_testing::on_next_modal([&](QWidget*) {
        // The demo's latest list of the vessel is November 2026.
        EXPECT_EQ(editor.nmonth->currentText(), "December");
        // The click is aimed 8 pixels from the left edge at half the height, instead of at QTest's
        // default point, the centre of the widget.
        QTest::mouseClick(editor.opPeriod, Qt::LeftButton, {},
                          QPoint(8, editor.opPeriod->height() / 2));
        EXPECT_FALSE(editor.nyear->isEnabled());
        EXPECT_FALSE(editor.nmonth->isEnabled());
        EXPECT_TRUE(editor.dat_from->isEnabled());
        EXPECT_TRUE(editor.dat_till->isEnabled());
        // Typing the dates has to wait for the click on PERIOD, since the date boxes are disabled
        // while CALENDAR is chosen.
        enter(editor.dat_from, "15.10.2026");
        enter(editor.dat_till, "28.11.2026");
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    const std::string code = editor.run();
    const auto h = salary::read_list_state(code, kYear);
    ASSERT_TRUE(h);
    // Choosing PERIOD changes the stored type from 1 to 2 and drops the proposed December 2026:
    // year and month are saved as 0, and the typed dates alone describe the list.
    EXPECT_EQ(h->header.type_list, 2);
    EXPECT_EQ(h->nyear, 0);
    EXPECT_EQ(h->nmonth, 0);
    EXPECT_EQ(h->header.dat_from, ymd(2026, 10, 15));
    EXPECT_EQ(h->header.dat_till, ymd(2026, 11, 28));
}

TEST_F(SalaryScreens, HeaderAcceptanceDerivesTheRatesAndPostsOneEntryUpdatedOnResave) {
    // A 'D' list gets the currency RUB and no rate from add(), so amount, rate and base amount all
    // differ and their derivation can be seen.
    const std::string code = add('D', 1, ymd(2026, 11, 1), ymd(2026, 11, 30), 2026, 11);
    {
        EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'D', code, kYear);
        app_testing::on_next_modal([&](QWidget*) {
            EXPECT_FALSE(editor.acc_amo->isEnabled());  // not accepted yet
            EXPECT_TRUE(editor.acc_roe->isEnabled());
            // A year without a payments ledger: the message, and OK stays disabled.
            enter(editor.acc_date, "10.01.2030");
            EXPECT_FALSE(editor.yes_no1->cmdOK->isEnabled());
            EXPECT_FALSE(editor.acc_amo->isEnabled());
            // A date in a year that has a ledger lifts the refusal within the same session: OK and
            // the amount box are both enabled again.
            enter(editor.acc_date, "10.12.2026");
            EXPECT_TRUE(editor.yes_no1->cmdOK->isEnabled());
            EXPECT_TRUE(editor.acc_amo->isEnabled());
            // ROE 30 from 30000.00 gives 1000.00; and back: 30000.00 and 1000.00 give ROE 30.
            enter(editor.acc_amo, "30000");
            enter(editor.acc_roe, "30");
            EXPECT_EQ(editor.acc_amodm->text(), "1000.00");
            // Emptying the rate makes it the value to derive. Entering the amount again then works
            // it out from the base amount still standing: 30000.00 / 1000.00 = 30.
            enter(editor.acc_roe, "");
            enter(editor.acc_amo, "30000.00");
            EXPECT_EQ(editor.acc_roe->text(), "30");
            app_testing::save_screenshot(editor, "ed_crewl_accept");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(editor.run(), code);
    }
    const std::vector<std::string> texts = demo.ui().shown_texts();
    // One message in the whole session: the date in 2030 was refused once, and neither the good
    // date nor the save showed another.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "There Is No Structure for 2030 year ...");
    EXPECT_EQ(ledger_entries(code), 1);
    {
        TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, kYear);
        ASSERT_TRUE(storage::seek_key(*lists, code));
        // The list's acc_pkod holds the p_kod of its ledger entry. It is checked for blank first,
        // because it is the key for the search in EXP_CREW.
        const std::string p_kod = storage::field_text(*lists, "acc_pkod");
        EXPECT_FALSE(util::blank(p_kod));
        TableHandle ledger("EXP_CREW", "p_kod", TableHandle::kOwnHandle, kYear);
        ASSERT_TRUE(storage::seek_key(*ledger, p_kod));
        // The entry carries both sums: amount in the list's currency, 30000 RUB, and amount_dm in
        // the base currency, 30000 / 30 = 1000.
        EXPECT_EQ(storage::field_number(*ledger, "amount"), Decimal(30000));
        EXPECT_EQ(storage::field_number(*ledger, "amount_dm"), Decimal(1000));
        EXPECT_EQ(storage::field_text(*ledger, "cur"), "RUB");
        EXPECT_EQ(storage::field_text(*ledger, "razdel"), "D");
    }
    // A re-save keeps the acceptance date and updates the same entry.
    {
        // A second editor on the same code starts from the stored values, so the rate 30 and the
        // base amount 1000.00 are already given when the amount is changed.
        EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'D', code, kYear);
        app_testing::on_next_modal([&](QWidget*) {
            EXPECT_FALSE(editor.acc_date->isEnabled());
            EXPECT_TRUE(editor.acc_amo->isEnabled());
            // A base amount given stands; an emptied one follows the amount and the rate.
            enter(editor.acc_amo, "33000");
            EXPECT_EQ(editor.acc_amodm->text(), "1000.00");
            enter(editor.acc_amodm, "");
            enter(editor.acc_amo, "33000.00");
            // With the base amount emptied, entering the amount again derives it at the stored
            // rate: 33000.00 / 30 = 1100.00.
            EXPECT_EQ(editor.acc_amodm->text(), "1100.00");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(editor.run(), code);
    }
    // Still one entry after two saves; posting a new one on the second save would make it 2.
    EXPECT_EQ(ledger_entries(code), 1);
}

TEST_F(SalaryScreens, EscOnAChangedHeaderAsksAndCancelKeepsTheEditorOpen) {
    const std::string code = lists().back().kod_crls;
    // The answers are used in order: Cancel for the first Esc, which keeps the editor open, and No
    // for the second, which closes it without saving.
    demo.ui().answer(util::Answer::kCancel).answer(util::Answer::kNo);
    EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'O', code, kYear);
    bool still_open = false;
    app_testing::on_next_modal([&](QWidget*) {
        // The voyage number is changed so that Esc has something to ask about. The stored value is
        // 1, so a 7 found at the end would mean the edit had been written.
        enter(editor.nvoy, "7");
        QTest::keyClick(&editor, Qt::Key_Escape);
        // Pending events are handled first, so that a close set off by Esc would already show in
        // isVisible().
        QApplication::processEvents();
        still_open = editor.isVisible();
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_TRUE(still_open);
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, app::kSaveEditionQuestion);
    EXPECT_EQ(salary::read_list(code, kYear)->nvoy, 1);  // nothing written
}

// ---------------------------------------------------------------------------------------------
// The line editor

TEST_F(SalaryScreens, LineOfAThirtyDayMonthRepricesWhenDaysAreNotServed) {
    // The vessel's November list: a calendar month of 30 days.
    const std::vector<salary::ListRow> rows = lists();
    // back() on an empty vector is undefined, so the test stops here if the vessel has no list.
    ASSERT_FALSE(rows.empty());
    const auto list = salary::read_list(rows.back().kod_crls, kYear);
    ASSERT_TRUE(list);
    // The sums below rest on a month of 30 days; another list in last place would make them fail
    // for a reason that is hard to see.
    ASSERT_EQ(list->dat_till, ymd(2026, 11, 30));
    EdCrews editor("ADD", *list, {});
    std::string saved;
    app_testing::on_next_modal([&](QWidget*) {
        EXPECT_EQ(editor.windowTitle(), " << ADD >>");
        EXPECT_EQ(editor.ds->text(), "30");
        EXPECT_EQ(editor.month_label->text(), "month");
        enter(editor.kod_man, "PETROV");
        // The given name is not typed: it is filled in from the seaman found when the surname box
        // is left.
        EXPECT_EQ(editor.giv_name->text(), "ANDREY");
        enter(editor.position, "CHIEF OFFICER");
        enter(editor.item_type, "Basic Wage");
        EXPECT_EQ(editor.item_unit->text(), "/ month    ");
        // An item paid by the month has no count to type; for the per-day item below the box shows
        // the days.
        EXPECT_FALSE(editor.item_count->isEnabled());
        enter(editor.item_rate, "3000");
        EXPECT_EQ(editor.item_amount->text(), "3000.00");
        // The new row becomes the current one, so the item boxes now fill the second item and the
        // first keeps what was typed.
        QTest::mouseClick(editor.add_voyage, Qt::LeftButton);
        EXPECT_EQ(editor.model->rowCount(), 2);
        enter(editor.item_type, "Subsistence");
        enter(editor.item_rate, "100");
        // The count is proposed from the days of the list: 30 days at 100 make 3000.00.
        EXPECT_EQ(editor.item_count->text(), "30");
        EXPECT_EQ(editor.item_amount->text(), "3000.00");
        // Unserved days reprice both items: 30 - 10 = 20 days served, so the monthly item gives
        // 3000 * 20 / 30 = 2000 and the daily one 100 * 20 = 2000, together 4000.
        enter(editor.ds_dis, "10");
        EXPECT_EQ(editor.work->text(), "20");
        // The item boxes show the current row, so the first item's new amount is read from the
        // line itself.
        const salary::LineEdit& line = editor.line();
        EXPECT_EQ(line.items[0].amount, Decimal(2000));
        EXPECT_EQ(line.items[1].amount, Decimal(2000));
        EXPECT_EQ(line.items[1].nds, 20);
        EXPECT_EQ(line.items[1].mult_text, "*  20 ds");
        EXPECT_EQ(editor.amount->text(), "4000.00");
        app_testing::save_screenshot(editor, "ed_crews_add");
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    saved = editor.run();
    ASSERT_EQ(saved.size(), 4u);
    const auto items = salary::load_items(saved, kYear);
    ASSERT_EQ(items.size(), 2u);
    // Adding the two amounts keeps the check independent of the order in which the items are
    // loaded.
    EXPECT_EQ(items[0].amount + items[1].amount, Decimal(4000));
    TableHandle lines("CREWLIST", "kod_crew", TableHandle::kOwnHandle, kYear);
    ASSERT_TRUE(storage::seek_key(*lines, saved));
    EXPECT_EQ(storage::field_number(*lines, "amount"), Decimal(4000));
    EXPECT_EQ(storage::field_whole(*lines, "work"), 20);
    EXPECT_EQ(storage::field_text(*lines, "numb"), "002");
}

TEST_F(SalaryScreens, LineAddedToAPeriodListCountsThePeriodsDaysAndTheOnlyItemCanBeRemoved) {
    // 45 days, 5 not served: a per-month item of 3000.00 gives 4000.00 (a line added with 0
    // period days would price it negative).
    const std::string code = add('O', 2, ymd(2026, 10, 1), ymd(2026, 11, 14));
    const auto list = salary::read_list(code, kYear);
    ASSERT_TRUE(list);
    std::string saved;
    {
        EdCrews editor("ADD", *list, {});
        app_testing::on_next_modal([&](QWidget*) {
            // Both end days count: 31 days of October and 14 of November make 45.
            EXPECT_EQ(editor.ds->text(), "45");
            EXPECT_EQ(editor.month_label->text(), "");
            enter(editor.kod_man, "IVANOV");
            enter(editor.item_type, "Basic Wage");
            enter(editor.item_rate, "3000");
            enter(editor.ds_dis, "5");
            // The monthly rate is spread over 30 days: 45 - 5 = 40 days served, and 3000 * 40 / 30
            // = 4000.00.
            EXPECT_EQ(editor.item_amount->text(), "4000.00");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        saved = editor.run();
    }
    ASSERT_EQ(salary::load_items(saved, kYear).size(), 1u);
    EXPECT_EQ(salary::lines_total(code, kYear), Decimal(4000));
    // Del on the only item, Yes, OK: the line has no items and a total of 0.00.
    demo.ui().answer(util::Answer::kYes);
    {
        // Opened for the saved line, with the same list header as before. The Yes queued above is
        // for the delete question; OK saves without asking, so one answer is enough.
        EdCrews editor("EDIT", *list, saved);
        app_testing::on_next_modal([&](QWidget*) {
            editor.items->setFocus();
            QTest::keyClick(editor.items, Qt::Key_Delete);
            EXPECT_EQ(editor.model->rowCount(), 0);
            EXPECT_EQ(editor.amount->text(), "0.00");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(editor.run(), saved);
    }
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Delete Basic Wage ?");
    // The expected title is built from the default title of a question, so the check covers the
    // added ending whatever that default is.
    EXPECT_EQ(asked[0].title, util::Question{}.resolved_title() + " ** Delete **");
    const auto items = salary::load_items(saved, kYear);
    ASSERT_EQ(items.size(), 1u);  // the one empty item of a line without items
    // The number of items cannot tell an emptied line from a line with one item; the empty kod_sal
    // does.
    EXPECT_TRUE(items[0].kod_sal.empty());
    EXPECT_EQ(salary::lines_total(code, kYear), Decimal(0));
}

// ---------------------------------------------------------------------------------------------
// Faults a clerk met: dates without dots, a blank line, the links to the Payments screen

TEST_F(SalaryScreens, HeaderDatesTypedWithoutDotsAreTakenAndTheListIsAccepted) {
    const std::string code = add('D', 2, ymd(2026, 11, 1), ymd(2026, 11, 30));
    EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'D', code, kYear);
    QString from, accepted;
    bool ok = false;
    app_testing::on_next_modal([&](QWidget*) {
        // Eight digits are read as day, month and year: 02112026 becomes 02.11.2026.
        enter(editor.dat_from, "02112026");
        from = editor.dat_from->text();
        enter(editor.acc_date, "10122026");
        accepted = editor.acc_date->text();
        enter(editor.acc_amo, "30000,50");
        enter(editor.acc_roe, "30");
        // OK is read before it is clicked, because a click on a disabled button does nothing and
        // the cause would be harder to find afterwards.
        ok = editor.yes_no1->cmdOK->isEnabled();
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(editor.run(), code);
    EXPECT_EQ(from, QStringLiteral("02.11.2026"));
    EXPECT_EQ(accepted, QStringLiteral("10.12.2026"));
    EXPECT_TRUE(ok);
    const auto list = salary::read_list_state(code, kYear);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->header.dat_from, ymd(2026, 11, 2));
    EXPECT_EQ(list->acc_date, ymd(2026, 12, 10));
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, kYear);
    ASSERT_TRUE(storage::seek_key(*lists, code));
    // The expected value is parsed from text, so it is an exact decimal; the comma typed as
    // 30000,50 is stored as a decimal point.
    EXPECT_EQ(storage::field_number(*lists, "acc_amo"), Decimal::parse("30000.50").value());
}

TEST_F(SalaryScreens, ALineWithoutASeamanCannotBeSaved) {
    // The list is new and has no lines, so the empty result at the end proves that neither the
    // refused OK nor the No on leaving wrote one.
    const std::string code = add('O', 2, ymd(2026, 10, 1), ymd(2026, 10, 31));
    const auto list = salary::read_list(code, kYear);
    ASSERT_TRUE(list);
    EdCrews editor("ADD", *list, {});
    // Both flags start at the opposite of what is expected, so a handler that does not run fails
    // the test.
    bool ok_at_once = true, ok_with_seaman = false;
    QString seaman_why, after_why;
    app_testing::on_next_modal([&](QWidget*) {
        ok_at_once = editor.yes_no1->cmdOK->isEnabled();
        // The tooltip on the seaman's box gives the reason why OK is disabled, and it must be
        // empty again once a seaman is chosen.
        seaman_why = editor.kod_man->ref_name->toolTip();
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);  // refused: nothing happens
        enter(editor.kod_man, "IVANOV");
        ok_with_seaman = editor.yes_no1->cmdOK->isEnabled();
        after_why = editor.kod_man->ref_name->toolTip();
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_FALSE(ok_at_once);
    EXPECT_EQ(seaman_why, QStringLiteral("Choose the seaman"));
    EXPECT_TRUE(ok_with_seaman);
    EXPECT_EQ(after_why, QString());
    EXPECT_TRUE(salary::read_line_rows(code, kYear, records::Language::kEnglish).empty());
}

TEST_F(SalaryScreens, AnAcceptedListReachesAnOpenPaymentsScreenAndItsYearTheListsScreen) {
    choose("ARCTIC STAR");
    // The Payments screen is made after the vessel is chosen and before the list is accepted,
    // because the point is that an already open screen takes in the new entry.
    pays::PaysScreen pays(velmo);
    pays.setAttribute(Qt::WA_DeleteOnClose, false);
    const size_t rows = pays.ledger().rows.size();
    // The Payments screen's year is the year a Salary Lists screen opens on.
    CrewScreen crew(velmo);
    crew.setAttribute(Qt::WA_DeleteOnClose, false);
    // One screen keeps its year as text and the other as a number, hence the conversion.
    EXPECT_EQ(crew.state().year, std::to_string(pays.state().year));

    const std::string code = add('O', 2, ymd(2026, 11, 1), ymd(2026, 11, 30));
    EdCrewl editor("EDIT", bytes("ARCTIC STAR", 20), 'O', code, kYear);
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.acc_date, "10122026");
        enter(editor.acc_amo, "1500");
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    // Without a saved acceptance no entry is posted, so the row count below would mean nothing.
    ASSERT_EQ(editor.run(), code);
    // The test does not reload the ledger between the save and this count; the open screen has to
    // have taken in the entry by itself.
    EXPECT_EQ(pays.ledger().rows.size(), rows + 1) << "the posted entry is shown at once";
}

TEST_F(SalaryScreens, EveryControlOfTheListsScreenAndItsEditorsHasAKeyOfItsOwn) {
    using Faults = std::vector<std::string>;
    CrewScreen screen(velmo);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // faults found.
    EXPECT_EQ(app_testing::access_key_faults(screen), Faults{});
    const std::string code = add('O', 2, ymd(2026, 10, 1), ymd(2026, 10, 31));
    // The two editors are built but not run, so they need no handler and no answer to close them.
    EdCrewl header("EDIT", bytes("NORTHERN LIGHT", 20), 'O', code, kYear);
    EXPECT_EQ(app_testing::access_key_faults(header), Faults{});
    const auto list = salary::read_list(code, kYear);
    ASSERT_TRUE(list);
    EdCrews line("ADD", *list, {});
    EXPECT_EQ(app_testing::access_key_faults(line), Faults{});
}

TEST_F(SalaryScreens, AnItemTypeIsFoundWhateverTheCaseItIsTypedIn) {
    const std::string code = add('O', 2, ymd(2026, 10, 1), ymd(2026, 10, 31));
    const auto list = salary::read_list(code, kYear);
    ASSERT_TRUE(list);
    EdCrews editor("ADD", *list, {});
    QString shown, why;
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.item_type, "basic WAGE");
        // Blanks around the name are cut off before the comparison. The box must show the spelling
        // of the item list, not the letters as typed.
        shown = editor.item_type->ref_name->text().trimmed();
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_EQ(shown, QStringLiteral("Basic Wage"));
}

}  // namespace
}  // namespace salary_testing
