#pragma once

#include <QStringList>
#include <cstdio>

// Tasks done without the main window. Returns -1 when the arguments ask for none.
int runCommandLine(const QStringList &arguments, FILE *in, FILE *out, FILE *err);
