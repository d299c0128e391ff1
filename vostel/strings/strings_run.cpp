// strings' run into vostel's results text.
#include "vostel/output/output.h"
#include "vostel/strings/strings.h"

bool RunStrings(const CStringsOptions& options)
{
    BeginOutput(options.strDirectory);
    bool bDone = ReportStrings(options, [](const std::string& text) { AppendOutput(text); });
    EndOutput();
    return bDone;
}
