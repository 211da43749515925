/*
 * Fills a document's bookmarks through WordBasic and shows the result, turning a failed AppShow
 * into a stop message and false.
 */
#include "platform/document/document_fill.h"

#include "util/constants.h"
#include "util/interaction.h"

namespace document {

void fill_bookmarks(WordBasic& word, const BookmarkFills& fields) {
    for (const auto& [bookmark, value] : fields) {
        // Insert is given no bookmark, so this move must come first.
        word.EditBookmark(bookmark, 0, 0, 0, 1);
        word.Insert(value);
    }
}

bool show_document(WordBasic& word) {
    const xbase::Status shown = word.AppShow();
    if (shown.ok()) return true;
    util::interaction().ask("Can't Show The Document" + std::string(util::strend) + shown.message(),
                            util::Buttons::kOk, util::Icon::kStop);
    return false;
}

}  // namespace document
