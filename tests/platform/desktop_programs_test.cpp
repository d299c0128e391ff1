// The desktop's editor and terminal behind notepad.exe and command.com: Exec lines expanded as the
// desktop entry rules say, the default text/plain application found in the files the desktop
// reads (user before system, desktop-specific first, uninstalled ones passed over), never one of
// our own programs, then the environment's editor in a terminal; and program start using them.
#include "platform/desktop_programs.h"
#include "platform/program_start.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using Args = std::vector<std::string>;

// Checks how a desktop entry becomes a command, from splitting one Exec line up to starting the
// program. The fixture points HOME, the XDG folders and PATH into a temporary directory, so only
// the entries and programs a test makes there can be found. Tests add programs and list files step
// by step and ask again after each step, so a later answer depends on what was made before it.
// Programs that really start leave their arguments in a file, which ArgsOf waits for.
TEST(ExpandExecLine, FieldCodesAndQuoting)
{
    struct CExecCase {
        const char* pszExec;
        Args files;
        Args expected;
    };
    // List codes (%U, %F) become one argument per file and single codes (%u, %f) one file; without
    // files the argument disappears instead of turning into an empty string. A code inside a word
    // is replaced in place, so --file=%f gives --file=/x. Quotes group words and a backslash
    // inside them keeps the next character: "echo \$HOME \"q\"" is the single argument echo $HOME
    // "q". %c is the name passed in, %% is a percent sign, and the codes for which there is no
    // value are dropped.
    const CExecCase cases[] = {
        {"gedit %U", {"/a b.txt", "/c"}, {"gedit", "/a b.txt", "/c"}},
        {"gedit %U", {}, {"gedit"}},
        {"kate -b %u", {"/x"}, {"kate", "-b", "/x"}},
        {"kate -b %u", {}, {"kate", "-b"}},
        {"mousepad %F", {"/x", "/y"}, {"mousepad", "/x", "/y"}},
        {"ed --file=%f", {"/x"}, {"ed", "--file=/x"}},
        {"\"/opt/my editor/bin/ed\" %f", {"/x"}, {"/opt/my editor/bin/ed", "/x"}},
        {"sh -c \"echo \\$HOME \\\"q\\\"\" %f", {"/x"}, {"sh", "-c", "echo $HOME \"q\"", "/x"}},
        {"tool %i %k --name=%c 100%%", {}, {"tool", "--name=Tool", "100%"}},
        {"tool %d %D %n %N %v %m %f", {"/x"}, {"tool", "/x"}},
        {"  spaced   out  ", {}, {"spaced", "out"}},
    };
    for (const CExecCase& c : cases)
        EXPECT_EQ(platform::ExpandExecLine(c.pszExec, c.files, "Tool"), c.expected) << c.pszExec;
}

