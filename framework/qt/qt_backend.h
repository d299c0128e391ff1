// The Qt backend: the core's window models shown as Qt Widgets kept in sync with them.
#pragma once

class CWinApp;

// Runs the program with real windows (creates the QApplication).
int RunQtApplication(CWinApp& app, int argc, char** argv);
