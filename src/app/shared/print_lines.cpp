/*
 * Creates a scratch table, opens it in a work area and wraps it as a line buffer, or returns the
 * status of the step that failed.
 */
#include "app/shared/print_lines.h"

#include "storage/context.h"

namespace app {

xbase::Result<std::unique_ptr<PrintLines>> PrintLines::create() {
    auto scratch = storage::ScratchTable::create('P', line_layout());
    if (!scratch.ok()) return scratch.status();
    auto area = scratch->open(scratch->name());
    if (!area.ok()) return area.status();
    xbase::Table* table = storage::context().workspace().table(*area);
    if (!table) {
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             scratch->path().string() + ": the line table is not open");
    }
    // The scratch table moves into the new object, which owns it from then on.
    return std::unique_ptr<PrintLines>(new PrintLines(*table, std::move(*scratch)));
}

}  // namespace app
