// One report run: the layout named by filrep, the lines of a print_bas, the header values -> pages.
#pragma once

#include <QHash>
#include <QString>

#include "platform/report/page_model.h"
#include "platform/report/print_bas.h"
#include "platform/xbase/status.h"

namespace report {

xbase::Result<PageModel> build_report(const QString& filrep, PrintBas& lines,
                                      const QHash<QString, QString>& header);

}  // namespace report
