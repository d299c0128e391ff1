// Runs a peer tool directly (looked up on PATH), the black box the companions' results are
// compared with: its standard output only, standard input from a file or nothing.
#pragma once

#include "tests/support/command_output.h"

#include <string>
#include <vector>

namespace companions_test {

struct DirectResult {
    int nStatus = -1;
    std::string strOutput;
};

inline DirectResult RunDirect(const std::vector<std::string>& argv, const std::string& stdinFile = "")
{
    test_support::CCommandOptions options;
    options.m_strInputFile = stdinFile;
    options.m_bWithErrors = false;
    test_support::CCommandResult result = test_support::RunCommand(argv, options);
    return {result.m_nStatus, std::move(result.m_strOutput)};
}

} // namespace companions_test
