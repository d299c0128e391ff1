// vostel run unattended: scripts answer its dialogs, and the transcript shows what it did.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

// Each test runs the program in a temporary directory of its own, answers its dialogs from a
// script, and then checks the transcript, and often the exit status or the files left behind. Run
// writes the script, starts the program through Spawn, waits for its end and splits the transcript
// into the events of a CRun, which the tests search by exact event, by kind or by control id.
// Clicks on OK and Cancel are written as 1 and 2, and a test that expects a dialog to stay open
// gives it a further click. Tests of dialogs that a build may lack ask IsBuilt first and skip if
// it says no.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The outcome of one program run. nStatus is the exit code, or -1 if the program could not be
// started or did not exit normally; events stays empty if no transcript was written.
struct CRun {
    int nStatus = -1;
    std::vector<std::vector<std::string>> events; // one per transcript line, split at tabs
    double dSeconds = 0;

    // Compares whole events, so the list must name each field of the line: {"dialog", "111"} does
    // not match a line that also says "open".
    bool Has(const std::vector<std::string>& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    bool HasKind(const std::string& kind) const
    {
        return std::any_of(events.begin(), events.end(), [&](const auto& e) { return !e.empty() && e[0] == kind; });
    }
    std::string Field(const std::string& id) const
    {
        for (const auto& e : events) {
            if (e.size() >= 3 && e[0] == "field" && e[1] == id)
                return e[2];
        }
        return "<none>";
    }
    std::string Dump() const
    {
        std::string text;
        for (const auto& e : events) {
            for (const auto& part : e)
                text += part + " | ";
            text += "\n";
        }
        return text;
    }
};

// The transcript's escaping of a text.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Binary mode keeps "\r\n" as it is in the file, which the report comparisons depend on. A file
// that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a new root directory. The program starts in Work below it, while the script, the
// transcript, the settings and the saved reports lie outside Work, so that they do not turn up
// among the input files.
class VostelScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/vostel-app-XXXXXX";
        ASSERT_NE(::mkdtemp(szTemplate), nullptr);
        m_root = szTemplate;
        // The capital letter matters: it lets the tests tell a directory shown in lower case from
        // one shown as it is on disk.
        m_work = m_root / "Work";
        fs::create_directories(m_work);
        fs::create_directories(m_root / "windir");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // program that reads it is started.
    void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Runs the program to its end and returns what it did. A test may call it repeatedly: script
    // and transcript are replaced each time, while Work and windir keep what earlier runs left
    // there.
    CRun Run(const std::vector<std::string>& args, const std::string& script,
             const std::vector<std::string>& extraEnv = {})
    {
        Write(m_root / "script.txt", script);
        const fs::path transcript = m_root / "transcript.txt";
        // Without this, a run that writes no transcript would be judged by the events of the run
        // before it.
        fs::remove(transcript);
        // The list is the child's whole environment; nothing is inherited from the test process.
        // Settings and registry thus come from the temporary root, not from the user's home.
        std::vector<std::string> env = {"CORVANE_SCRIPT=" + (m_root / "script.txt").string(),
                                        "CORVANE_TRANSCRIPT=" + transcript.string(),
                                        "CORVANE_WINDIR=" + (m_root / "windir").string(),
                                        "CORVANE_REGISTRY=" + (m_root / "windir/reg.dat").string(),
                                        "HOME=" + m_root.string(), "PATH=/usr/bin:/bin"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<std::string> argv = {std::string(CORVANE_BINARY_DIR) + "/bin/vostel"};
        argv.insert(argv.end(), args.begin(), args.end());

        CRun run;
        // The clock covers starting the program and waiting for it, but not writing the script or
        // parsing the transcript.
        const auto start = std::chrono::steady_clock::now();
        run.nStatus = Spawn(argv, env);
        run.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::istringstream lines(ReadFile(transcript));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string part; std::getline(parts, part, '\t');)
                fields.push_back(part);
            // getline yields no last part after a closing tab. For "field, tab, 1000, tab" the
            // loop finds two parts, and this adds the empty third one, without which Field would
            // pass over a control whose text is empty.
            if (!line.empty() && line.back() == '\t')
                fields.push_back("");
            run.events.push_back(fields);
        }
        return run;
    }

    // Starts argv[0] by its path, without a search through PATH, and blocks until it ends. A
    // failed start and a death by signal both give -1, so neither can pass for exit code 0.
    int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    {
        // posix_spawn wants null-terminated arrays of char*. The pointers borrow from the strings
        // in argv and env, which outlive the call, and the casts are there just for the signature.
        std::vector<char*> pArgs, pEnv;
        for (const auto& a : argv)
            pArgs.push_back(const_cast<char*>(a.c_str()));
        pArgs.push_back(nullptr);
        for (const auto& e : env)
            pEnv.push_back(const_cast<char*>(e.c_str()));
        pEnv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Changes the directory in the child alone; the test process stays where it is. Files
        // named without a directory in a script are therefore looked up in Work.
        posix_spawn_file_actions_addchdir_np(&actions, m_work.c_str());
        // An empty standard input makes a read from it end at once instead of waiting on the
        // terminal of whoever runs the tests.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        pid_t pid = 0;
        const int nError = posix_spawn(&pid, pArgs[0], &actions, nullptr, pArgs.data(), pEnv.data());
        posix_spawn_file_actions_destroy(&actions);
        if (nError != 0)
            return -1;
        int nStatus = 0;
        ::waitpid(pid, &nStatus, 0);
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }

    // Whether the utility's dialog is registered in this build.
    bool IsBuilt(const std::string& switchText, const std::string& dialogId)
    {
        const CRun run = Run({switchText}, "dialog " + dialogId + "\nclick 2\n");
        return run.Has({"dialog", dialogId, "open"});
    }

    fs::path m_root, m_work;
};

