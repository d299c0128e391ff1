// hd, the hex viewer: "hd FILE" shows the file as offset, 16 bytes in hex and the bytes as text.
#include "companions/viewer/viewer.h"

namespace {

class CHdApp : public CWinApp {
public:
    bool InitInstance() override
    {
        viewer::CViewerContent content;
        content.bHex = true;
        content.strPath = viewer::ChooseViewerFile(m_strCmdLine);
        if (content.strPath.empty())
            return false;
        return viewer::OpenViewer(*this, std::move(content));
    }
};

} // namespace

int main(int argc, char** argv)
{
    CHdApp app;
    return RunApplication(app, argc, argv);
}
