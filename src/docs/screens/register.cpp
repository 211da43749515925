/*
 * Makes the screen name "history" open a HistoryScreen, taking the seaman's code from the
 * request's parameter as a byte array.
 */
#include "docs/screens/register.h"

#include "app/screens/velmo.h"
#include "docs/screens/history_screen.h"

namespace docs {

void register_docs_screens() {
    app::Velmo::register_screen(QStringLiteral("history"),
                                [](app::Velmo& velmo, const QVariant& param) -> QWidget* {
                                    return new HistoryScreen(velmo, param.toByteArray());
                                });
}

}  // namespace docs
