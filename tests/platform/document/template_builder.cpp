/*
 * Builds WordprocessingML packages from string pieces, so the tests need no binary fixtures. The
 * small helpers produce bookmarks and table cells, salary_body joins them into the content of a
 * body, make_package wraps such content in the parts a document needs, and save_package writes the
 * result to disk. Text is pasted in without escaping or checking, which lets a test pass odd
 * markup on purpose but leaves well-formedness to the caller.
 */
#include "template_builder.h"

#include <stdexcept>

namespace document_testing {

// The parts refer to each other: the root relationships lead to word/document.xml, whose own
// relationships lead to styles.xml, and the content types name both. Renaming a part means
// changing each place. The section properties go after body because they must be the last child of
// w:body.
document::Package make_package(const std::string& body, const std::string& main_type) {
    document::Package package;
    package.put("[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"" +
                    main_type +
                    "\"/>"
                    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                    "</Types>");
    package.put("_rels/.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats."
                "org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"word/document.xml\"/></Relationships>");
    package.put("word/_rels/document.xml.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats."
                "org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                "</Relationships>");
    package.put("word/document.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                "main\"><w:body>" +
                    body +
                    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body>"
                    "</w:document>");
    package.put("word/styles.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                "main\"><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                "<w:name w:val=\"Normal\"/></w:style></w:styles>");
    return package;
}

// Throws instead of returning the status, so a fixture that could not be written fails the test at
// once with the reason, not later as a puzzling missing template.
void save_package(const std::string& path, const document::Package& package) {
    auto status = document::write_package(path, package);
    if (!status.ok()) throw std::runtime_error(status.message());
}

// The start and end marks are paired by id, so each bookmark in a body needs an id of its own;
// salary_body uses 1 to 4 and 10.
std::string point_bookmark(int id, const std::string& name) {
    std::string i = std::to_string(id);
    return "<w:bookmarkStart w:id=\"" + i + "\" w:name=\"" + name + "\"/><w:bookmarkEnd w:id=\"" +
           i + "\"/>";
}

namespace {
// The content has to include a paragraph, since a table cell without one is not valid. The width
// is in twentieths of a point: 800 is 40 points.
std::string cell(const std::string& width, const std::string& content) {
    return "<w:tc><w:tcPr><w:tcW w:w=\"" + width + "\" w:type=\"dxa\"/></w:tcPr>" + content +
           "</w:tc>";
}
std::string cell_paragraph(const std::string& inner) {
    return "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + inner + "</w:p>";
}
// An empty run that exists for its formatting: text put in the cell should take its size, 18
// half-points or 9 points, and the word_basic tests look for that 18 in the added rows.
const char* kCellRun = "<w:r><w:rPr><w:sz w:val=\"18\"/></w:rPr><w:t></w:t></w:r>";
}  // namespace

// Offers a different place to insert at each bookmark: after a bold label, around a placeholder,
// in an empty paragraph, in a table cell and after the table. The word_basic tests check which
// formatting the inserted text takes in several of them, so the run properties here are part of
// what they expect.
std::string salary_body() {
    // The widths 800, 4000 and 3000 add up to the table's 7800 and repeat its grid columns; change
    // them together.
    std::string heading_row = "<w:tr>" + cell("800", "<w:p><w:r><w:t>No</w:t></w:r></w:p>") +
                              cell("4000", "<w:p><w:r><w:t>Name</w:t></w:r></w:p>") +
                              cell("3000", "<w:p><w:r><w:t>Rank</w:t></w:r></w:p>") + "</w:tr>";
    // This row is the pattern for added rows and has to stay last: filling 20 crew lines from it
    // gives a table of 21 rows with the heading. Its height, centring and run size let the tests
    // see that the shape was copied.
    std::string first_row = "<w:tr><w:trPr><w:trHeight w:val=\"300\"/></w:trPr>" +
                            cell("800", cell_paragraph(point_bookmark(10, "t_list") + kCellRun)) +
                            cell("4000", cell_paragraph(kCellRun)) +
                            cell("3000", cell_paragraph(kCellRun)) + "</w:tr>";
    // xml:space="preserve" keeps the spaces at the edges of the runs. Left unfilled, the line
    // reads "Vessel:  (flag)" with two spaces, one from each side of the bookmark, and tests
    // compare exactly that.
    return "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Vessel: </w:t></w:r>" +
           point_bookmark(1, "Vessel_e") +
           "<w:r><w:t xml:space=\"preserve\"> (flag)</w:t></w:r></w:p>"
           "<w:p><w:r><w:t xml:space=\"preserve\">Port: </w:t></w:r>"
           "<w:bookmarkStart w:id=\"2\" w:name=\"port_to\"/>"
           "<w:r><w:rPr><w:i/><w:color w:val=\"FF0000\"/></w:rPr><w:t>PORT</w:t></w:r>"
           "<w:bookmarkEnd w:id=\"2\"/></w:p>"
           "<w:p><w:pPr><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:pPr>" +
           point_bookmark(3, "date_ls") +
           "</w:p>"
           "<w:tbl><w:tblPr><w:tblW w:w=\"7800\" w:type=\"dxa\"/></w:tblPr><w:tblGrid>"
           "<w:gridCol w:w=\"800\"/><w:gridCol w:w=\"4000\"/><w:gridCol "
           "w:w=\"3000\"/></w:tblGrid>" +
           heading_row + first_row +
           "</w:tbl>"
           "<w:p><w:r><w:t xml:space=\"preserve\">Day </w:t></w:r>" +
           point_bookmark(4, "d_day") + "</w:p>";
}

}  // namespace document_testing
