// The one QApplication of the report tests, on the offscreen platform.
#pragma once

#include <QApplication>

namespace report_testing {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "report_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

}  // namespace report_testing