// The wc report for "a b\r\nc": 2 lines, as the unended last one counts, 3 words, and 6 bytes with
// the CR and LF. With one input file the total repeats its figures.
const std::string WC_REPORT = "       2        3        6    a.txt\r\n"
                              "       2        3        6    total\r\n";

TEST_F(VostelScriptTest, CancelAtStartEndsSilentlyAndQuickly)
{
    // With no arguments the program starts with the choice of utility, dialog 101; with -w it goes
    // straight to wc's dialog, 111. The named file need not exist, because the dialog is cancelled
    // before it is read.
    for (const auto& [args, dialog] : {std::pair{std::vector<std::string>{}, std::string("101")},
                                       std::pair{std::vector<std::string>{"-w", "/x/a.txt"}, std::string("111")}}) {
        // The fastest of three runs is judged, so that one run slowed by other work on the machine
        // does not fail the test. The other checks apply to all three.
        double dBest = 1e9;
        for (int nTry = 0; nTry < 3; ++nTry) {
            const CRun run = Run(args, "dialog " + dialog + "\nclick 2\n");
            EXPECT_EQ(run.nStatus, 0) << run.Dump();
            EXPECT_TRUE(run.Has({"dialog", dialog, "end", "CANCEL"})) << run.Dump();
            EXPECT_FALSE(run.HasKind("title")) << run.Dump();
            EXPECT_FALSE(run.HasKind("message")) << run.Dump();
            EXPECT_FALSE(run.HasKind("view")) << run.Dump();
            dBest = std::min(dBest, run.dSeconds);
        }
#if defined(__SANITIZE_ADDRESS__)
        const double dLimit = 2.0; // instrumented builds are many times slower
#else
        const double dLimit = 0.05;
#endif
        EXPECT_LT(dBest, dLimit) << "dialog " << dialog;
        RecordProperty("seconds_" + dialog, std::to_string(dBest));
    }
}

TEST_F(VostelScriptTest, WcFromTheCommandLineThenSaveAsWritesTheReport)
{
    Write(m_work / "a.txt", "a b\r\nc");
    Write(m_work / "b.c", "ignored\n");
    const fs::path saved = m_root / "saved.txt";
    // The argument is spelled in capitals although the file is a.txt. Its extension becomes the
    // pattern "*.txt", which leaves b.c out of the report; menu 32769 is Save As, answered by the
    // file line.
    const CRun run = Run({"-w", (m_work / "A.TXT").string()},
                         "dialog 111\nclick 1\nmenu 32769\nfile " + saved.string() + "\n");
    EXPECT_EQ(run.nStatus, 0) << run.Dump();
    EXPECT_EQ(run.Field("1000"), "*.txt");
    EXPECT_EQ(run.Field("1002"), "1");
    EXPECT_EQ(run.Field("1003"), "1");
    EXPECT_EQ(run.Field("1004"), "1");
    // The dialog shows the directory in lower case, while the title below keeps its real case.
    // canonical resolves symbolic links, so the expected path is the one a process sees as its
    // current directory.
    EXPECT_EQ(run.Field("1007"), Escape(Lower(fs::canonical(m_work).string())));
    EXPECT_TRUE(run.Has({"title", "UNIX Utilities - " + fs::canonical(m_work).string()})) << run.Dump();
    EXPECT_TRUE(run.Has({"view", Escape(WC_REPORT)})) << run.Dump();
    EXPECT_EQ(ReadFile(saved), WC_REPORT);
}

