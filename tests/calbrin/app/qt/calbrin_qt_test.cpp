// calbrin in real windows (offscreen): each of the eight conversions chosen and started by typing
// into the dialog's widgets and pressing its buttons, and a picture of the dialog.
#include "calbrin/app/calbrin_app.h"
#include "calbrin/app/calbrin_resources.h"
#include "calbrin/app/convert_dlg.h"
#include "calbrin/convert/conversion.h"
#include "common/suite_config.h"
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "platform/dos_files.h"
#include "platform/program_start.h"
#include "tests/calbrin/lineends/calbrin_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>

using calbrin_test::ReadAll;
using calbrin_test::WriteFile;

namespace {

// Opens the real dialog through the Qt backend, works its widgets from inside and checks the
// resulting files, recorded program starts and messages. OnNewDocument blocks while the dialog is
// open, so the actions are queued with a zero timer beforehand and run in the dialog's own event
// loop. SetUp installs the application, resources, backend and record mode in the process, and
// TearDown takes back the last three. The conversions are chained through files in the test
// directory, so their order matters.
class CalbrinWindows : public calbrin_test::CConverterTest {
protected:
    void SetUp() override
    {
        CConverterTest::SetUp();
        EnsureQtApplication();
        RegisterResources(CalbrinResources());
        SetBackend(&m_backend);
        setenv("CORVANE_EXEC", "record", 1);
    }
    void TearDown() override
    {
        unsetenv("CORVANE_EXEC");
        // The global pointer refers to a member of this fixture, so it is cleared while that
        // member still exists.
        SetBackend(nullptr);
        ClearResources();
        CConverterTest::TearDown();
    }

    // Runs the new-document step; the dialog is filled like a user would and ended with OK.
    void RunDialog(int nProgram, const std::string& from, const std::string& to, const std::string& unixName)
    {
        // An ASSERT inside the lambda leaves just the lambda, not the test. This flag, set on its
        // last line, shows that the actions ran to the end.
        bool bSeen = false;
        QTimer::singleShot(0, [&] {
            QWidget* top = QApplication::activeModalWidget();
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(top->windowTitle(), "Calbrin");
            // Children are found in creation order, which the code relies on: edits 0 to 2 are
            // From, To and the Unix name, and the fourth is left alone. The radio buttons must
            // likewise follow the CONV_ values, since nProgram is used as their index.
            QList<QLineEdit*> edits = top->findChildren<QLineEdit*>();
            QList<QRadioButton*> radios = top->findChildren<QRadioButton*>();
            ASSERT_EQ(edits.size(), 4);
            ASSERT_EQ(radios.size(), 8);
            const std::string* texts[] = {&from, &to, &unixName};
            for (int i = 0; i < 3; ++i) {
                edits[i]->setFocus();
                // With the text selected, insert replaces what the dialog had filled in, and an
                // empty string clears the field.
                edits[i]->selectAll();
                edits[i]->insert(QString::fromStdString(*texts[i]));
            }
            radios[nProgram]->click();
            for (QPushButton* button : top->findChildren<QPushButton*>())
                if (button->text() == "OK")
                    button->click();
            bSeen = true;
        });
        CCalbrinDoc doc;
        // False is the result even after a conversion that worked, so success is read from the
        // files and messages instead.
        EXPECT_FALSE(doc.OnNewDocument());
        EXPECT_TRUE(bSeen);
    }

