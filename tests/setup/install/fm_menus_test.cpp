// The "&Corvane" menu in the desktop's file managers: each menu file parsed back in its own format
// and its commands run through the built runner (program start recorded) with none, one and several
// selected, names with blanks and quotes; install then uninstall leaves the user's folders byte for
// byte as they were; a file manager that is not installed gets nothing.
#include "setup/install/desktop_install.h"
#include "setup/install/install.h"

#include "platform/program_start.h"
#include "tests/setup/install/setup_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using setup_test::ReadBytes;
using setup_test::WriteBytes;

namespace {

// The menus are installed for the built programs, so that their commands can really be run.
const std::string BIN = std::string(CORVANE_BINARY_DIR) + "/bin";
// An action of the user's own in Thunar's file. The tests compare these bytes after an uninstall,
// so even a change of blanks would show.
const std::string USER_UCA = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine</name>\n"
                             "\t<unique-id>1-1</unique-id>\n\t<command>echo %f</command>\n\t<patterns>*</patterns>\n"
                             "</action>\n</actions>\n";

// Every path below root with its mode and bytes ("<dir>" for folders).
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    // A root that does not exist gives an empty map instead of an exception from the iterator.
    if (!fs::exists(root))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        struct stat st;
        // lstat describes a link itself and not its target. The mode holds the file type as well
        // as the permissions.
        lstat(entry.path().c_str(), &st);
        std::string key = fs::relative(entry.path(), root).string();
        // A plain file with mode 0644 is stored as "33188:" and its bytes. A change of permissions
        // alone therefore makes two snapshots differ.
        files[key] = std::to_string(st.st_mode) + ":" + (entry.is_directory() ? "<dir>" : ReadBytes(entry.path()));
    }
    return files;
}

// Splits a desktop entry's Exec value: the string escapes first, then the quoting of arguments.
std::vector<std::string> SplitExec(const std::string& value)
{
    // The escapes of the desktop file lie outside the quoting, so they are undone in a pass of
    // their own. The text "q\\"uo" first becomes "q\"uo", and the second pass then reads the
    // argument q"uo. In one pass the first backslash would take the second, and the quote would
    // end the argument too early.
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') {
            text += '\\';
            ++i;
        } else {
            text += value[i];
        }
    }
    std::vector<std::string> args;
    std::string arg;
    // bHave tells an empty quoted argument, which counts, from a mere run of blanks, which does
    // not.
    bool bQuoted = false, bHave = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Inside quotes a backslash makes the next character literal, so a quote after it does not
        // end the argument. Outside quotes it is an ordinary character.
        if (bQuoted && c == '\\' && i + 1 < text.size()) {
            arg += text[++i];
        } else if (c == '"') {
            bQuoted = !bQuoted;
            bHave = true;
        } else if (c == ' ' && !bQuoted) {
            if (bHave)
                args.push_back(arg);
            arg.clear();
            bHave = false;
        } else {
            arg += c;
            bHave = true;
        }
    }
    // The last argument has no blank after it to end it.
    if (bHave)
        args.push_back(arg);
    return args;
}

// Splits a command line with single quotes as the shell reads them (Thunar's commands).
std::vector<std::string> SplitShellWords(const std::string& text)
{
    std::vector<std::string> args;
    std::string arg;
    // As in SplitExec, bHave lets '' count as an empty argument while repeated blanks add none.
    bool bQuoted = false, bHave = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Between single quotes a backslash is plain text, so the escape branch below applies
        // outside them only. The words 'uo'\''te' are read as uo, then an escaped quote, then te,
        // which gives uo'te.
        if (c == '\'') {
            bQuoted = !bQuoted;
            bHave = true;
        } else if (!bQuoted && c == '\\' && i + 1 < text.size()) {
            arg += text[++i];
            bHave = true;
        } else if (!bQuoted && c == ' ') {
            if (bHave)
                args.push_back(arg);
            arg.clear();
            bHave = false;
        } else {
            arg += c;
            bHave = true;
        }
    }
    if (bHave)
        args.push_back(arg);
    return args;
}

