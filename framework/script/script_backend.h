// The unattended backend: dialogs, message boxes and file dialogs are answered from a script, and
// every event goes to a transcript. Needs no display. Actions and events are a fixed contract
// (docs/script.md).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/backend.h"

enum ScriptVerb {
    VERB_DIALOG,
    VERB_SET,
    VERB_CHECK,
    VERB_RADIO,
    VERB_PICK,
    VERB_DBLCLICK,
    VERB_CLICK,
    VERB_ANSWER,
    VERB_FILE,
    VERB_MENU,
    VERB_SELECTTEXT,
    VERB_SELECTLINES,
    VERB_SHOW,
    VERB_CLOSE,
};

enum ScriptAnswer { SCRIPT_OK, SCRIPT_YES, SCRIPT_NO, SCRIPT_CANCEL };

struct CScriptAction {
    ScriptVerb nVerb = VERB_SHOW;
    int nLine = 0;            // line number in the script, from 1
    int nId = 0;              // dialog, control or command
    int nValue = 0;           // check: 0 or 1; answer: ScriptAnswer; file: 1 for cancel
    std::string strText;      // set, pick, dblclick, file, selecttext (escapes decoded)
    std::vector<int> lines;   // selectlines
};

// Parses a script; on a line it cannot read, answers false with the reason.
bool ParseScript(const std::string& text, std::vector<CScriptAction>& actions, std::string& error);

// A transcript text with CR, LF, tab and backslash written as \r, \n, \t and \\.
std::string EscapeTranscriptText(const std::string& text);
// The same, appended to out.
void AppendTranscriptText(std::string& out, const std::string& text);
// The reverse, for selecttext (unknown escapes stay as written).
std::string UnescapeScriptText(const std::string& text);

// Where transcript lines go (each line without its line feed).
using TranscriptSink = std::function<void(const std::string& line)>;

class CScriptBackend : public CBackend {
public:
    CScriptBackend(std::vector<CScriptAction> actions, TranscriptSink sink);
    ~CScriptBackend() override;

    // Writes the error event; from then on nothing else is written, every dialog ends with Cancel,
    // questions answer No or Cancel, and the run's exit status is 3.
    void Fail(const std::string& reason);
    bool HasFailed() const { return m_bFailed; }
    // Writes one event: fields joined by tabs, each escaped.
    void WriteEvent(std::initializer_list<std::string> fields);

    int RunModal(CDialog& dlg) override;
    void DialogEnded(CDialog& dlg) override;
    int ShowMessage(const std::string& caption, const std::string& text, unsigned nType) override;
    bool AskFileName(CFileDialog& dlg) override;
    void ShowHelp(const std::string& helpFile, unsigned nCommand, std::uint32_t nContext) override;
    bool SetClipboardText(const std::string& text) override;
    void FrameShown(CFrameWnd& frame) override;
    void FrameCaptionChanged(CFrameWnd& frame) override;
    void FrameDestroyed(CFrameWnd& frame) override;
    void ViewChanged(CView& view) override;
    void PrintLines(CLineView& view, bool bPreview) override;
    int RunMessageLoop(CWinApp& app) override;
    int ExitStatus(int nProgramStatus) override;

private:
    const CScriptAction* Peek() const;
    std::string Where(const CScriptAction* pAction) const;
    void FlushPending();
    void FlushTitle();
    void FlushView();
    void WriteFields(CDialog& dlg);
    void PerformDialogAction(CDialog& dlg, const CScriptAction& action);
    bool ActOnEdit(CDialog& dlg, const CScriptAction& action);
    bool ActOnCheck(CDialog& dlg, const CScriptAction& action);
    bool ActOnRadio(CDialog& dlg, const CScriptAction& action);
    bool ActOnList(CDialog& dlg, const CScriptAction& action);
    bool ActOnButton(CDialog& dlg, const CScriptAction& action);
    int FindUsableControl(CDialog& dlg, const CScriptAction& action, int nKind, const char* pszKind);
    void PerformMainAction(CFrameWnd& frame, const CScriptAction& action);
    void SelectText(CFrameWnd& frame, const CScriptAction& action);
    void SelectLines(CFrameWnd& frame, const CScriptAction& action);

    std::vector<CScriptAction> m_actions;
    std::size_t m_nNext = 0;
    TranscriptSink m_sink;
    bool m_bFailed = false;
    std::vector<CDialog*> m_dialogs; // modal dialogs open, innermost last
    CView* m_pPendingView = nullptr;
    CFrameWnd* m_pShownFrame = nullptr;
    std::string m_strLastTitle;
    bool m_bTitlePending = false;
    bool m_bTitleWritten = false;
};

// Opens CORVANE_TRANSCRIPT (else standard output) as a sink; false with the reason when it cannot.
bool OpenTranscript(TranscriptSink& sink, std::string& error);
