#pragma once

// Start-up: command-line tasks (creating a database, importing a legacy file) or
// the main window with its log-in.
int runApplication(int argc, char *argv[]);
