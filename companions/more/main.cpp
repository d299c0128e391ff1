// more, the text viewer: "more FILE" shows the file in the viewer window; "more /p FILE" shows the
// print dialog for it and ends. FILE may be a whole line of a report: the name in it is viewed.
#include "companions/viewer/viewer.h"

namespace {

class CMoreApp : public CWinApp {
public:
    bool InitInstance() override
    {
        std::string args = m_strCmdLine;
        bool bPrint = args == "/p" || args.rfind("/p ", 0) == 0;
        if (bPrint)
            args = args.size() > 3 ? args.substr(3) : std::string();
        if (bPrint && args.empty()) {
            AfxMessageBox("No file to print");
            return false;
        }
        viewer::CViewerContent content;
        content.strPath = viewer::ChooseViewerFile(args);
        if (content.strPath.empty())
            return false;
        if (bPrint)
            return viewer::PrintViewerContent(std::move(content)) && false;
        return viewer::OpenViewer(*this, std::move(content));
    }
};

} // namespace

int main(int argc, char** argv)
{
    CMoreApp app;
    return RunApplication(app, argc, argv);
}
