// The Seaman's Documents window on the demo installation: the template chooser over WORDTEMP,
// Form 2 and Form 8 bookmark by bookmark, and the stored documents: made, shown, saved by the
// word processor (played by the test: it rewrites the shown file and lets it go) and stored on
// leaving; left unsaved and not stored; held open and asked about; reopened byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "docs/file_release.h"
#include "docs/seaman_documents.h"
#include "docs/service_history.h"
#include "docs_fixture.h"
#include "platform/document/word_basic.h"

namespace docs::testing {
namespace {

using Strings = std::vector<std::string>;

// Each test opens the window on one seaman, drives it as a user would, and then checks the files
// under TMP, the questions put through the script and the rows in the tables. The word processor
// is replaced by the static helper, which rewrites the shown file.
class SeamanDocumentsTest : public DocsTest {
  protected:
    // The literal "1234567" becomes part of the working file names, so the names expected in the
    // tests ("Форма_2 1234567.doc") must change together with it.
    WrdDocs window(const std::string& family) {
        return WrdDocs(seaman(family), dir() / "TMP", "1234567", util::today());
    }
    // What the user does in the word processor: an edit, saved under the same name (a later
    // file time), the file then let go.
    static void save_in_word_processor(const fs::path& file, const std::string& added) {
        auto word = document::GetComInstance("word.basic", file.string());
        ASSERT_TRUE(word && word->has_document());
        // EditBookmark selects what the bookmark holds, so the inserted text replaces it instead
        // of following it. That is why the reopened reference reads "Rank:  (edited)" with the
        // rank gone.
        word->EditBookmark("position");
        word->Insert(added);
        // The file time is taken before saving because the window tells a saved document from an
        // untouched one by a later time. If the save lands on the same time, the time is pushed
        // one second ahead, so the edit cannot be missed.
        const auto before = fs::last_write_time(file);
        ASSERT_TRUE(word->FileSaveAs(file.string()).ok());
        if (fs::last_write_time(file) == before)
            fs::last_write_time(file, before + std::chrono::seconds(1));
    }
    // An empty result covers both a seaman who is not found and a "refer" field that holds
    // nothing. The text is returned untrimmed, since the byte-for-byte comparison needs the field
    // as it is.
    static std::string stored_reference(const std::string& kod_man) {
        storage::TableHandle t("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
        if (!t || !storage::seek_key(*t, kod_man)) return {};
        return storage::field_text(*t, "refer");
    }
};

TEST_F(SeamanDocumentsTest, TemplateChooserOffersTheKindAndLanguageFromWordtemp) {
    WrdDocs w = window("IVANOV");
    EXPECT_EQ(w.document(), SeamanDocument::kReference);
    EXPECT_EQ(w.language(), records::Language::kEnglish);
    ASSERT_EQ(w.templates().size(), 1u);
    EXPECT_EQ(w.templates()[0].fname, "refer_l.dotx");
    // Each choice refreshes the template list and keeps the other choice: the language goes from
    // refer_l.dotx to refer_r.dotx, and the later switch to Form 8 stays Russian and gives
    // form8_r.dotx.
    w.choose_language(records::Language::kRussian);
    EXPECT_EQ(w.templates()[0].fname, "refer_r.dotx");
    w.choose_document(SeamanDocument::kForm8);
    ASSERT_EQ(w.templates().size(), 1u);
    EXPECT_EQ(w.templates()[0].fname, "form8_r.dotx");
    // The name follows the kind passed in, not the kind chosen in the window, which is Form 8 at
    // this point.
    EXPECT_EQ(w.tmp_filnam(SeamanDocument::kForm2).filename(), "Форма_2 1234567.doc");
    EXPECT_EQ(w.tmp_filnam(SeamanDocument::kReference).filename(), "Характеристика 1234567.doc");
    // A language no template row has gives an empty list, not a fall back to another language.
    EXPECT_TRUE(find_template("FORM_2", "X").empty());
}

TEST_F(SeamanDocumentsTest, Form2WithoutHeightAndEyesLeavesThemAndSaysNoMarks) {
    // SMIRNOV: no height, eyes or special marks; on board VOLGA TRADER as 2ND OFFICER.
    const std::string smirnov = seaman("SMIRNOV");
    const document::BookmarkFills f = form2_fields(smirnov, util::today());
    Strings names;
    for (const auto& [bookmark, value] : f) names.push_back(bookmark);
    // Height and eyes are absent from the list, not present with empty values, while missing marks
    // are still written as "нет". The order is part of the check, because the lines below pick the
    // values by index.
    EXPECT_EQ(names, (Strings{"fio", "dob", "position", "primety", "date1", "date2"}));
    EXPECT_EQ(f[0].second, "СМИРНОВ ОЛЕГ СЕРГЕЕВИЧ");
    EXPECT_EQ(f[2].second, "2-Й ПОМОЩНИК т/х \"ВОЛГА ТРЕЙДЕР\"");
    EXPECT_EQ(f[3].second, "нет");
    // The day and the rest of the date fill separate bookmarks. For 24 December 2026 they are "24"
    // and "декабря 2026 года", and the template puts the quotation marks around the day.
    EXPECT_EQ(f[4].second, "24");
    EXPECT_EQ(f[5].second, "декабря 2026 года");

    WrdDocs w = window("SMIRNOV");
    w.choose_document(SeamanDocument::kForm2);
    w.choose_language(records::Language::kRussian);
    ASSERT_TRUE(w.generate());
    const std::string plain = shown_text().plain();
    // The label is followed directly by the line end, which shows that the unfilled bookmark
    // leaves no placeholder text in the document.
    EXPECT_NE(plain.find("Рост: \n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Цвет глаз: \n"), std::string::npos);
    EXPECT_NE(plain.find("Особые приметы: нет"), std::string::npos);
    EXPECT_NE(plain.find("Дата: «24» декабря 2026 года"), std::string::npos);
}

TEST_F(SeamanDocumentsTest, Form8AndTheOwnRankOfASeamanAshore) {
    // KUZNETSOV: height 173; on a day no assignment covers, his own rank, without a vessel.
    const std::string kuznetsov = seaman("KUZNETSOV");
    // With a height on record the entry takes index 3, where SMIRNOV's list has "primety".
    // Positions in this list therefore depend on what the seaman's record holds.
    EXPECT_EQ(form2_fields(kuznetsov, util::today())[3],
              (std::pair<std::string, std::string>{"height", "173"}));
    const document::BookmarkFills f = form8_fields(kuznetsov, util::today());
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"passport", "PS 7100351"}));
    EXPECT_EQ(f[6], (std::pair<std::string, std::string>{"date3", "2026 г."}));
    // The position is worked out for the day passed in, not for today, so a date before the
    // assignments reaches the branch without a vessel.
    EXPECT_EQ(form_position(kuznetsov, *xbase::Date::from_ymd(2001, 1, 1)), "3-Й ПОМОЩНИК")
        << "no assignment covers that day: the seaman's own rank";
}