TEST_F(VostelScriptTest, FileNewAfterARunOffersEveryFileAndCancelKeepsTheWindow)
{
    Write(m_work / "a.txt", "a b\r\nc");
    // Menu 57600 brings up the wc dialog a second time, and the second click 2 cancels it.
    const CRun run = Run({"-w", (m_work / "a.txt").string()}, "dialog 111\nclick 1\nmenu 57600\ndialog 111\nclick 2\n");
    EXPECT_EQ(run.nStatus, 0) << run.Dump();
    int nOpen = 0;
    std::vector<std::string> files;
    for (const auto& e : run.events) {
        if (e.size() >= 3 && e[0] == "field" && e[1] == "1000")
            files.push_back(e[2]);
        nOpen += (e.size() >= 3 && e[0] == "dialog" && e[2] == "open");
    }
    EXPECT_EQ(nOpen, 2);
    // The first dialog takes its pattern from the argument's extension, the one after a run starts
    // from "*.*".
    EXPECT_EQ(files, (std::vector<std::string>{"*.txt", "*.*"}));
    // A single title event shows that cancelling the second dialog neither set the window's title
    // anew nor opened another window.
    EXPECT_EQ(std::count_if(run.events.begin(), run.events.end(), [](const auto& e) { return e[0] == "title"; }), 1)
        << run.Dump();
}

TEST_F(VostelScriptTest, EmptyFileFieldKeepsTheDialogOpen)
{
    // A set line without a value empties the field. OK then brings the message, and the last click
    // can be answered just because the dialog is still open; its CANCEL event proves that.
    const CRun run = Run({"-w"}, "dialog 111\nset 1000\nclick 1\nclick 2\n");
    EXPECT_TRUE(run.Has({"message", "UNIX Utilities", "No input file specified", "OK"})) << run.Dump();
    EXPECT_TRUE(run.Has({"dialog", "111", "end", "CANCEL"})) << run.Dump();
}

TEST_F(VostelScriptTest, ViewHandsTheSelectionToTheViewer)
{
    Write(m_work / "a.txt", "a b\r\nc");
    // LoadPath is the directory put before more.exe in the commands expected below.
    Write(m_root / "windir/winfile.ini", "[Corvane]\nLoadPath=/opt/corvane\n");
    // Menu 32771, View, is chosen three times: with nothing selected, with a name, and with a
    // selection that runs into the next line. The script spells line breaks with the same escapes
    // as the transcript.
    const CRun run = Run({"-w", (m_work / "a.txt").string()},
                         "dialog 111\nclick 1\nmenu 32771\nselecttext a.txt\nmenu 32771\n"
                         "selecttext a.txt\\r\\n       2\nmenu 32771\n",
                         {"CORVANE_EXEC=record"});
    EXPECT_TRUE(run.Has({"message", "UNIX Utilities", "Error: no filename selected!", "OK"})) << run.Dump();
    EXPECT_TRUE(run.Has({"exec", "/opt/corvane/more.exe a.txt", "33"})) << run.Dump();
    // The selection goes to the viewer whole: it is not cut at the line break.
    EXPECT_TRUE(run.Has({"exec", "/opt/corvane/more.exe a.txt\\r\\n       2", "33"})) << run.Dump();
}

TEST_F(VostelScriptTest, ViewerThatCannotStartIsReported)
{
    Write(m_work / "a.txt", "a b\r\nc");
    // The directory does not exist, and CORVANE_EXEC is not set here, so the start is really
    // attempted and fails.
    Write(m_root / "windir/winfile.ini", "[Corvane]\nLoadPath=" + (m_root / "missing").string() + "\n");
    const CRun run = Run({"-w", (m_work / "a.txt").string()}, "dialog 111\nclick 1\nselecttext a.txt\nmenu 32771\n");
    EXPECT_TRUE(run.Has({"message", "UNIX Utilities", "Error: can't run file viewer!", "OK"})) << run.Dump();
}