// A fake desktop: XDG folders, a PATH of our own with recording programs, no editor variables.
class DesktopTest : public ::testing::Test {
protected:
    // Makes an executable script that records its arguments, each in brackets, in a file next to
    // itself: called with a and "b c" it writes [a][b c] to bin/<name>.args. The brackets show
    // where one argument ends. Without arguments the redirection still creates the file, empty,
    // which tells a start from no start.
    void MakeProgram(const std::string& name)
    {
        m_dir.WriteFile("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$0.args\"\n");
        // Without the execute bits the program would not count as installed.
        chmod(m_dir.Join("bin/" + name).c_str(), 0755);
    }
    // Writes an entry into the applications folder below where, "local" for the user's data or
    // "share" for the system's. The body is added to the open [Desktop Entry] group, so it must
    // consist of complete key lines.
    void MakeEntry(const std::string& where, const std::string& id, const std::string& body)
    {
        m_dir.WriteFile(where + "/applications/" + id, "[Desktop Entry]\nType=Application\nName=Ed\n" + body);
    }
    // Commands come back with the program's full path, so the expected values are built with this.
    std::string Bin(const std::string& name) const { return m_dir.Join("bin/" + name); }
    // What the recording program wrote, or "(none)" after a while.
    std::string ArgsOf(const std::string& name) const
    {
        // The program runs on its own after the start, so its file is polled for: 250 rounds of 20
        // ms, about five seconds at most.
        for (int i = 0; i < 250; ++i) {
            std::ifstream in(Bin(name) + ".args");
            if (in) {
                // The shell creates the file before the loop has written to it, so finding it does
                // not mean it is complete. The short wait lets the script finish, and the file is
                // then opened afresh.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                std::ifstream again(Bin(name) + ".args");
                return std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "(none)";
    }

    // This must stay the first member. Members are built in the order of declaration and the ones
    // below call m_dir.Join; they are destroyed in reverse, so the environment is restored before
    // the directory goes.
    CTempDir m_dir;
    CScopedEnv m_home{"HOME", m_dir.Join("home")};
    CScopedEnv m_configHome{"XDG_CONFIG_HOME", m_dir.Join("config")};
    CScopedEnv m_configDirs{"XDG_CONFIG_DIRS", m_dir.Join("etc")};
    CScopedEnv m_dataHome{"XDG_DATA_HOME", m_dir.Join("local")};
    CScopedEnv m_dataDirs{"XDG_DATA_DIRS", m_dir.Join("share")};
    // The desktop's name selects the list files that carry it as a prefix, in lower case: GNOME
    // makes gnome-mimeapps.list count.
    CScopedEnv m_desktop{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"};
    // PATH holds this folder alone, so editors and terminals installed on the machine cannot
    // change a result.
    CScopedEnv m_path{"PATH", m_dir.Join("bin")};
    // An empty value counts as not set, which keeps the developer's own settings out of the tests.
    CScopedEnv m_visual{"VISUAL", ""};
    CScopedEnv m_editor{"EDITOR", ""};
    CScopedEnv m_terminal{"TERMINAL", ""};
    CScopedEnv m_mode{"CORVANE_EXEC", "run"};
};

TEST_F(DesktopTest, DefaultApplicationFromTheFilesTheDesktopReads)
{
    MakeProgram("user-ed");
    MakeProgram("gnome-ed");
    MakeProgram("system-ed");
    MakeEntry("share", "system.desktop", "Exec=system-ed %F\n");
    MakeEntry("share", "gnome.desktop", "Exec=gnome-ed %F\n");
    MakeEntry("local", "user.desktop", "Exec=user-ed %U\n");
    // This entry and the two after it can each not be used, for a different reason: the program is
    // missing, the entry is marked hidden, or its TryExec program is missing.
    MakeEntry("share", "gone.desktop", "Exec=not-installed %F\n");
    MakeEntry("share", "hidden.desktop", "Exec=system-ed %F\nHidden=true\n");
    MakeEntry("share", "tryexec.desktop", "Exec=system-ed %F\nTryExec=not-installed\n");

    // The entries exist, but none is tied to text/plain, and an entry alone does not make a
    // default.
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), "") << "nothing is set yet";

    m_dir.WriteFile("share/applications/defaults.list", "[Default Applications]\ntext/plain=system.desktop\n");
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), m_dir.Join("share/applications/system.desktop"));

    // The list named for the desktop outranks defaults.list in the same folder, and an id without
    // an entry file is passed over for the next one in the line.
    m_dir.WriteFile("share/applications/gnome-mimeapps.list",
                    "[Default Applications]\ntext/plain=missing.desktop;gnome.desktop\n");
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), m_dir.Join("share/applications/gnome.desktop"));

    // The user's list comes before the system's. Its added association and its text/html line must
    // not be taken as the default for text/plain, and the first three ids are the unusable entries
    // from above, so user.desktop is what remains.
    m_dir.WriteFile("config/mimeapps.list",
                    "[Added Associations]\ntext/plain=system.desktop\n"
                    "[Default Applications]\ntext/html=user.desktop\ntext/plain=hidden.desktop;tryexec.desktop;"
                    "gone.desktop;user.desktop;\n");
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), m_dir.Join("local/applications/user.desktop"));
    // The second argument is the folder of our own programs. user-ed lies outside it, so the
    // default is accepted and its bare name becomes a full path.
    EXPECT_EQ(platform::DesktopEditorCommand({"/docs/a b.txt"}, m_dir.Join("own")),
              (Args{Bin("user-ed"), "/docs/a b.txt"}));
}