TEST_F(SeamanDocumentsTest, SavedReferenceIsStoredOnLeavingAndReopensByteForByte) {
    const std::string ivanov = seaman("IVANOV");
    {
        WrdDocs w = window("IVANOV");
        EXPECT_FALSE(w.view_enabled()) << "no stored reference";
        ASSERT_TRUE(w.generate());
        // Viewing becomes possible as soon as a file has been generated, although nothing has been
        // stored yet.
        EXPECT_TRUE(w.view_enabled());
        ASSERT_EQ(shown_.size(), 1u);
        // The path is kept in a variable because it is needed after leave() to check that the file
        // is gone.
        const fs::path file = w.tmp_filnam(SeamanDocument::kReference);
        EXPECT_EQ(shown_[0], file) << "the word processor is shown the watched file itself";
        auto text = document::extract_document_text(file.string());
        ASSERT_TRUE(text.ok());
        EXPECT_NE(text->plain().find("Name: IVANOV SERGEY"), std::string::npos) << "shown filled";
        // This save makes the difference to the unsaved case below: the file time is now later
        // than when the document was shown, so leave() stores the file before erasing it, without
        // asking.
        save_in_word_processor(file, " (edited)");
        w.leave();
        EXPECT_FALSE(fs::exists(file)) << "stored, then erased";
        EXPECT_TRUE(script_.questions().empty());
    }
    const std::string stored = stored_reference(ivanov);
    ASSERT_FALSE(stored.empty());
    // The list of shown files is emptied so that the count of one below refers to the reopening
    // alone.
    shown_.clear();

    WrdDocs again = window("IVANOV");
    EXPECT_TRUE(again.view_enabled());
    ASSERT_TRUE(again.view_edit());
    // The name has to be asked for again after view_edit(). The generated file ended in .doc, but
    // the stored bytes are written out under .docx.
    const fs::path reopened = again.tmp_filnam(SeamanDocument::kReference);
    EXPECT_EQ(reopened.filename(), "Характеристика 1234567.docx") << "named after its bytes";
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], reopened);
    // The comparison is wrapped in EXPECT_TRUE, so a mismatch prints the short message and not two
    // binary documents.
    EXPECT_TRUE(testing_support::read_file(reopened.string()) == stored) << "byte for byte";
    auto text = document::extract_document_text(reopened.string());
    ASSERT_TRUE(text.ok());
    // The user's edit replaced the rank the bookmark held.
    EXPECT_NE(text->plain().find("Rank:  (edited)\n"), std::string::npos) << text->plain();
    again.leave();
    EXPECT_FALSE(fs::exists(reopened));
    EXPECT_EQ(stored_reference(ivanov), stored) << "not saved again: stored as it was";
}