TEST_F(VostelScriptTest, SaveAsAfterAnOverflowSavesTheNotice)
{
    // Enough files to pass 32 KB: a report line has 30 characters of counts and spacing, a
    // nine-character name and CR LF, 41 bytes in all, and 850 of them make 34,850 bytes against a
    // limit of 32,768. Numbering from 1000 keeps the names equally long.
    for (int i = 0; i < 850; ++i)
        Write(m_work / ("f" + std::to_string(1000 + i) + ".txt"), "");
    const fs::path saved = m_root / "saved.txt";
    const CRun run = Run({"-w", (m_work / "f1000.txt").string()},
                         "dialog 111\nclick 1\nmenu 32769\nfile " + saved.string() + "\n");
    const std::string text = ReadFile(saved);
    // rfind with position 0 can match at the start alone, so this tests for a prefix. The file
    // name that follows in the notice is left unchecked, as is the directory.
    EXPECT_EQ(text.rfind("****\r\n**** too much output (>32kb)\r\n**** results written to file: ", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("\r\n**** use more to display this file\r\n****\r\n")) << text;
    // The full report goes to a file in Work whose name begins with "ov". The inputs begin with
    // "f", so the count finds just that file.
    std::size_t nOverflow = 0;
    for (const auto& entry : fs::directory_iterator(m_work))
        nOverflow += entry.path().filename().string().rfind("ov", 0) == 0;
    EXPECT_EQ(nOverflow, 1u);
}

TEST_F(VostelScriptTest, SaveAsToAnUncreatableFileSaysSo)
{
    // No file matches *.none, which gives a message but still a report with a zero total. There is
    // thus something to save, and Save As fails only because the target's directory is missing.
    const CRun run = Run({"-w"}, "dialog 111\nset 1000 *.none\nclick 1\nmenu 32769\nfile " +
                                     (m_root / "no/such/dir/out.txt").string() + "\n");
    EXPECT_TRUE(run.Has({"message", "UNIX Utilities", "Cant find input file", "OK"})) << run.Dump();
    EXPECT_TRUE(run.Has({"view", Escape("       0        0        0    total\r\n")})) << run.Dump();
    EXPECT_TRUE(run.Has({"message", "UNIX Utilities", "cant create output file", "OK"})) << run.Dump();
}

TEST_F(VostelScriptTest, SaveAsOntoAFullDeviceSaysSo)
{
    // /dev/full can be opened, but writes to it fail for lack of space. The test thus reaches an
    // error that comes after the file was opened, and expects the same message as for a file that
    // cannot be created.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    Write(m_work / "a.txt", "a b\r\nc");
    const CRun run = Run({"-w", (m_work / "a.txt").string()}, "dialog 111\nclick 1\nmenu 32769\nfile /dev/full\n");
    EXPECT_TRUE(run.Has({"message", "UNIX Utilities", "cant create output file", "OK"})) << run.Dump();
}

TEST_F(VostelScriptTest, UnknownOrUpperCaseSwitchAsksForTheUtility)
{
    if (!IsBuilt("-s", "110"))
        GTEST_SKIP() << "strings' dialog is not registered in this build";
    // Switches are case-sensitive: -W is as unknown as -x, and both lead to the choice of utility,
    // where radio 103 stands for strings.
    for (const char* pszSwitch : {"-x", "-W"}) {
        const CRun run = Run({pszSwitch, "c:\\a\\B.TXT"}, "dialog 101\nradio 103\nclick 1\ndialog 110\nclick 2\n");
        EXPECT_EQ(run.nStatus, 0) << run.Dump();
        EXPECT_EQ(run.Field("1008"), "1") << pszSwitch;
        // The file argument survives the detour through dialog 101. Its directory is dropped at
        // the backslash and the name put in lower case: c:\a\B.TXT gives b.txt.
        EXPECT_EQ(run.Field("121"), "b.txt") << run.Dump();
        EXPECT_FALSE(run.HasKind("title")) << run.Dump();
    }
}

// The last value a transcript gives control id.
std::string LastField(const CRun& run, const std::string& id)
{
    std::string value = "<none>";
    for (const auto& e : run.events) {
        if (e.size() >= 3 && e[0] == "field" && e[1] == id)
            value = e[2];
    }
    return value;
}

TEST_F(VostelScriptTest, DoubleClickMovesTheWcDialogIntoADirectory)
{
    fs::create_directory(m_work / "Sub");
    fs::create_directory(m_work / "Sub" / "Deeper");
    Write(m_work / "a.txt", "x\n");
    // The show line has the fields reported again after the move; without it the last values would
    // be those from the opening.
    const CRun run = Run({"-w"}, "dialog 111\ndblclick 107 [Sub]\nshow\nclick 2\n");
    // After the move the directory keeps its case, unlike the start value, which is in lower case.
    EXPECT_EQ(LastField(run, "1007"), Escape(fs::canonical(m_work).string() + "/Sub")) << run.Dump();
    EXPECT_EQ(LastField(run, "107"), Escape("[..]\n[Deeper]")) << run.Dump();
    EXPECT_EQ(LastField(run, "1000"), "*.*");
}

// There are no drives, so an entry like a drive's is a directory whose name starts with '-'.
TEST_F(VostelScriptTest, DoubleClickEntersADirectoryNamedLikeADrive)
{
    // A Windows directory list shows drive C as [-c-], so the second name looks exactly like one,
    // while the first shares just the leading dash.
    for (const char* pszName : {"-notes", "-c-"}) {
        fs::create_directory(m_work / pszName);
        const CRun run = Run({"-w"}, std::string("dialog 111\ndblclick 107 [") + pszName + "]\nshow\nclick 2\n");
        EXPECT_EQ(LastField(run, "1007"), Escape(fs::canonical(m_work).string() + "/" + pszName)) << run.Dump();
    }
}

TEST_F(VostelScriptTest, DoubleClickInStringsAddsFilesAndEmptiesThemOnAMove)
{
    if (!IsBuilt("-s", "110"))
        GTEST_SKIP() << "strings' dialog is not registered in this build";
    fs::create_directory(m_work / "Sub");
    Write(m_work / "a.txt", "x\n");
    Write(m_work / "b.bin", "y\n");
    const CRun run = Run({"-s"}, "dialog 110\ndblclick 1006 a.txt\ndblclick 1006 b.bin\nshow\n"
                                 "dblclick 1006 [Sub]\nshow\nclick 2\n");
    std::vector<std::string> files, dirs;
    for (const auto& e : run.events) {
        if (e.size() >= 3 && e[0] == "field" && e[1] == "121")
            files.push_back(e[2]);
        if (e.size() >= 3 && e[0] == "field" && e[1] == "123")
            dirs.push_back(e[2]);
    }
    // Three reports of the field are expected: one at the opening and one for each show. The check
    // also guards the indexes into files below.
    ASSERT_EQ(files.size(), 3u) << run.Dump();
    EXPECT_EQ(files[1], "a.txt b.bin");
    // Changing the directory empties the list of names, as they were relative to the directory
    // just left.
    EXPECT_EQ(files[2], "");
    EXPECT_EQ(dirs[2], Escape(Lower(fs::canonical(m_work).string() + "/Sub")));
}

TEST_F(VostelScriptTest, SwitchToShowsTheSelectionAgain)
{
    Write(m_work / "a.txt", "a b\r\nc");
    // Menu 32770 returns to the choice of utility from the output window; radio 104 stands for wc
    // and leads back to dialog 111.
    const CRun run = Run({"-w", (m_work / "a.txt").string()},
                         "dialog 111\nclick 1\nmenu 32770\ndialog 101\nradio 104\nclick 1\ndialog 111\nclick 2\n");
    EXPECT_EQ(run.nStatus, 0) << run.Dump();
    EXPECT_EQ(run.Field("1008"), "1"); // csplit(1) checked first
    EXPECT_TRUE(run.Has({"dialog", "101", "end", "OK"})) << run.Dump();
    EXPECT_TRUE(run.Has({"dialog", "111", "end", "CANCEL"})) << run.Dump();
}

TEST_F(VostelScriptTest, HelpOpensContentsAndTheUtilitysContext)
{
    Write(m_work / "a.txt", "x\n");
    // Help is asked for twice: by button 126 in the dialog, which opens wc's own topic, and by
    // menu 32768 in the window, which opens the contents. The dialog stays open after its help, so
    // click 1 can still run wc.
    const CRun run = Run({"-w", (m_work / "a.txt").string()}, "dialog 111\nclick 126\nclick 1\nmenu 32768\n");
    const std::string help = std::string(CORVANE_BINARY_DIR) + "/bin/vostel.html";
    EXPECT_TRUE(run.Has({"help", help, "1008"})) << run.Dump();
    EXPECT_TRUE(run.Has({"help", help, "contents"})) << run.Dump();

    // Button 3 of the choice dialog opens the contents and leaves that dialog open for the Cancel
    // after it.
    const CRun select = Run({}, "dialog 101\nclick 3\nclick 2\n");
    EXPECT_TRUE(select.Has({"help", help, "contents"})) << select.Dump();
    EXPECT_TRUE(select.Has({"dialog", "101", "end", "CANCEL"})) << select.Dump();
}

TEST_F(VostelScriptTest, CopyAndAboutFromTheWindow)
{
    Write(m_work / "a.txt", "a b\r\nc");
    // The text must be selected before menu 57634 copies it. Menu 57664 then opens the About box,
    // dialog 100, which needs its own OK.
    const CRun run = Run({"-w", (m_work / "a.txt").string()},
                         "dialog 111\nclick 1\nselecttext a.txt\nmenu 57634\nmenu 57664\ndialog 100\nclick 1\n");
    EXPECT_EQ(run.nStatus, 0) << run.Dump();
    EXPECT_TRUE(run.Has({"clipboard", "a.txt"})) << run.Dump();
    EXPECT_TRUE(run.Has({"dialog", "100", "end", "OK"})) << run.Dump();
}

TEST_F(VostelScriptTest, SplitEndsWithoutAWindow)
{
    if (!IsBuilt("-p", "104"))
        GTEST_SKIP() << "split's dialog is not registered in this build";
    Write(m_work / "big.dat", "1\n2\n3\n");
    // There is no menu line after OK: split has no report to show, so the program ends by itself.
    const CRun run = Run({"-p", (m_work / "big.dat").string()}, "dialog 104\nclick 1\n");
    EXPECT_EQ(run.nStatus, 0) << run.Dump();
    EXPECT_EQ(run.Field("1000"), "big.dat");
    EXPECT_FALSE(run.HasKind("title")) << run.Dump();
    EXPECT_FALSE(run.HasKind("view")) << run.Dump();
}

TEST_F(VostelScriptTest, CsplitEndsWithoutAWindow)
{
    if (!IsBuilt("-c", "113"))
        GTEST_SKIP() << "csplit's dialog is not registered in this build";
    // big.dat is not created here. The name field is filled from the argument alone, and Cancel
    // comes before the file would be read.
    const CRun run = Run({"-c", (m_work / "big.dat").string()}, "dialog 113\nclick 2\n");
    EXPECT_EQ(run.nStatus, 0) << run.Dump();
    EXPECT_EQ(run.Field("1000"), "big.dat");
    EXPECT_EQ(run.Field("114"), "xx");
    EXPECT_EQ(run.Field("115"), "2");
    EXPECT_FALSE(run.HasKind("title")) << run.Dump();
}

TEST_F(VostelScriptTest, SplitAfterAWcRunLeavesTheWindowAsItWas)
{
    if (!IsBuilt("-p", "104"))
        GTEST_SKIP() << "split's dialog is not registered in this build";
    Write(m_work / "a.txt", "a b\r\nc");
    // Radio 106 stands for split. Its name field is set by the script, and the dialog's OK brings
    // the run back to the window that wc opened.
    const CRun run = Run({"-w", (m_work / "a.txt").string()},
                         "dialog 111\nclick 1\nmenu 32770\ndialog 101\nradio 106\nclick 1\n"
                         "dialog 104\nset 1000 a.txt\nclick 1\n");
    EXPECT_EQ(run.nStatus, 0) << run.Dump();
    EXPECT_TRUE(run.Has({"dialog", "104", "end", "OK"})) << run.Dump();
    // The piece takes the input's name with the extension replaced: a.txt gives a.xaa.
    EXPECT_TRUE(fs::exists(m_work / "a.xaa")) << run.Dump();
    const auto count = [&](const char* kind) {
        return std::count_if(run.events.begin(), run.events.end(), [&](const auto& e) { return e[0] == kind; });
    };
    // One view and one title event, both from the wc run, show that split left the window's text
    // and title alone.
    EXPECT_EQ(count("view"), 1) << run.Dump();
    EXPECT_EQ(count("title"), 1) << run.Dump();
}

} // namespace