TEST_F(DesktopTest, EditorOrder)
{
    MakeProgram("x-terminal-emulator");
    MakeProgram("our-viewer");
    MakeProgram("textedit");
    MakeProgram("vim");
    MakeProgram("sensible-editor");
    std::filesystem::create_directories(m_dir.Join("own"));
    // What makes a program ours is the folder it lies in, so a copy in own is enough.
    std::filesystem::copy_file(Bin("our-viewer"), m_dir.Join("own/more"));
    MakeEntry("local", "ours.desktop", "Exec=" + m_dir.Join("own/more") + " %f\n");
    // The viewer differs from textedit in lacking the TextEditor category, which decides the
    // choice from the cache further down.
    MakeEntry("share", "viewer.desktop", "Exec=our-viewer %f\nCategories=Utility;Viewer;\n");
    MakeEntry("share", "textedit.desktop", "Exec=textedit %f\nCategories=Utility;TextEditor;\n");
    MakeEntry("share", "termed.desktop", "Exec=vim %f\nTerminal=true\n");
    m_dir.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=ours.desktop\n");
    const Args file{"/d/a.txt"};
    const std::string own = m_dir.Join("own");

    // Our own viewer as the default is no editor; without any other the environment's is used.
    CScopedEnv visual("VISUAL", "vim -p");
    // The variable is split into words, and its option comes before the file. The whole command
    // follows the terminal's -e.
    EXPECT_EQ(platform::DesktopEditorCommand(file, own),
              (Args{Bin("x-terminal-emulator"), "-e", Bin("vim"), "-p", "/d/a.txt"}));
    {
        CScopedEnv noVisual("VISUAL", "");
        // EDITOR is looked at only because VISUAL is empty in this scope.
        CScopedEnv editor("EDITOR", "vim");
        EXPECT_EQ(platform::DesktopEditorCommand(file, own), (Args{Bin("x-terminal-emulator"), "-e", Bin("vim"), "/d/a.txt"}));
        // A variable that names a missing program does not end the search; sensible-editor is
        // tried after it.
        CScopedEnv absent("EDITOR", "not-installed");
        EXPECT_EQ(platform::DesktopEditorCommand(file, own),
                  (Args{Bin("x-terminal-emulator"), "-e", Bin("sensible-editor"), "/d/a.txt"}));
    }
    // An installed text editor declaring text/plain comes before the environment.
    m_dir.WriteFile("share/applications/mimeinfo.cache",
                    "[MIME Cache]\ntext/plain=viewer.desktop;textedit.desktop;\n");
    // viewer.desktop stands first in the cache line but is no text editor, so textedit is taken.
    // It has a window of its own and is started without the terminal.
    EXPECT_EQ(platform::DesktopEditorCommand(file, own), (Args{Bin("textedit"), "/d/a.txt"}));
    // A default of the desktop's own wins; a terminal one runs in the terminal.
    m_dir.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=termed.desktop\n");
    // The command lacks -p although VISUAL still holds "vim -p", so this vim comes from the entry
    // and not from the environment.
    EXPECT_EQ(platform::DesktopEditorCommand(file, own),
              (Args{Bin("x-terminal-emulator"), "-e", Bin("vim"), "/d/a.txt"}));
    // Without files %f leaves nothing behind, and the editor opens empty.
    EXPECT_EQ(platform::DesktopEditorCommand({}, own), (Args{Bin("x-terminal-emulator"), "-e", Bin("vim")}));
}

