#pragma once

#include <QApplication>

// One offscreen Qt application for every benchmark that needs widgets.
inline QApplication &BenchApplication()
{
    static int argc = 1;
    static char name[] = "bench_all";
    static char *argv[] = {name, nullptr};
    static QApplication *application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        return new QApplication(argc, argv);
    }();
    return *application;
}
