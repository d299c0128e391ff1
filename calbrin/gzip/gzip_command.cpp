// Gzip delegation: builds the command line from the setting and starts it without a shell.
#include "calbrin/gzip/gzip_command.h"

#include "common/companions.h"
#include "common/report.h"
#include "common/suite_config.h"
#include "platform/program_start.h"

bool RunGzip(bool bDecompress, const std::string& from)
{
    std::string setting = config::GzipCommand();
    if (setting.empty()) {
        ReportMessage("Gzip not set - rerun Corvane setup");
        return false;
    }
    // Program start splits the line into arguments itself: no shell sees the From text.
    if (platform::StartProgram(companions::GzipProgramCommand(setting, bDecompress, from)) < 32) {
        ReportMessage("cant execute GZIP program");
        return false;
    }
    return true;
}
