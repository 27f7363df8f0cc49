#pragma once

class FrmGlobalStatus;

// Runs the user-interface loop until the dashboard's figures are on screen, as the
// window would; returns the longest the loop was held at one time, in milliseconds.
double waitForDashboard(FrmGlobalStatus &status);
