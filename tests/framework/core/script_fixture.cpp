// The script test fixture.
#include "script_fixture.h"

#include <unistd.h>

// Installs a parsed script as the backend for one test and gathers its transcript in m_lines.
// UseScript parses before it touches the running backend, so a script that fails to parse leaves
// that one installed. TearDown uninstalls the backend before destroying it, so the framework holds
// no pointer to a dead object.
void CScriptTest::TearDown()
{
    SetBackend(nullptr);
    m_pBackend.reset();
    ClearResources();
    if (!m_tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_tempDir, ec);
    }
}

bool CScriptTest::UseScript(const std::string& script)
{
    std::vector<CScriptAction> actions;
    std::string error;
    if (!ParseScript(script, actions, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    SetBackend(nullptr);
    m_pBackend.reset(); // before the next one registers its program start observer
    m_pBackend = std::make_unique<CScriptBackend>(std::move(actions),
                                                  [this](const std::string& line) { m_lines.push_back(line); });
    SetBackend(m_pBackend.get());
    return true;
}

std::string CScriptTest::Transcript() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    return text;
}

std::filesystem::path CScriptTest::TempDir()
{
    // Made on the first call and kept; the path stays empty if mkdtemp fails.
    if (m_tempDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fwtestXXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (made != nullptr)
            m_tempDir = made;
    }
    return m_tempDir;
}