TEST_F(SeamanDocumentsTest, UnsavedDocumentIsNotStoredAndItsFileGoes) {
    WrdDocs w = window("PETROV");
    w.choose_document(SeamanDocument::kForm8);
    ASSERT_TRUE(w.generate());
    const fs::path file = w.tmp_filnam(SeamanDocument::kForm8);
    // The file must be there before leave(), otherwise its absence afterwards would prove nothing.
    ASSERT_TRUE(fs::exists(file));
    w.leave();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(w.is_stored(SeamanDocument::kForm8));
    EXPECT_TRUE(stored_reference(seaman("PETROV")).empty());
}

TEST_F(SeamanDocumentsTest, ViewAndEditWithoutAnyCopy) {
    WrdDocs w = window("PETROV");
    // A form with no stored record goes no further; the reference says it has no document.
    w.choose_document(SeamanDocument::kForm2);
    // Both calls return false, but only the reference puts a message. The question list is checked
    // after each call to tell the silent refusal from the reported one.
    EXPECT_FALSE(w.view_edit());
    EXPECT_TRUE(script_.questions().empty());
    w.choose_document(SeamanDocument::kReference);
    EXPECT_FALSE(w.view_edit());
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text, "Can not find Document");
    EXPECT_TRUE(shown_.empty());
}

TEST_F(SeamanDocumentsTest, FirstStoreOfForm8CreatesItsRecord) {
    const std::string petrov = seaman("PETROV");
    WrdDocs w = window("PETROV");
    w.choose_document(SeamanDocument::kForm8);
    EXPECT_FALSE(w.view_enabled());
    ASSERT_TRUE(w.generate());
    // The inserted text is empty, yet the rewritten file with its later time still counts as
    // saved.
    save_in_word_processor(w.tmp_filnam(SeamanDocument::kForm8), "");
    // free_tmpfil() stores the document while the window stays open and leaves the file in place,
    // so the stored bytes can be compared with it below.
    EXPECT_TRUE(w.free_tmpfil(SeamanDocument::kForm8));
    storage::TableHandle docs("ACC_DOCS", "kod_man", storage::TableHandle::kOwnHandle);
    // The record's key is the seaman's code followed by the document type: the code plus "8" for
    // Form 8.
    ASSERT_TRUE(docs && storage::seek_key(*docs, petrov + "8"));
    EXPECT_EQ(storage::field_trimmed(*docs, "typ_doc"), "8");
    // The name is held in Windows-1251 and must be converted before it is compared with the UTF-8
    // literal.
    EXPECT_EQ(util::windows1251().to_utf8(storage::field_trimmed(*docs, "name_doc")), "АФорма-8");
    EXPECT_EQ(storage::field_text(*docs, "rep_acc"),
              testing_support::read_file(w.tmp_filnam(SeamanDocument::kForm8).string()));
    // Generating again over a stored document asks first; No keeps everything.
    script_.answer(util::Answer::kNo);
    EXPECT_FALSE(w.generate());
    // A count of one also shows that the first generate() and the storing asked nothing.
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text, "Do You Want To Generate New Document?");
    EXPECT_EQ(script_.questions()[0].default_button, util::Answer::kNo);
}

