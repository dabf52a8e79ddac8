#pragma once

#include "Shell.h"

#include <QApplication>

// The program's start-up, once, for every benchmark that needs widgets; a
// failure that reaches the error box ends the run.
inline void BenchApplication()
{
    static int argc = 1;
    static char name[] = "bench_all";
    static char *argv[] = {name, nullptr};
    static ProgramEnvironment *environment = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new ProgramEnvironment(argc, argv, {QStringLiteral("bench_all"), [](const QString &, const QString &text) {
                                                       qFatal("%s", qPrintable(text));
                                                   }});
    }();
    (void)environment;
}
