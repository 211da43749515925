// Editing the main part: where an insert lands, what it looks like, and how table cells move.
#include <gtest/gtest.h>

#include "document_fixture.h"
#include "platform/document/document_text.h"
#include "platform/document/ooxml_package.h"
#include "platform/document/word_document.h"
#include "template_builder.h"

namespace document_testing {
namespace {

using document::WordDocument;

// Tests here build a package in memory from a body fragment, move and insert through WordDocument,
// then check the result in one of two ways: text_of for what a reader gets after saving, main_xml
// for markup that the text alone would not show.
class WordDocumentTest : public DocumentTest {
  protected:
    std::unique_ptr<WordDocument> open(const std::string& body, bool as_new = true) {
        return open_package(make_package(body), as_new);
    }
    // EXPECT is used because gtest's fatal assertions only compile in functions returning void. A
    // failed open is therefore recorded and null comes back, so a caller has to check the pointer
    // before relying on it.
    std::unique_ptr<WordDocument> open_package(document::Package package, bool as_new = true) {
        auto doc = WordDocument::open(std::move(package), "test.dotx", as_new);
        EXPECT_TRUE(doc.ok()) << doc.status().message();
        return doc.ok() ? std::move(*doc) : nullptr;
    }
    // The document's text after saving it.
    document::DocumentText text_of(const WordDocument& doc) {
        // The text makes a full trip through to_package, the disk and the text reader, so the
        // assertions cover the saved form and not just the state in memory. Each call writes the
        // same file name again.
        save_package(file("out.docx"), doc.to_package());
        auto text = document::extract_document_text(file("out.docx"));
        EXPECT_TRUE(text.ok()) << text.status().message();
        return text.ok() ? *text : document::DocumentText{};
    }
    std::string main_xml(const WordDocument& doc) {
        // The package returned by to_package is a temporary that lives until the end of this
        // statement, so the bytes have to leave as a copy; returning a reference or view would
        // dangle.
        return doc.to_package().find("word/document.xml")->bytes;
    }
};

TEST_F(WordDocumentTest, InsertsFollowEachOtherAndTextIsCleaned) {
    auto doc = open("<w:p><w:r><w:t>[</w:t></w:r>" + point_bookmark(1, "b") +
                    "<w:r><w:t>]</w:t></w:r></w:p>");
    ASSERT_TRUE(doc->go_to_bookmark("B"));  // names ignore case
    doc->insert("one");
    doc->insert(" two\tthree\r\nfour\nfive");
    // The explicit length of 15 takes in the trailing NUL, which the constructor from a plain
    // literal would stop at. Of the odd bytes, 0x07 and NUL are dropped, while 0xFF, which is not
    // valid UTF-8, becomes U+FFFD (EF BF BD).
    doc->insert(std::string("bell\x07 bad\xFF end\0", 15));
    // The brackets show that the three inserts land at the bookmark, one after another. Line ends
    // stay inside the one paragraph, and \r\n counts as a single break.
    EXPECT_EQ(text_of(*doc).paragraphs,
              (std::vector<std::string>{"[one two\tthree\nfour\nfivebell bad\xEF\xBF\xBD end]"}));
    // The second insert starts with a space, which a reader may strip from a text run unless the
    // attribute is there.
    EXPECT_NE(main_xml(*doc).find("xml:space=\"preserve\""), std::string::npos);
}

TEST_F(WordDocumentTest, BookmarkAcrossParagraphsKeepsItsText) {
    auto doc = open(
        "<w:p><w:bookmarkStart w:id=\"5\" w:name=\"span\"/><w:r><w:t>kept</w:t></w:r>"
        "</w:p><w:p><w:r><w:t>too</w:t></w:r><w:bookmarkEnd w:id=\"5\"/></w:p>");
    ASSERT_TRUE(doc->go_to_bookmark("span"));
    doc->insert("new ");
    // The insert goes in at the bookmark's start and removes nothing, even though the bookmark
    // spans text in two paragraphs.
    EXPECT_EQ(text_of(*doc).paragraphs, (std::vector<std::string>{"new kept", "too"}));
}

TEST_F(WordDocumentTest, MissingBookmarkSendsInsertsNowhereUntilTheNextOneIsFound) {
    auto doc = open("<w:p>" + point_bookmark(1, "here") + "</w:p>" +
                    "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>");
    EXPECT_FALSE(doc->go_to_bookmark("nowhere"));
    EXPECT_FALSE(doc->has_insertion_point());
    // Without an insertion point the text is dropped quietly; the expected paragraphs at the end
    // prove it does not turn up later.
    doc->insert("lost");
    EXPECT_FALSE(doc->next_cell());
    ASSERT_TRUE(doc->go_to_bookmark("here"));
    doc->insert("found");
    EXPECT_FALSE(doc->next_cell()) << "not in a table";
    // The failed next_cell leaves the insertion point where it was, so this follows "found". The
    // empty paragraph expected below is the one in the table's cell.
    doc->insert("!");
    auto text = text_of(*doc);
    EXPECT_EQ(text.paragraphs, (std::vector<std::string>{"found!", ""}));
}

TEST_F(WordDocumentTest, BookmarksOutsideParagraphsLeadToTheNextParagraph) {
    // As some writers store them: between paragraphs, and in a row before its first cell.
    auto doc = open(
        point_bookmark(1, "between") + "<w:p><w:r><w:t>para</w:t></w:r></w:p>" + "<w:tbl><w:tr>" +
        point_bookmark(2, "t_list") + "<w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>" +
        "<w:bookmarkStart w:id=\"3\" w:name=\"twice\"/><w:p/><w:bookmarkEnd w:id=\"3\"/>"
        "<w:p>" +
        point_bookmark(4, "twice") + "<w:r><w:t>second</w:t></w:r></w:p>");
    ASSERT_TRUE(doc->go_to_bookmark("between"));
    doc->insert("1:");
    ASSERT_TRUE(doc->go_to_bookmark("t_list"));
    doc->insert("a");
    ASSERT_TRUE(doc->next_cell());
    doc->insert("b");
    // The row has two cells and the point is in the second, so this step adds a row. "c" fills its
    // first cell and the other stays empty, giving {"a", "b"}, {"c", ""}.
    ASSERT_TRUE(doc->next_cell());
    doc->insert("c");
    ASSERT_TRUE(doc->go_to_bookmark("twice"));  // the first of two of one name
    doc->insert("first");
    auto text = text_of(*doc);
    EXPECT_EQ(text.paragraphs,
              (std::vector<std::string>{"1:para", "a", "b", "c", "", "first", "second"}));
    EXPECT_EQ(text.tables.at(0), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", ""}}));
}

TEST_F(WordDocumentTest, NextCellReplacesATemplateRowsPlaceholdersAndAddsRowsAfterTheLast) {
    // Builds a cell of two paragraphs, the first with a bold run. The optional markup goes ahead
    // of that run, so a bookmark passed in sits before the cell's text.
    auto cell = [](const std::string& t, const std::string& before = "") {
        return "<w:tc><w:p>" + before + "<w:r><w:rPr><w:b/></w:rPr><w:t>" + t +
               "</w:t></w:r></w:p><w:p><w:r><w:t>second paragraph</w:t></w:r></w:p></w:tc>";
    };
    auto doc = open("<w:tbl><w:tr>" + cell("x", point_bookmark(1, "t")) + cell("y") +
                    "</w:tr><w:tr>" + cell("z") + cell("w") + "</w:tr></w:tbl>");
    ASSERT_TRUE(doc->go_to_bookmark("t"));
    for (const char* value : {"1", "2", "3", "4", "5", "6"}) {
        doc->insert(value);
        // Six values need five moves: three reach the rest of the 2 by 2 template, the fourth adds
        // a row and the fifth goes to its second cell. A move after "6" would add another row and
        // spoil the comparison.
        if (std::string(value) != "6") ASSERT_TRUE(doc->next_cell());
    }
    auto text = text_of(*doc);
    // The first cell keeps its text after the bookmark; the next cells' first paragraphs are
    // replaced; the added row has one paragraph per cell.
    ASSERT_EQ(text.tables.size(), 1u);
    EXPECT_EQ(text.tables[0], (std::vector<std::vector<std::string>>{
                                  {"1x\nsecond paragraph", "2\nsecond paragraph"},
                                  {"3\nsecond paragraph", "4\nsecond paragraph"},
                                  {"5", "6"}}));
    std::string xml = main_xml(*doc);
    EXPECT_NE(xml.find("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">6</w:t></w:r>"),
              std::string::npos)
        << "the added row keeps the run formatting";
}

TEST_F(WordDocumentTest, AUtf16PartIsWrittenBackAsUtf8UnderAUtf8Declaration) {
    document::Package package = make_package("<w:p><w:r><w:t>Crew list</w:t></w:r></w:p>");
    std::string utf8 = package.find("word/document.xml")->bytes;
    const std::string declared = "encoding=\"UTF-8\"";
    // The check is needed because replace throws when given npos as its position. With no such
    // declaration, the byte order mark alone tells the encoding.
    if (utf8.find(declared) != std::string::npos) {
        utf8.replace(utf8.find(declared), declared.size(), "encoding=\"UTF-16\"");
    }
    std::string utf16 = "\xFF\xFE";  // little-endian, with its byte order mark
    // Putting a zero after each byte gives little-endian UTF-16 only for ASCII, so the body used
    // here has to stay ASCII.
    for (char c : utf8) utf16 += std::string{c, '\0'};
    package.put("word/document.xml", utf16);
    auto doc = open_package(std::move(package));
    ASSERT_NE(doc, nullptr);
    const std::string written = doc->to_package().find("word/document.xml")->bytes;
    // ASCII text in UTF-16 has a zero byte in each character, so finding none shows the part was
    // really converted and not just relabelled.
    EXPECT_EQ(written.find('\0'), std::string::npos);
    EXPECT_EQ(written.find("UTF-16"), std::string::npos);
    EXPECT_NE(text_of(*doc).paragraphs.back().find("Crew list"), std::string::npos);
}

TEST_F(WordDocumentTest, MacroTemplateBecomesAPlainDocument) {
    // The macro project named relative to the main part, or from the package's root.
    for (const char* target : {"vbaProject.bin", "/word/vbaProject.bin"}) {
        SCOPED_TRACE(target);
        auto package = make_package(
            "<w:p/>", "application/vnd.ms-word.template.macroEnabledTemplate.main+xml");
        package.put(
            "word/_rels/document.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/styles\" Target=\"styles.xml\"/>"
            "<Relationship Id=\"rId9\" Type=\"http://schemas.microsoft.com/office/2006/"
            "relationships/vbaProject\" Target=\"" +
                std::string(target) + "\"/></Relationships>");
        package.put("word/vbaProject.bin", "macro bytes");
        std::string types = package.find("[Content_Types].xml")->bytes;
        // The entry goes in just before the closing tag so that it stays inside the root element.
        types.insert(types.find("</Types>"),
                     "<Override PartName=\"/word/vbaProject.bin\" "
                     "ContentType=\"application/vnd.ms-office.vbaProject\"/>");
        package.put("[Content_Types].xml", types);

        auto doc = open_package(std::move(package));
        document::Package out = doc->to_package();
        // The macro project is known in three places: the part itself, its relationship and its
        // content type. They have to go together, since a relationship left behind would point at
        // a part that no longer exists.
        EXPECT_FALSE(out.find("word/vbaProject.bin"));
        std::string rels = out.find("word/_rels/document.xml.rels")->bytes;
        EXPECT_EQ(rels.find("vbaProject"), std::string::npos);
        // Only the macro relationship is removed; the styles one beside it has to survive.
        EXPECT_NE(rels.find("styles.xml"), std::string::npos);
        std::string out_types = out.find("[Content_Types].xml")->bytes;
        EXPECT_EQ(out_types.find("vbaProject"), std::string::npos);
        EXPECT_EQ(out_types.find("macroEnabled"), std::string::npos);
        EXPECT_NE(out_types.find(document::kDocumentMainType), std::string::npos);

        // A stored document opened for editing keeps its content types.
        auto stored = open_package(make_package("<w:p/>"), /*as_new=*/false);
        EXPECT_NE(stored->to_package().find("[Content_Types].xml")->bytes.find(kTemplateType),
                  std::string::npos);
    }
}

TEST_F(WordDocumentTest, AnyPrefixOfTheMainNamespaceWorks) {
    auto package = make_package("");
    package.put(
        "word/document.xml",
        "<x:document xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<x:body><x:p><x:bookmarkStart x:id=\"0\" x:name=\"b\"/><x:bookmarkEnd x:id=\"0\"/>"
        "</x:p></x:body></x:document>");
    auto doc = open_package(std::move(package));
    ASSERT_TRUE(doc->go_to_bookmark("b"));
    doc->insert("текст");
    // The namespace is matched by its URI, and new elements take the document's own prefix. A
    // fixed "w" would be undeclared in this part and make the XML invalid.
    EXPECT_NE(main_xml(*doc).find("<x:r><x:t xml:space=\"preserve\">текст</x:t></x:r>"),
              std::string::npos);
    EXPECT_EQ(text_of(*doc).paragraphs, (std::vector<std::string>{"текст"}));
}

}  // namespace
}  // namespace document_testing
