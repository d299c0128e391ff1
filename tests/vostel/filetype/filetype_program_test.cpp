// file end to end: vostel -f run unattended from a script over a few files, with the
// registration database in the Windows directory, checked through its transcript.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string VOSTEL = std::string(CORVANE_BINARY_DIR) + "/bin/vostel";

// Runs vostel with args in dir, the script answering its dialogs; the exit status, or -1.
int RunVostel(const std::string& dir, const std::string& args, const std::string& script,
              const std::string& transcript, const std::string& winDir)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(120);
        setenv("CORVANE_SCRIPT", script.c_str(), 1);
        setenv("CORVANE_TRANSCRIPT", transcript.c_str(), 1);
        setenv("CORVANE_WINDIR", winDir.c_str(), 1);
        setenv("CORVANE_EXEC", "record", 1);
        setenv("CORVANE_MIME_DIR", "", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("CORVANE_REGISTRY");
        execl(VOSTEL.c_str(), "vostel", args.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    if (pid < 0)
        return -1;
    int nStatus = 0;
    for (int i = 0; i < 600; ++i) {
        if (waitpid(pid, &nStatus, WNOHANG) == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &nStatus, 0);
    return -1;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}


} // namespace

TEST(FileTypeProgram, IdentifiesFilesUnattended)
{
    if (!fs::exists(VOSTEL))
        GTEST_SKIP() << "vostel is not built";
    char szTemplate[] = "/tmp/filetype_program_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const std::string root = szTemplate;
    const std::string files = root + "/files";
    fs::create_directories(files);
    fs::create_directories(root + "/win");
    WriteFile(root + "/win/registry.txt", ".gz = gzfile\ngzfile = Gzip archive\n");
    WriteFile(files + "/A.GZ", "\x1f\x8b\x08");
    WriteFile(files + "/prog.exe", "MZ\x90");
    WriteFile(files + "/notes.txt", "plain\r\n");
    WriteFile(root + "/script",
              "dialog 103\nset 1000 *.gz prog.exe notes.txt\nclick 1\n"
              "menu 32770\ndialog 101\nradio 102\nclick 1\n"
              "dialog 103\ncheck 1007 1\nset 1000 *.gz\nclick 1\n");
    const std::string transcript = root + "/transcript";

    ASSERT_EQ(RunVostel(files, "-f", root + "/script", transcript, root + "/win"), 0);
    std::string text = ReadAll(transcript);
    EXPECT_NE(text.find("field\t1000\t*.*\n"), std::string::npos) << text;
    EXPECT_NE(text.find("field\t101\t1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("view\t"
                        "a.gz                    Gzip archive\\r\\n"
                        "prog.exe                DOS executable (.exe)\\r\\n"
                        "notes.txt               ASCII text file\\r\\n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("view\ta.gz                    GNU gzip compressed file\\r\\n\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("message\t"), std::string::npos) << text;
    std::error_code error;
    fs::remove_all(root, error);
}
