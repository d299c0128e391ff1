// Offscreen pictures of dialogs and main windows.
#include "framework/qt/picture.h"

#include <QApplication>
#include <QMainWindow>

#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/qt/qt_backend.h"

// Shows a dialog or frame under a temporary CQtBackend, grabs it into a PNG and puts the previous
// backend back before returning. A dialog is pictured inside DoModal by the backend's capture
// mode, while a frame is built, shown and grabbed here, with its own peers set aside meanwhile.
bool SaveDialogPicture(CDialog& dlg, const std::string& path)
{
    EnsureQtApplication();
    CQtBackend backend;
    backend.SetCapturePath(path);
    CBackend* previous = SetBackend(&backend);
    dlg.DoModal();
    SetBackend(previous);
    return backend.CaptureSaved();
}

bool SaveDialogPicture(int nTemplateId, const std::string& path)
{
    CDialog dlg(nTemplateId);
    return SaveDialogPicture(dlg, path);
}

bool SaveFramePicture(CFrameWnd& frame, const std::string& path)
{
    EnsureQtApplication();
    CQtBackend backend;
    CBackend* previous = SetBackend(&backend);
    // The frame and its view get widgets for the time of the picture; their own peers come back.
    std::unique_ptr<CWindowPeer> framePeer = std::move(frame.m_pPeer);
    CView* pView = frame.GetActiveView();
    std::unique_ptr<CWindowPeer> viewPeer = pView != nullptr ? std::move(pView->m_pPeer) : nullptr;
    QMainWindow* window = BuildFrameWindow(frame);
    SyncFrameView(frame);
    window->show();
    QApplication::processEvents();
    bool bSaved = window->grab().save(QString::fromStdString(path), "PNG");
    if (pView != nullptr)
        pView->m_pPeer = std::move(viewPeer);
    // Assigning the old peer destroys the temporary one, whose destructor deletes the window built
    // above, so the grab must be finished by now.
    frame.m_pPeer = std::move(framePeer);
    SetBackend(previous);
    return bSaved;
}
