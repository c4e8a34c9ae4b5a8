#pragma once
// Qt's image readers, fonts and the clipboard need a GUI application: one is made for the whole test
// program when first needed, offscreen unless a platform was chosen.

#include <QGuiApplication>

inline void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pictures_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}