std::string XmlText(std::string text)
{
    // The ampersand comes last. If it came first, "&amp;lt;" would turn into "&lt;" and then
    // wrongly into "<"; in this order it ends as "&lt;".
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t pos; (pos = text.find(entity)) != std::string::npos;)
            text.replace(pos, std::string(entity).size(), plain);
    }
    return text;
}

// The value of key in the group of an INI-style file.
std::string GroupValue(const std::string& text, const std::string& group, const std::string& key)
{
    std::size_t start = text.find("[" + group + "]\n");
    if (start == std::string::npos)
        return {};
    // The search stops at the next group heading, so the same key in a later group is not taken.
    // Desktop files repeat Name and Exec in each action.
    std::size_t end = text.find("\n[", start + 1);
    std::istringstream in(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    for (std::string line; std::getline(in, line);) {
        // The key must start the line and be followed directly by '=', so a translated entry such
        // as "Name[de]=" is not taken for "Name".
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    // A missing group and a missing key both give an empty string, just like a key with an empty
    // value.
    return {};
}

// Gives each test data, config and work folders below the fixture's directory. CommandOf turns an
// installed menu entry into the arguments the file manager would pass, and RunRecorded starts them
// and returns the transcript.
class FileManagerMenus : public setup_test::CSetupTest {
protected:
    void SetUp() override
    {
        CSetupTest::SetUp();
        m_strData = m_strDir + "/data";
        m_strConfig = m_strDir + "/config";
        // The blank in the name is on purpose: the folder and the paths in it must survive each
        // menu's quoting.
        m_strWork = m_strDir + "/work dir";
        fs::create_directories(m_strWork);
        fs::create_directories(m_strDir + "/emptypath");
        m_strPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
        setenv("PATH", (m_strDir + "/emptypath").c_str(), 1); // no file manager program found
        // Programs that the runner would start are written to the transcript as exec lines
        // instead. Child processes inherit the setting.
        setenv("CORVANE_EXEC", "record", 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_strPath.c_str(), 1);
        unsetenv("CORVANE_EXEC");
        CSetupTest::TearDown();
    }

    // With no file manager program in PATH, these folders are what makes each one count as
    // installed. Three of them also hold something of the user's, which an install and uninstall
    // must leave as it was.
    void MakeEveryFileManagerKnown()
    {
        fs::create_directories(m_strData + "/dolphin");
        fs::create_directories(m_strData + "/nautilus/scripts");
        WriteBytes(m_strData + "/nautilus/scripts/mine", "#!/bin/sh\n");
        // The snapshots hold the mode too, so a lost execute permission would be noticed.
        chmod((m_strData + "/nautilus/scripts/mine").c_str(), 0700);
        fs::create_directories(m_strConfig + "/Thunar");
        WriteBytes(m_strConfig + "/Thunar/uca.xml", USER_UCA);
        fs::create_directories(m_strData + "/nemo/actions");
        WriteBytes(m_strData + "/nemo/actions/mine.nemo_action", "[Nemo Action]\nName=Mine\nExec=true\n");
    }

    bool Install()
    {
        CSetupChoices choices;
        choices.m_strDirectory = BIN;
        // Emptied so that a following check sees the messages of this install and none from an
        // earlier one.
        m_messages.clear();
        return InstallSuite(choices);
    }

    // Runs argv in the work folder unattended; the transcript.
    std::string RunRecorded(std::vector<std::string> argv)
    {
        std::string transcript = m_strDir + "/transcript";
        // A transcript from an earlier run must not be taken for the result of a command that
        // wrote none.
        fs::remove(transcript);
        // The folder and the environment are changed in the child, so the test process keeps its
        // own.
        pid_t pid = fork();
        if (pid == 0) {
            // The child leaves by _exit, so it neither runs the test program's exit handlers nor
            // writes out its buffered output a second time.
            if (chdir(m_strWork.c_str()) != 0)
                _exit(120);
            setenv("CORVANE_SCRIPT", "/dev/null", 1);
            setenv("CORVANE_TRANSCRIPT", transcript.c_str(), 1);
            // SetUp pointed PATH at an empty folder, and the child would inherit that.
            setenv("PATH", "/usr/bin:/bin", 1);
            std::vector<char*> args;
            // The pointers lead into the strings of argv, which must not change until execv has
            // taken them. The list has to end in a null pointer.
            for (std::string& arg : argv)
                args.push_back(arg.data());
            args.push_back(nullptr);
            // execv does not search PATH, so a menu command has to begin with the full path of its
            // program. It returns only if the start failed.
            execv(args[0], args.data());
            _exit(121);
        }
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        // The codes 120 for the folder and 121 for the start are not zero, so both failures are
        // reported here.
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << argv[0];
        // The transcript writes a backslash as two.
        std::string text = ReadBytes(transcript), plain;
        // Of two backslashes in a row one is kept and the other skipped, so four become two. A
        // single one stays.
        for (std::size_t i = 0; i < text.size(); ++i) {
            plain += text[i];
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\')
                ++i;
        }
        return plain;
    }

    // The command line for command nNumber with paths as the file manager gives them.
    std::vector<std::string> CommandOf(FileManagerKind nKind, int nNumber, const std::vector<std::string>& paths)
    {
        std::vector<std::string> argv;
        // A placeholder counts when it is a whole word. %F becomes one argument for each selected
        // path, so with nothing selected it vanishes and leaves no empty argument. %P becomes the
        // folder.
        auto expand = [&](std::vector<std::string> words) {
            for (const std::string& word : words) {
                if (word == "%F")
                    argv.insert(argv.end(), paths.begin(), paths.end());
                else if (word == "%P")
                    argv.push_back(m_strWork);
                else
                    argv.push_back(word);
            }
        };
        // A Nautilus script has no command line to parse: its place in the folders is the menu
        // entry, and the selected paths follow it as arguments. Number 3 is the Diff entry; any
        // other number is taken as the Uuencode entry.
        if (nKind == FILEMANAGER_NAUTILUS) {
            std::string script = nNumber == 3 ? "Corvane/Diff..." : "Corvane/eXchange/Uuencode...";
            argv.push_back(m_strData + "/nautilus/scripts/" + script);
            argv.insert(argv.end(), paths.begin(), paths.end());
        } else if (nKind == FILEMANAGER_DOLPHIN) {
            // Dolphin's entries are spread over two files, one for each submenu. Number 3 is
            // looked for in corvane.desktop, other numbers in corvane-exchange.desktop.
            std::string file = m_strData + "/kio/servicemenus/corvane" + (nNumber == 3 ? "" : "-exchange") + ".desktop";
            std::string text = ReadBytes(file);
            EXPECT_NE(text.find(nNumber == 3 ? "X-KDE-Submenu=Corvane\n" : "X-KDE-Submenu=Corvane eXchange\n"),
                      std::string::npos) << text;
            expand(SplitExec(GroupValue(text, "Desktop Action corvane" + std::to_string(nNumber), "Exec")));
        } else if (nKind == FILEMANAGER_NEMO) {
            char name[40];
            // The number has at least two digits in the file name: 3 gives corvane-03.nemo_action.
            std::snprintf(name, sizeof name, "/nemo/actions/corvane-%02d.nemo_action", nNumber);
            std::string text = ReadBytes(m_strData + name);
            // The entry must also be offered when nothing is selected, since the runs include that
            // case.
            EXPECT_EQ(GroupValue(text, "Nemo Action", "Selection"), "any");
            expand(SplitExec(GroupValue(text, "Nemo Action", "Exec")));
        } else {
            std::string text = ReadBytes(m_strConfig + "/Thunar/uca.xml");
            // The id picks the action, and the first command element after it is taken. This
            // relies on the id standing before the command within an action.
            std::size_t id = text.find("<unique-id>corvane-" + std::to_string(nNumber) + "</unique-id>");
            // A path that cannot be started makes RunRecorded report the missing action as a
            // failed run.
            if (id == std::string::npos)
                return {"/nonexistent"};
            // 9 is the length of "<command>", so begin is the first character of the command
            // itself.
            std::size_t begin = text.find("<command>", id) + 9;
            std::size_t end = text.find("</command>", begin);
            // The XML entities are undone before the words are split; otherwise "&quot;" would
            // stay in a file name.
            expand(SplitShellWords(XmlText(text.substr(begin, end - begin))));
        }
        return argv;
    }

    std::string m_strData, m_strConfig, m_strWork, m_strPath;
};

TEST_F(FileManagerMenus, InstallThenUninstallLeavesTheUsersFoldersAsTheyWere)
{
    MakeEveryFileManagerKnown();
    // Taken before the install, with the user's files already in place.
    auto dataBefore = Snapshot(m_strData), configBefore = Snapshot(m_strConfig);
    ASSERT_TRUE(Install());
    EXPECT_EQ(m_messages, std::vector<std::string>{MSG_SETUP_COMPLETE});
    EXPECT_TRUE(fs::exists(m_strData + "/kio/servicemenus/corvane.desktop"));
    EXPECT_EQ(fs::status(m_strData + "/kio/servicemenus/corvane.desktop").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec) << "Dolphin runs only executable service menus of the user's own";
    // The menu title has an '&' that marks its shortcut letter. The folder may be named with or
    // without it.
    EXPECT_TRUE(fs::exists(m_strData + "/nautilus/scripts/Corvane/Ma&n/Search files") ||
                fs::exists(m_strData + "/nautilus/scripts/Corvane/Man/Search files"));
    EXPECT_TRUE(fs::exists(m_strData + "/nemo/actions/corvane-51.nemo_action"));
    std::string uca = ReadBytes(m_strConfig + "/Thunar/uca.xml");
    EXPECT_NE(uca.find("<name>Mine</name>"), std::string::npos) << "the user's action stays";
    EXPECT_NE(uca.find("<unique-id>corvane-38</unique-id>"), std::string::npos);
    // Anything the second install added twice would be left after the single uninstall and show up
    // in the snapshots below.
    ASSERT_TRUE(Install()) << "a second install replaces its own files";

    m_messages.clear();
    ASSERT_TRUE(UninstallSuite(BIN));
    EXPECT_EQ(m_messages, std::vector<std::string>{MSG_UNINSTALL_COMPLETE});
    // The snapshots list folders too, so an empty folder left behind fails as well as a changed
    // file.
    EXPECT_EQ(Snapshot(m_strData), dataBefore);
    EXPECT_EQ(Snapshot(m_strConfig), configBefore);
    EXPECT_FALSE(fs::exists(DesktopRecordPath()));
}

// Thunar rewrites uca.xml when the user edits actions: ours are then found by their ids.
TEST_F(FileManagerMenus, UninstallFindsThunarActionsAfterThunarRewroteTheFile)
{
    MakeEveryFileManagerKnown();
    ASSERT_TRUE(Install());
    std::string uca = ReadBytes(m_strConfig + "/Thunar/uca.xml");
    // Taking out the two marker comments stands for Thunar's rewriting. If a marker were not in
    // the file, erase would throw and the test would fail, so the markers' exact text is checked
    // as well.
    for (const char* marker : {"<!-- Corvane menu: begin -->\n", "<!-- Corvane menu: end -->\n"})
        uca.erase(uca.find(marker), std::string(marker).size());
    WriteBytes(m_strConfig + "/Thunar/uca.xml", uca);
    ASSERT_TRUE(UninstallSuite(BIN));
    EXPECT_EQ(ReadBytes(m_strConfig + "/Thunar/uca.xml"), USER_UCA);
}

TEST_F(FileManagerMenus, AFileManagerNotInstalledIsPassedOver)
{
    // The folder exists without a scripts folder in it, so the install has to make that one
    // itself.
    fs::create_directories(m_strData + "/nautilus");
    ASSERT_TRUE(Install());
    EXPECT_TRUE(fs::exists(m_strData + "/nautilus/scripts/Corvane/Diff..."));
    EXPECT_FALSE(fs::exists(m_strData + "/kio"));
    EXPECT_FALSE(fs::exists(m_strData + "/nemo"));
    EXPECT_FALSE(fs::exists(m_strConfig + "/Thunar"));
    ASSERT_TRUE(UninstallSuite(BIN));
    // One entry may be left: the nautilus folder, without the scripts folder the install made. Its
    // expected mode is read from the folder as it is now, so this checks which entries remain and
    // not their permissions.
    EXPECT_EQ(Snapshot(m_strData), (std::map<std::string, std::string>{{"nautilus", Snapshot(m_strDir)["data/nautilus"]}}));
}

TEST_F(FileManagerMenus, EachMenuRunsTheCommandThroughTheRunner)
{
    MakeEveryFileManagerKnown();
    ASSERT_TRUE(Install());
    // One name has a blank, the other both kinds of quotes. Between them they test the double
    // quotes of desktop entries and the single quotes of Thunar's commands.
    std::string spaced = m_strWork + "/a b.txt", quoted = m_strWork + "/q\"uo'te.txt";
    WriteBytes(spaced, "x");
    WriteBytes(quoted, "x");
    // A selection and what must come of it. An empty argument means that the program is started
    // with its switch alone.
    struct CCase {
        std::vector<std::string> m_paths;
        std::string m_strArgument; // what the started program gets after its switch; "<several>" for the message
    };
    const CCase cases[] = {
        {{}, ""},
        {{spaced}, spaced},
        {{quoted}, quoted},
        {{spaced, quoted}, "<several>"},
    };
    // One command from each submenu, so both of Dolphin's files are read. The text goes up to the
    // blank after the switch, and what follows it in the transcript is the selected file.
    const std::pair<int, const char*> commands[] = {{3, "/diff.exe -u "}, {23, "/calbrin.exe -e "}};
    // Four file managers, two commands and four selections make 32 runs.
    for (FileManagerKind nKind : {FILEMANAGER_DOLPHIN, FILEMANAGER_NAUTILUS, FILEMANAGER_THUNAR, FILEMANAGER_NEMO}) {
        for (const auto& [nNumber, pszProgram] : commands) {
            for (const CCase& c : cases) {
                std::string transcript = RunRecorded(CommandOf(nKind, nNumber, c.m_paths));
                SCOPED_TRACE("file manager " + std::to_string(nKind) + ", command " + std::to_string(nNumber) +
                             ", " + std::to_string(c.m_paths.size()) + " selected\n" + transcript);
                if (c.m_strArgument == "<several>") {
                    // Finding the text at position 0 means that the message is the first thing
                    // recorded. The next check makes sure that no program was started besides.
                    EXPECT_EQ(transcript.rfind("message\tCorvane File Selection\tMultiple file selections", 0), 0u);
                    EXPECT_EQ(transcript.find("exec\t"), std::string::npos);
                    continue;
                }
                std::string prefix = "exec\t" + BIN + pszProgram;
                ASSERT_EQ(transcript.rfind(prefix, 0), 0u);
                // An exec line holds the command line up to the next tab. Cutting off the prefix
                // leaves the file argument, still quoted, or nothing when no file was selected.
                std::string rest = transcript.substr(prefix.size(), transcript.find('\t', prefix.size()) - prefix.size());
                std::vector<std::string> expected;
                if (!c.m_strArgument.empty())
                    expected.push_back(c.m_strArgument);
                // Comparing lists shows that a name with a blank arrived as one argument and not
                // as two, and that no empty argument was passed when nothing was selected.
                EXPECT_EQ(platform::SplitCommandArguments(rest), expected) << "one argument, as it was";
            }
        }
    }
}

} // namespace
