// ostrel's dialogs in real windows (offscreen): each template shows with its captions, the Read
// and Write dialogs come up filled as the program fills them, and the progress window tells the
// member, the count and a large member's bytes done.
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "ostrel/app/ostrel_dialogs.h"
#include "ostrel/app/ostrel_resources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <filesystem>
#include <thread>

namespace {

class COstrelWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        RegisterResources(OstrelResources());
        SetBackend(&m_backend);
        m_dir = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures" / "ostrel";
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        SetBackend(nullptr);
        ClearResources();
    }

    std::string Picture(const std::string& strName) const { return (m_dir / strName).string(); }

    CQtBackend m_backend;
    CWinApp m_app;
    std::filesystem::path m_dir;
};

TEST_F(COstrelWindows, EveryTemplateShows)
{
    for (int nId : {IDD_ABOUTBOX, IDD_MAKE_DIR, IDD_BROWSE_DIR, IDD_RENAME, IDD_ARCHIVE_INFO}) {
        std::string strPath = Picture("ostrel-" + std::to_string(nId) + ".png");
        ASSERT_TRUE(SaveDialogPicture(nId, strPath)) << nId;
        EXPECT_GT(std::filesystem::file_size(strPath), 500u) << nId;
    }
}

TEST_F(COstrelWindows, ReadAndWriteDialogs)
{
    CReadArchiveDlg read;
    read.m_strTarget = "/home/user/unpacked";
    read.m_nWhich = 1;
    ASSERT_TRUE(SaveDialogPicture(read, Picture("ostrel-read.png")));
    CWriteArchiveDlg write;
    write.m_strSource = "/home/user/project";
    write.m_nFormatChoice = 1;
    ASSERT_TRUE(SaveDialogPicture(write, Picture("ostrel-write.png")));
    EXPECT_GT(std::filesystem::file_size(Picture("ostrel-write.png")), 1000u);
}

// What has the focus in the dialog on top: an edit's text with its selection in brackets, a
// button's text, or "list".
std::string FocusOf(QWidget* top)
{
    QWidget* widget = top->focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return (edit->isReadOnly() ? "read-only " : "edit ") + edit->text().toStdString() + " [" +
               edit->selectedText().toStdString() + "]";
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return "button " + button->text().toStdString();
    if (qobject_cast<QListWidget*>(widget) != nullptr)
        return "list";
    return "none";
}

// Each dialog opens with the focus where the user types, an edit's text selected whole; the
// read-only fields (Rename's From, the information fields) never take the first keys.
TEST_F(COstrelWindows, FocusStartsWhereTheUserTypes)
{
    CRenameDlg rename;
    rename.m_strFrom = "doc/readme.txt";
    CRenameDlg renameAgain;
    renameAgain.m_strFrom = "doc/readme.txt";
    renameAgain.m_strTo = "readme.old";
    CReadArchiveDlg read;
    read.m_strTarget = "/home/user/unpacked";
    CArchiveInfoDlg info;
    info.m_strName = "/home/user/a.tar";
    CMakeDirDlg makeDir;
    struct {
        CDialog* pDlg;
        const char* pszFocus;
    } const cases[] = {
        {&rename, "edit  []"},
        {&renameAgain, "edit readme.old [readme.old]"},
        {&read, "edit /home/user/unpacked [/home/user/unpacked]"},
        {&info, "button OK"},
        {&makeDir, "edit  []"},
    };
    for (const auto& c : cases) {
        std::string focus;
        QTimer::singleShot(0, [&] {
            auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(top, nullptr);
            focus = FocusOf(top);
            top->reject();
        });
        c.pDlg->DoModal();
        EXPECT_EQ(focus, c.pszFocus) << c.pDlg->GetTemplateId();
    }
}

// A name typed as soon as Rename shows is the new name.
TEST_F(COstrelWindows, NameTypedAtOnceIsTheNewName)
{
    CRenameDlg rename;
    rename.m_strFrom = "doc/readme.txt";
    QTimer::singleShot(0, [] {
        QWidget* top = QApplication::activeModalWidget();
        ASSERT_NE(top, nullptr);
        QWidget* focus = top->focusWidget();
        ASSERT_NE(focus, nullptr);
        for (QChar c : QString("notes.txt")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(focus, &enter);
    });
    EXPECT_EQ(rename.DoModal(), IDOK);
    EXPECT_EQ(rename.m_strTo, "notes.txt");
    EXPECT_EQ(rename.m_strFrom, "doc/readme.txt");
}

// Browse and Create Dir on a directory that cannot be entered: the message, then the field again
// with its text selected, ready for a new one.
TEST_F(COstrelWindows, UnreachableDirectorySendsTheFocusBackToItsField)
{
    for (const char* pszButton : {"Browse...", "Create Dir..."}) {
        CReadArchiveDlg read;
        read.m_strTarget = "/nonexistent/target";
        std::string message, focus;
        QTimer::singleShot(0, [&] {
            auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(top, nullptr);
            auto closeAtEnd = qScopeGuard([top] { top->reject(); }); // also after a failed assertion
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    message = box->text().toStdString();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            for (QPushButton* button : top->findChildren<QPushButton*>()) {
                if (button->text() == pszButton) {
                    button->setFocus(Qt::MouseFocusReason);
                    button->click();
                }
            }
            focus = FocusOf(top);
        });
        read.DoModal();
        EXPECT_EQ(message, "Cant access specified directory") << pszButton;
        EXPECT_EQ(focus, "edit /nonexistent/target [/nonexistent/target]") << pszButton;
    }
}

TEST_F(COstrelWindows, ProgressShowsTheMemberItsCountAndBytesDone)
{
    CProgressDlg progress(IDD_WRITE_PROGRESS);
    progress.Begin();
    QLineEdit* edit = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == "Writing....")
            edit = top->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "");
    progress.ShowMember("DOC/A.TXT");
    EXPECT_EQ(edit->text().toStdString(), "1: doc/a.txt");
    std::this_thread::sleep_for(CProgressWnd::REPAINT_INTERVAL + std::chrono::milliseconds(20));
    progress.ShowBytes(5 << 20, 20 << 20);
    EXPECT_EQ(edit->text().toStdString(), "1: doc/a.txt (5 of 20 mb)");
    progress.ShowMember("doc/b.txt");
    progress.End();
    EXPECT_EQ(progress.m_strProgress, "2: doc/b.txt") << "the last state is shown before the window goes";
}

} // namespace
