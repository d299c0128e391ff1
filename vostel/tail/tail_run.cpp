// head and tail's run into vostel's results text.
#include "vostel/output/output.h"
#include "vostel/tail/tail.h"

bool RunHeadTail(const CTailOptions& options)
{
    BeginOutput(options.strDirectory);
    bool bDone = ReportHeadTail(options, [](const std::string& text) { AppendOutput(text); });
    EndOutput();
    return bDone;
}
