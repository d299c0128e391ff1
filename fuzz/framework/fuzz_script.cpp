// Fuzz target: any script is read, and one that reads is followed against a dialog with every kind
// of control, a question and a file dialog; the escaping round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/framework.h"
#include "framework/script/script_backend.h"
#include "framework/utf8.h"

namespace {

// Runs a small dialog under a script made from the fuzzer's bytes. The entry function parses the
// bytes into actions and hands them to a CScriptBackend, which then plays the user for CFuzzDlg
// and its message boxes and file dialog. The dialog is built from resource 500 below, so the ids
// used in CFuzzDlg must match these rows. A broken rule ends in abort, which the fuzzer reports as
// a crash.
const CResourceTable kResources = {
    .dialogs = {{.nId = 500, .pszCaption = "Fuzz", .cx = 100, .cy = 100,
                 .controls = {
                     {CTRL_EDIT, 10, "", 0, 0, 10, 10, STYLE_LOWERCASE, 8},
                     {CTRL_EDIT, 11, "", 0, 0, 10, 10},
                     {CTRL_EDIT, 12, "", 0, 0, 10, 10, STYLE_READONLY},
                     {CTRL_EDIT, 13, "", 0, 0, 10, 10, STYLE_MULTILINE | STYLE_WANTRETURN | STYLE_LOWERCASE, 8},
                     {CTRL_CHECKBOX, 20, "c", 0, 0, 10, 10},
                     {CTRL_RADIO, 30, "a", 0, 0, 10, 10},
                     {CTRL_RADIO, 31, "b", 0, 0, 10, 10},
                     {CTRL_LISTBOX, 40, "", 0, 0, 10, 10, STYLE_SORT},
                     {CTRL_LISTBOX, 41, "", 0, 0, 10, 10, STYLE_MULTISELECT},
                     {CTRL_BUTTON, IDOK, "OK", 0, 0, 10, 10, STYLE_DEFAULT},
                     {CTRL_BUTTON, 3, "Ask", 0, 0, 10, 10},
                 }}},
};

class CFuzzDlg : public CDialog {
public:
    CFuzzDlg() : CDialog(500) {}
    std::string m_strText;
    std::int16_t m_nNumber = 0;
    int m_bCheck = 0;
    int m_nRadio = 0;
    CListBox m_list;
    CListBox m_multi;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The handles must be attached before OnInitDialog fills them, since AddString on a
        // detached CListBox adds nothing and only answers LB_ERR.
        DDX_Control(pDX, 40, m_list);
        DDX_Control(pDX, 41, m_multi);
        DDX_Text(pDX, 10, m_strText);
        DDV_MaxChars(pDX, m_strText, 6);
        DDX_Text(pDX, 11, m_nNumber);
        DDX_Check(pDX, 20, m_bCheck);
        DDX_Radio(pDX, 30, m_nRadio);
    }
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // List 40 is sorted and ends up as "[..]", "A", "b", while list 41 keeps the order given
        // here, so both insertion paths run.
        for (const char* entry : {"[..]", "b", "A"}) {
            m_list.AddString(entry);
            m_multi.AddString(entry);
        }
        return true;
    }
    bool OnNotify(int nId, NotifyCode nCode) override
    {
        if (nId == 13 && nCode == NOTIFY_CHANGE) {
            std::string lines = GetDlgItemText(13);
            // The 8 repeats the last value in the row of control 13, so the two must change
            // together. It counts characters, not bytes.
            if (lines.find('\r') != std::string::npos || CountCharacters(lines) > 8)
                std::abort(); // a multi-line edit holds line feeds only, within its limit
        }
        // Replaces the content while the notification is still being handled, so the list shrinks
        // under the backend as it does when a user opens a directory.
        if (nId == 40 && nCode == NOTIFY_DBLCLK) {
            m_list.ResetContent();
            m_list.AddString("[..]");
            return true;
        }
        if (nId == 3 && nCode == NOTIFY_CLICKED) {
            if (AfxMessageBox("again?", MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES)
                CFuzzDlg().DoModal(); // nesting ends when the script does
            CFileDialog file(true);
            file.DoModal();
            return true;
        }
        return CDialog::OnNotify(nId, nCode);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    // Checked before parsing, so inputs that are no valid script still test the escaping.
    if (UnescapeScriptText(EscapeTranscriptText(text)) != text)
        std::abort();
    std::vector<CScriptAction> actions;
    std::string error;
    if (!ParseScript(text, actions, error))
        return 0;
    // The fuzzer calls this function many times in one process, while the resources are registered
    // once.
    static bool bRegistered = false;
    if (!bRegistered) {
        RegisterResources(kResources);
        bRegistered = true;
    }
    // Declared before the backend because the callback holds a reference to it and must not
    // outlive it.
    std::size_t lines = 0;
    CScriptBackend backend(std::move(actions), [&lines](const std::string&) { ++lines; });
    SetBackend(&backend);
    for (int round = 0; round < 3 && !backend.HasFailed(); ++round)
        CFuzzDlg().DoModal();
    AfxMessageBox("done?", MB_YESNO);
    backend.ExitStatus(0);
    // The backend is a local object, so the global pointer to it has to be cleared before
    // returning.
    SetBackend(nullptr);
    return 0;
}