// Setup puts our viewer first for text/plain and keeps the earlier default behind it, in the
// same list or in a file read later: the editor is that earlier default, not any other editor.
TEST_F(DesktopTest, EditorBehindOurViewerAsDefault)
{
    MakeProgram("our-viewer");
    MakeProgram("myeditor");
    MakeProgram("systemeditor");
    MakeProgram("otheredit");
    std::filesystem::create_directories(m_dir.Join("own"));
    std::filesystem::copy_file(Bin("our-viewer"), m_dir.Join("own/corvane-run"));
    MakeEntry("local", "corvane-textviewer.desktop", "Exec=" + m_dir.Join("own/corvane-run") + " 8 %f\n");
    MakeEntry("local", "myeditor.desktop", "Exec=myeditor %F\n");
    MakeEntry("share", "systemeditor.desktop", "Exec=systemeditor %F\n");
    MakeEntry("share", "otheredit.desktop", "Exec=otheredit %f\nCategories=Utility;TextEditor;\n");
    // otheredit is an installed text editor that declares text/plain. It is what the search would
    // reach if it left the default lists as soon as it met our viewer.
    m_dir.WriteFile("share/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=otheredit.desktop;\n");
    const Args file{"/d/a.txt"};
    const std::string own = m_dir.Join("own");

    m_dir.WriteFile("config/mimeapps.list",
                    "[Default Applications]\ntext/plain=corvane-textviewer.desktop;myeditor.desktop\n");
    EXPECT_EQ(platform::DesktopEditorCommand(file, own), (Args{Bin("myeditor"), "/d/a.txt"}));

    m_dir.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=corvane-textviewer.desktop\n");
    // The etc folder stands for XDG_CONFIG_DIRS, which is read after the user's config folder, so
    // the search has to go on into the next file.
    m_dir.WriteFile("etc/mimeapps.list", "[Default Applications]\ntext/plain=systemeditor.desktop\n");
    EXPECT_EQ(platform::DesktopEditorCommand(file, own), (Args{Bin("systemeditor"), "/d/a.txt"}));
    // This query gets no folder of our own programs and so filters nothing out; only the choice of
    // an editor passes our viewer over.
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), m_dir.Join("local/applications/corvane-textviewer.desktop"))
        << "the desktop's default itself stays ours";
}

TEST_F(DesktopTest, NoEditorAndNoTerminal)
{
    MakeProgram("vim");
    CScopedEnv editor("EDITOR", "vim");
    // vim is installed and named by EDITOR, but the result is empty rather than a command without
    // a terminal, which could not show anything.
    EXPECT_EQ(platform::DesktopEditorCommand({"/a"}, ""), Args{}) << "a terminal editor needs a terminal";
    EXPECT_EQ(platform::DesktopTerminalCommand(), Args{});
    // The old names do not fall back to a search for a program called notepad.exe or command.com;
    // the caller is told that nothing was found.
    EXPECT_EQ(platform::StartProgram("notepad.exe /a"), platform::EXEC_NOT_FOUND);
    EXPECT_EQ(platform::StartProgram("COMMAND.COM"), platform::EXEC_NOT_FOUND);
}

TEST_F(DesktopTest, TerminalOrder)
{
    // The terminals are added from the lowest rank to the highest and the earlier ones stay
    // installed, so each new answer shows that the newcomer outranks them.
    MakeProgram("xterm");
    EXPECT_EQ(platform::DesktopTerminalCommand(), Args{Bin("xterm")});
    EXPECT_EQ(platform::DesktopTerminalCommand({"/bin/top"}), (Args{Bin("xterm"), "-e", "/bin/top"}));
    MakeProgram("xdg-terminal-exec");
    // xdg-terminal-exec takes the command directly, so there is no -e as with xterm.
    EXPECT_EQ(platform::DesktopTerminalCommand({"/bin/top"}), (Args{Bin("xdg-terminal-exec"), "/bin/top"}));
    MakeProgram("x-terminal-emulator");
    EXPECT_EQ(platform::DesktopTerminalCommand(), Args{Bin("x-terminal-emulator")});
    MakeProgram("myterm");
    // TERMINAL outranks the installed terminals and is split with its quotes respected, so "a b"
    // stays one argument in front of -e.
    CScopedEnv terminal("TERMINAL", "myterm --profile \"a b\"");
    EXPECT_EQ(platform::DesktopTerminalCommand({"/bin/top"}),
              (Args{Bin("myterm"), "--profile", "a b", "-e", "/bin/top"}));
    // When the named terminal is missing, the search goes on among the installed ones.
    CScopedEnv absent("TERMINAL", "not-installed");
    EXPECT_EQ(platform::DesktopTerminalCommand(), Args{Bin("x-terminal-emulator")});
}

