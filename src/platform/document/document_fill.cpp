/*
 * Puts values at a document's bookmarks and shows it, turning a failed showing into a stop
 * message.
 */
#include "platform/document/document_fill.h"

#include "util/constants.h"
#include "util/interaction.h"

namespace document {

void fill_bookmarks(WordBasic& word, const BookmarkFills& fields) {
    for (const auto& [bookmark, value] : fields) {
        word.EditBookmark(bookmark, 0, 0, 0, 1);
        // After a missing bookmark this does nothing, so the value never lands at the previous
        // field.
        word.Insert(value);
    }
}

bool show_document(WordBasic& word) {
    const xbase::Status shown = word.AppShow();
    // Also true under hold_show(), when nothing is shown yet; maker_finished() returns later
    // faults.
    if (shown.ok()) return true;
    report_show_failure(shown);
    return false;
}

void report_show_failure(const xbase::Status& status) {
    util::interaction().ask(
        "Can't Show The Document" + std::string(util::strend) + status.message(),
        util::Buttons::kOk, util::Icon::kStop);
}

}  // namespace document
