// calbrin in real windows (offscreen): each of the eight conversions chosen and started by typing
// into the dialog's widgets and pressing its buttons, and a picture of the dialog.
#include "calbrin/app/calbrin_app.h"
#include "calbrin/app/calbrin_resources.h"
#include "calbrin/app/convert_dlg.h"
#include "calbrin/convert/conversion.h"
#include "common/suite_config.h"
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "platform/program_start.h"
#include "tests/calbrin/lineends/calbrin_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>

using calbrin_test::ReadAll;
using calbrin_test::WriteFile;

namespace {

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
        SetBackend(nullptr);
        ClearResources();
        CConverterTest::TearDown();
    }

    // Runs the new-document step; the dialog is filled like a user would and ended with OK.
    void RunDialog(int nProgram, const std::string& from, const std::string& to, const std::string& unixName)
    {
        bool bSeen = false;
        QTimer::singleShot(0, [&] {
            QWidget* top = QApplication::activeModalWidget();
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(top->windowTitle(), "Calbrin");
            QList<QLineEdit*> edits = top->findChildren<QLineEdit*>();
            QList<QRadioButton*> radios = top->findChildren<QRadioButton*>();
            ASSERT_EQ(edits.size(), 4);
            ASSERT_EQ(radios.size(), 8);
            const std::string* texts[] = {&from, &to, &unixName};
            for (int i = 0; i < 3; ++i) {
                edits[i]->setFocus();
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
        EXPECT_FALSE(doc.OnNewDocument());
        EXPECT_TRUE(bSeen);
    }

    CQtBackend m_backend;
    CWinApp m_app;
};

TEST_F(CalbrinWindows, EveryConversionFromTheDialog)
{
    std::vector<std::string> starts;
    platform::SetProgramStartObserver([&](const std::string& line, int) { starts.push_back(line); });
    config::WriteGzip(std::string("/opt/gz/gzip"));
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line of text\n";
    WriteFile("t.txt", text);
    chmod("t.txt", 0644);

    RunDialog(CONV_UNIX2DOS, "t.txt", "dos.txt", "");
    RunDialog(CONV_DOS2UNIX, "dos.txt", "unix.txt", "");
    EXPECT_EQ(ReadAll("unix.txt"), text);
    RunDialog(CONV_UUENCODE, "t.txt", "t.uue", "decoded.txt");
    std::filesystem::create_directory("out");
    std::filesystem::current_path("out");
    RunDialog(CONV_UUDECODE, "../t.uue", "", "");
    std::filesystem::current_path(m_strRoot);
    EXPECT_EQ(ReadAll("out/decoded.txt"), text);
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

TEST_F(CalbrinWindows, PictureOfTheDialog)
{
    std::filesystem::create_directory("docs");
    std::filesystem::create_directory("src");
    WriteFile("readme.txt", "r\n");
    WriteFile("notes.txt", "n\n");
    CConvertDlg dlg;
    dlg.ReadCurrentDir();
    dlg.m_nProgram = CONV_UNIX2DOS;
    dlg.m_strFrom = "readme.txt";
    std::filesystem::path dir = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures" / "calbrin";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "calbrin-convert.png").string();
    ASSERT_TRUE(SaveDialogPicture(dlg, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

} // namespace
