#pragma once

#include <QStringList>
#include <cstdio>

// True when the arguments name one of our tasks; Qt's own options (-style, -platform)
// belong to the main window.
bool isCommandLineTask(const QStringList &arguments);

// Tasks done without the main window. Returns -1 when the arguments ask for none.
int runCommandLine(const QStringList &arguments, FILE *in, FILE *out, FILE *err);
