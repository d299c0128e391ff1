// The runner as a program of the framework, so its messages are the suite's message boxes (or
// transcript events when unattended). It opens no window of its own.
#pragma once

#include <string>
#include <vector>

#include "framework/framework.h"

class CRunnerApp : public CWinApp {
public:
    explicit CRunnerApp(std::vector<std::string> args) : m_args(std::move(args)) {}
    bool InitInstance() override;
    int ExitInstance() override { return m_nStatus; }

private:
    std::vector<std::string> m_args;
    int m_nStatus = 0;
};
