/*
 * Holds one settings object for the whole process, created with its defaults on first use and
 * replaced whole.
 */
#include "platform/report/report_settings.h"

namespace report {
namespace {
ReportSettings& current() {
    static ReportSettings settings;
    return settings;
}
}  // namespace

const ReportSettings& report_settings() {
    return current();
}
void set_report_settings(ReportSettings settings) {
    current() = std::move(settings);
}

}  // namespace report