    CQtBackend m_backend;
    CWinApp m_app;
};

TEST_F(CalbrinWindows, EveryConversionFromTheDialog)
{
    std::vector<std::string> starts;
    // The observer holds a reference to the local vector and has to be removed before the test
    // returns.
    platform::SetProgramStartObserver([&](const std::string& line, int) { starts.push_back(line); });
    config::WriteGzip(std::string("/opt/gz/gzip"));
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line of text\n";
    WriteFile("t.txt", text);
    chmod("t.txt", 0644);

    // t.txt goes to DOS line ends and back again; equality with the start text checks the pair of
    // conversions together.
    RunDialog(CONV_UNIX2DOS, "t.txt", "dos.txt", "");
    RunDialog(CONV_DOS2UNIX, "dos.txt", "unix.txt", "");
    EXPECT_EQ(ReadAll("unix.txt"), text);
    RunDialog(CONV_UUENCODE, "t.txt", "t.uue", "decoded.txt");
    std::filesystem::create_directory("out");
    // Uudecode writes into the current directory under the name stored in the file, so the result
    // is expected in out and the input is reached through "..". The directory must be set back
    // before the next step, which uses names relative to the root.
    std::filesystem::current_path("out");
    RunDialog(CONV_UUDECODE, "../t.uue", "", "");
    std::filesystem::current_path(m_strRoot);
    EXPECT_EQ(ReadAll("out/decoded.txt"), text);
    // An empty To converts unix.txt in place, so Uncompress finds its input under the same name.
    RunDialog(CONV_COMPRESS, "unix.txt", "", "");
    EXPECT_EQ(ReadAll("unix.txt").substr(0, 2), "\x1f\x9d");
    RunDialog(CONV_UNCOMPRESS, "unix.txt", "", "");
    EXPECT_EQ(ReadAll("unix.txt"), text);
    RunDialog(CONV_GZIP, "t.txt", "", "");
    RunDialog(CONV_GUNZIP, "t.txt.gz", "", "");
    platform::SetProgramStartObserver(nullptr);
    EXPECT_EQ(starts, (std::vector<std::string>{"/opt/gz/gzip -N -v t.txt", "/opt/gz/gzip -N -v -d t.txt.gz"}));
    EXPECT_TRUE(m_vMessages.empty());
}

// Keys sent where the focus is, as the keyboard sends them.
void Press(QWidget* top, int nKey, const QString& text = {})
{
    // Before a widget has the focus, the window itself gets the key. The focus is looked up anew
    // for each key, since Tab and the arrows move it.
    QWidget* target = top->focusWidget() != nullptr ? top->focusWidget() : top;
    Qt::KeyboardModifiers modifiers = nKey == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, nKey, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void TypeText(QWidget* top, const QString& text)
{
    // Key code 0 names no key; the character travels in the event's text, which is what a line
    // edit inserts.
    for (QChar c : text)
        Press(top, 0, QString(c));
}

std::string FocusText(QWidget* top)
{
    // The prefix "edit " keeps a field's content from being taken for a button label. No focus at
    // all gives "other", because a cast of null yields null.
    QWidget* widget = top->focusWidget();
    if (auto* radio = qobject_cast<QRadioButton*>(widget))
        return radio->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return "edit " + edit->text().toStdString();
    return "other";
}

// Only the keyboard: the file names typed, Tab to the Program group (one stop, at Unix2dos), Down
// checks Dos2unix, Enter runs that conversion.
TEST_F(CalbrinWindows, KeyboardChoosesTheConversionWithTheArrows)
{
    WriteFile("d.txt", "one\r\ntwo\r\n");
    std::vector<std::string> focus;
    QTimer::singleShot(0, [&] {
        QWidget* top = QApplication::activeModalWidget();
        ASSERT_NE(top, nullptr);
        QApplication::setActiveWindow(top);
        TypeText(top, "d.txt");
        Press(top, Qt::Key_Tab);
        TypeText(top, "u.txt");
        // The first Tab goes from To to the Unix name, the second into the Program group.
        Press(top, Qt::Key_Tab);
        Press(top, Qt::Key_Tab);
        focus.push_back(FocusText(top));
        Press(top, Qt::Key_Down);
        focus.push_back(FocusText(top));
        Press(top, Qt::Key_Tab);
        focus.push_back(FocusText(top)); // out of the group at once
        Press(top, Qt::Key_Backtab);
        focus.push_back(FocusText(top)); // back in at the checked button
        Press(top, Qt::Key_Return);
    });
    CCalbrinDoc doc;
    EXPECT_FALSE(doc.OnNewDocument());
    // The directory field shows the path in lower case, so the expected text is lowered too.
    const std::string currentDir = "edit " + platform::AsciiLower(platform::GetCurrentDir());
    EXPECT_EQ(focus, (std::vector<std::string>{"Unix2dos", "Dos2unix", currentDir, "Dos2unix"}));
    EXPECT_EQ(ReadAll("u.txt"), "one\ntwo\n");
    EXPECT_TRUE(m_vMessages.empty());
}

// OK with no From file: the message, and the focus back in From for the name.
TEST_F(CalbrinWindows, MissingInputFileSendsTheFocusToFrom)
{
    std::string focus;
    QTimer::singleShot(0, [&] {
        QWidget* top = QApplication::activeModalWidget();
        ASSERT_NE(top, nullptr);
        QList<QLineEdit*> edits = top->findChildren<QLineEdit*>();
        ASSERT_GE(edits.size(), 2);
        // The focus is put in To first; finding it in From afterwards proves that the failed check
        // moved it.
        edits[1]->setFocus();
        edits[1]->insert("out.txt");
        for (QPushButton* button : top->findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
        focus = top->focusWidget() == edits[0] ? "From" : "elsewhere";
        // The failed check leaves the dialog open. Without this call OnNewDocument would not
        // return, and the focus has to be read before it.
        static_cast<QDialog*>(top)->reject();
    });
    CCalbrinDoc doc;
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"No input file specified"});
    EXPECT_EQ(focus, "From");
}

TEST_F(CalbrinWindows, PictureOfTheDialog)
{
    std::filesystem::create_directory("docs");
    std::filesystem::create_directory("src");
    WriteFile("readme.txt", "r\n");
    WriteFile("notes.txt", "n\n");
    CConvertDlg dlg;
    // The directory is read after the folders and files are made, so that the list in the picture
    // contains them.
    dlg.ReadCurrentDir();
    dlg.m_nProgram = CONV_UNIX2DOS;
    dlg.m_strFrom = "readme.txt";
    // The picture goes to the build directory, outside the test directory. The size check below
    // merely rules out an empty or tiny file; the image is not compared.
    std::filesystem::path dir = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures" / "calbrin";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "calbrin-convert.png").string();
    ASSERT_TRUE(SaveDialogPicture(dlg, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

} // namespace
