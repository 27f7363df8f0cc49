/*
 * Holds the one current Shell; shell() returns null until setShell installs one.
 */
#include "shell.h"

namespace {
Shell *g_shell = nullptr;
}

Shell *shell()
{
    return g_shell;
}

void setShell(Shell *current)
{
    g_shell = current;
}