TEST_F(DesktopTest, StartProgramMapsTheOldEditorAndShell)
{
    MakeProgram("textedit");
    MakeProgram("x-terminal-emulator");
    MakeProgram("notepad"); // a program of that name on PATH is not what the old name means
    MakeEntry("share", "textedit.desktop", "Exec=textedit %U\n");
    m_dir.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=textedit.desktop\n");

    // The quoted path holds a space and must stay one argument with its backslashes. The second
    // argument would be split or run if a shell saw the line, so it must arrive letter for letter.
    EXPECT_EQ(platform::StartProgram("notepad.exe \"C:\\my docs\\a.txt\" b;$(x)"), platform::EXEC_STARTED);
    EXPECT_EQ(ArgsOf("textedit"), "[C:\\my docs\\a.txt][b;$(x)]");
    EXPECT_EQ(platform::StartProgram("Command.Com"), platform::EXEC_STARTED);
    // An empty record means started without arguments; "(none)" would mean that the terminal never
    // ran.
    EXPECT_EQ(ArgsOf("x-terminal-emulator"), "");
    EXPECT_FALSE(std::filesystem::exists(Bin("notepad") + ".args"));
}

TEST_F(DesktopTest, StandInNames)
{
    // Only the bare name with its extension stands in for something, in upper or lower case.
    // Without the extension, or with a directory in front, the name means an ordinary program.
    const std::pair<const char*, platform::StandInKind> cases[] = {
        {"notepad.exe", platform::STANDIN_EDITOR}, {"NOTEPAD.EXE", platform::STANDIN_EDITOR},
        {"command.com", platform::STANDIN_TERMINAL}, {"COMMAND.COM", platform::STANDIN_TERMINAL},
        {"notepad", platform::STANDIN_NONE},       {"/usr/bin/notepad.exe", platform::STANDIN_NONE},
        {"gedit", platform::STANDIN_NONE},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(platform::StandInOf(name), kind) << name;
}

// A bare name is found beside the running program before PATH, and never in the current
// directory, even when PATH holds an empty or relative entry.
TEST_F(DesktopTest, BareNameBesideTheRunningProgramFirst)
{
    // The real folder of the test program has to be used, since that is where the search looks
    // first.
    std::string own = platform::RunningProgramFolder();
    ASSERT_FALSE(own.empty());
    // The process id keeps test runs that share this folder from using each other's file.
    std::string name = "corvane-beside-" + std::to_string(getpid());
    std::string beside = own + "/" + name;
    test_support::WriteFile(beside, "#!/bin/sh\n");
    chmod(beside.c_str(), 0755);
    // The same name is on PATH too, so the first result below shows precedence and not merely that
    // the name was found.
    MakeProgram(name);
    MakeProgram("onlyonpath");
    m_dir.WriteFile("cwd/incwd", "#!/bin/sh\n");
    chmod(m_dir.Join("cwd/incwd").c_str(), 0755);
    CScopedChdir inside(m_dir.Join("cwd"));
    // The empty entry before the first colon and the "." both mean the current directory by Unix
    // custom, and incwd lies there ready to run.
    CScopedEnv path("PATH", ":.:cwd:" + m_dir.Join("bin"));

    EXPECT_EQ(platform::FindProgramFile(name), beside);
    // The extension is dropped for the search, as the file beside the program has none.
    EXPECT_EQ(platform::FindProgramFile(name + ".exe"), beside);
    EXPECT_EQ(platform::FindProgramFile("onlyonpath"), Bin("onlyonpath"));
    EXPECT_EQ(platform::FindProgramFile("incwd"), "");
    EXPECT_EQ(platform::StartProgram("incwd"), platform::EXEC_NOT_FOUND);
    // The file lies outside the temporary directory, so it has to be removed by hand. With it
    // gone, the same name is found on PATH.
    std::filesystem::remove(beside);
    EXPECT_EQ(platform::FindProgramFile(name), Bin(name));
}

} // namespace