TEST_F(SeamanDocumentsTest, FileHeldByTheWordProcessorIsNeitherRegeneratedNorStored) {
    WrdDocs w = window("IVANOV");
    ASSERT_TRUE(w.generate());
    const fs::path file = w.tmp_filnam(SeamanDocument::kReference);
    save_in_word_processor(file, " (edited)");
    // LibreOffice marks an open document with a file beside it: for x.doc that is ".~lock.x.doc#".
    // No system lock is taken here, so the file name alone makes the document count as held.
    const fs::path lock = file.parent_path() / (".~lock." + file.filename().string() + "#");
    testing_support::write_file(lock.string(), "user,host");
    EXPECT_FALSE(file_is_free(file));

    EXPECT_TRUE(script_.questions().empty());
    // Yes answers question 0, whether to generate again. Question 1 then reports the held file and
    // generation stops, so agreeing does not overwrite an open document.
    script_.answer(util::Answer::kYes);
    EXPECT_FALSE(w.generate());
    ASSERT_EQ(script_.questions().size(), 2u);
    EXPECT_EQ(script_.questions()[1].text, file.string() + " Is Opened By Another Application ...");

    // Leaving: Retry while it is held, then Cancel leaves the file, not stored.
    script_.answer(util::Answer::kRetry).answer(util::Answer::kCancel);
    // Leaving adds two questions, which makes four in all. Retry tests the file again and, as it
    // is still held, asks again; Cancel ends the attempt with the file kept and nothing stored.
    w.leave();
    ASSERT_EQ(script_.questions().size(), 4u);
    EXPECT_EQ(script_.questions()[2].text,
              file.string() +
                  " Is Opened By Another Application ...\r\n Do You Want To Save "
                  "Характеристика ?");
    EXPECT_EQ(script_.questions()[2].buttons, util::Buttons::kRetryCancel);
    EXPECT_EQ(script_.questions()[2].icon, util::Icon::kExclamation);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(stored_reference(seaman("IVANOV")).empty());

    // Let go: the next leave stores it.
    fs::remove(lock);
    // A cancelled leave does not lose the pending save: the same window can leave again, and this
    // time it stores the document and erases the file.
    w.leave();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(stored_reference(seaman("IVANOV")).empty());
}

TEST(FileRelease, LocksOfOtherOpensAndTheWordProcessorsLockFiles) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "Форма_2 0000001.doc";
    testing_support::write_file(file.string(), "PK\x03\x04");
    EXPECT_TRUE(file_is_free(file));
    // A missing file counts as not free, so true also means that the file exists.
    EXPECT_FALSE(file_is_free(dir.path() / "missing.doc"));

    // A lock held through another open file description of the file.
    const int fd = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The zeroed start and length cover the whole file, and the zeroed process id is what open
    // file description locks require.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // This kind of lock belongs to the open file and not to the process, so it conflicts with
    // another open in the same process. An ordinary F_SETLK lock would not show up in a check made
    // by this test itself.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    EXPECT_FALSE(file_is_free(file));
    ::close(fd);
    EXPECT_TRUE(file_is_free(file));

    // Word's owner file is either "~$" plus the full name or "~$" in place of the first two
    // characters. Here "Фо" is dropped, which is two characters but four bytes in UTF-8, so the
    // match must not count bytes.
    for (const std::string owner : {"~$Форма_2 0000001.doc", "~$рма_2 0000001.doc"}) {
        testing_support::write_file((dir.path() / owner).string(), "owner");
        EXPECT_FALSE(file_is_free(file)) << owner;
        fs::remove(dir.path() / owner);
    }
    EXPECT_TRUE(file_is_free(file));

    const FileTime before = file_time(file);
    EXPECT_TRUE(before.exists);
    // One microsecond is added, so the recorded time has to keep fractions of a second for the two
    // values to differ.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::nanoseconds(1000));
    EXPECT_NE(file_time(file), before) << "a save within the same second is seen";
}

}  // namespace
}  // namespace docs::testing

namespace docs::testing {
namespace {

// The word processor itself opens the document as the window shows it (a ".doc" name holding
// OOXML) and reads it back, Cyrillic intact.
TEST_F(SeamanDocumentsTest, LibreOfficeReadsTheShownDocument) {
    // The check needs a real LibreOffice, so a machine without it reports the test as skipped and
    // not as failed.
    if (testing_support::run_command("command -v soffice >/dev/null").exit_code != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    WrdDocs w = window("SMIRNOV");
    w.choose_document(SeamanDocument::kForm2);
    w.choose_language(records::Language::kRussian);
    ASSERT_TRUE(w.generate());
    const fs::path shown = w.tmp_filnam(SeamanDocument::kForm2);
    const fs::path out = scratch_.path() / "lo";
    fs::create_directories(out);
    // The converter names its output after the input, so form2.doc gives the form2.txt read below.
    // Working on a copy also keeps its files away from the window's TMP directory.
    const fs::path input = out / "form2.doc";
    fs::copy_file(shown, input);
    // HOME and the user installation both point into the scratch directory, so the run neither
    // touches the user's own profile nor collides with a LibreOffice already running on it.
    auto run = testing_support::run_command(
        "HOME='" + out.string() + "' soffice --headless '-env:UserInstallation=file://" +
        (out / "profile").string() + "' --convert-to txt:Text --outdir '" + out.string() + "' '" +
        input.string() + "' 2>&1");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string text = testing_support::read_file((out / "form2.txt").string());
    EXPECT_NE(text.find("Фамилия, имя, отчество: СМИРНОВ ОЛЕГ СЕРГЕЕВИЧ"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Особые приметы: нет"), std::string::npos);
    w.leave();
}

}  // namespace
}  // namespace docs::testing
