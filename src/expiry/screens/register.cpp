/*
 * Registers a factory under "expiry" that ignores its argument and creates a parentless window,
 * which deletes itself on closing.
 */
#include "expiry/screens/register.h"

#include "app/screens/velmo.h"
#include "expiry/screens/expiry_screen.h"

namespace expiry {

void register_expiry_screens() {
    app::Velmo::register_screen(
        QStringLiteral("expiry"),
        [](app::Velmo& velmo, const QVariant&) -> QWidget* { return new ExpiryScreen(velmo); });
}

}  // namespace expiry
