// du end to end: vostel -d run unattended from a script in a small tree, checked through its
// transcript (dialog fields, the report in the output window) and the absence of messages.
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

#include "platform/dos_files.h"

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

// A report line with its CR LF as the transcript writes it.
std::string Line(const std::string& count, const std::string& path)
{
    return count + "  " + platform::AsciiLower(path) + "\\r\\n";
}

} // namespace

TEST(DuProgram, ReportsTheTreeUnattended)
{
    if (!fs::exists(VOSTEL))
        GTEST_SKIP() << "vostel is not built";
    char szTemplate[] = "/tmp/du_Program_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const std::string root = szTemplate;
    const std::string work = root + "/Work";
    fs::create_directories(work + "/sub");
    fs::create_directories(root + "/win");
    std::uint32_t nCluster = platform::GetClusterSize(work);
    ASSERT_GT(nCluster, 0u);
    // Whole clusters: the counts do not depend on the cluster size.
    WriteFile(work + "/A.txt", std::string(2 * nCluster, 'a'));
    WriteFile(work + "/sub/b.txt", std::string(nCluster, 'b'));
    WriteFile(work + "/sub/.hidden", std::string(nCluster, 'h'));
    WriteFile(root + "/script", "dialog 102\ncheck 1002 1\nradio 102\nclick 1\n");
    const std::string transcript = root + "/transcript";

    ASSERT_EQ(RunVostel(work, "-d", root + "/script", transcript, root + "/win"), 0);
    std::string text = ReadAll(transcript);
    const std::string dir = platform::AsciiLower(work);
    EXPECT_NE(text.find("dialog\t102\topen\n"), std::string::npos) << text;
    EXPECT_NE(text.find("field\t1007\t" + dir + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("field\t105\t1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("field\t1005\t[..]\\n[sub]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("dialog\t102\tend\tOK\n"), std::string::npos) << text;
    std::string nUnits = std::to_string(nCluster / 512);
    std::string nAll = std::to_string(3 * nCluster / 512);
    std::string nA = std::to_string(2 * nCluster / 512);
    auto pad = [](const std::string& count) { return std::string(8 - count.size(), ' ') + count; };
    std::string view = "view\t" + Line(pad(nA), work + "/a.txt") +
                       Line(pad(nUnits), work + "/sub/b.txt") + Line(pad(nUnits), work + "/sub") +
                       Line(pad(nAll), dir) + "\n";
    EXPECT_NE(text.find(view), std::string::npos) << text;
    EXPECT_EQ(text.find("message\t"), std::string::npos) << text;
    std::error_code error;
    fs::remove_all(root, error);
}

TEST(DuProgram, DoubleClickWalksTheChosenSubdirectory)
{
    if (!fs::exists(VOSTEL))
        GTEST_SKIP() << "vostel is not built";
    char szTemplate[] = "/tmp/du_browse_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const std::string root = szTemplate;
    fs::create_directories(root + "/top/inner/leaf");
    fs::create_directories(root + "/win");
    WriteFile(root + "/script",
              "dialog 102\ndblclick 1005 [inner]\nshow\ncheck 1003 1\ncheck 1004 1\nclick 1\n");
    const std::string transcript = root + "/transcript";

    ASSERT_EQ(RunVostel(root + "/top", "-d", root + "/script", transcript, root + "/win"), 0);
    std::string text = ReadAll(transcript);
    const std::string inner = root + "/top/inner";
    EXPECT_NE(text.find("field\t1007\t" + platform::AsciiLower(inner) + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("field\t1005\t[..]\\n[leaf]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("title\tUNIX Utilities - " + inner + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("view\t" + Line("       0  (100.0%)", inner) + "\n"), std::string::npos)
        << text;
    std::error_code error;
    fs::remove_all(root, error);
}
