// The member list view: filling, the list line, selection and Copy All.
#include "ostrel/app/ostrel_app.h"

#include "ostrel/app/ostrel_resources.h"
#include "ostrel/listing/listing.h"

namespace {

// Shows the archive's members as lines of a list box and copies them to the clipboard as text. The
// document drives the filling: its listing calls AddEntry for each member, while this view only
// formats and adds the line. The limit leaves room for a closing NUL within 32768 bytes.
constexpr std::size_t CLIPBOARD_LIMIT = 32767;

} // namespace

COstrelView::COstrelView() : CFormView(IDD_OSTREL_FORM)
{
    FillClientWith(IDC_MEMBER_LIST);
}

void COstrelView::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_MEMBER_LIST, m_listBox);
}

// The list is cleared before ListArchive, which only adds lines. This is where an archive just
// opened gets its first listing.
void COstrelView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    m_listBox.ResetContent();
    auto* pDoc = static_cast<COstrelDoc*>(GetDocument());
    if (pDoc != nullptr && pDoc->IsArchiveOpen())
        pDoc->ListArchive();
}

bool COstrelView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<COstrelView> COMMANDS[] = {
        {ID_ACTIONS_SELECTALL, &COstrelView::OnSelectAll, &COstrelView::OnUpdateOpen},
        {ID_ACTIONS_DESELECTALL, &COstrelView::OnDeselectAll, &COstrelView::OnUpdateOpen},
        {ID_ACTIONS_COPYALL, &COstrelView::OnCopyAll, &COstrelView::OnUpdateOpen},
    };
    return DispatchCommand<COstrelView>(this, COMMANDS, nId, pCmdUI) || CFormView::OnCmdMsg(nId, pCmdUI);
}

void COstrelView::OnUpdateOpen(CCmdUI* pCmdUI)
{
    auto* pDoc = static_cast<COstrelDoc*>(GetDocument());
    pCmdUI->Enable(pDoc != nullptr && pDoc->IsArchiveOpen());
}

// Returns the new line's index, or LIST_FULL when the list box refuses the string. Without a
// document the line is formatted as verbose.
int COstrelView::AddEntry(std::string& strName, const CMemberStatus& status)
{
    auto* pDoc = static_cast<COstrelDoc*>(GetDocument());
    int nIndex = m_listBox.AddString(FormatListLine(strName, status, pDoc == nullptr || pDoc->m_bVerbose));
    return nIndex < 0 ? LIST_FULL : nIndex;
}

void COstrelView::OnSelectAll()
{
    // Index -1 stands for all lines at once.
    m_listBox.SetSel(-1, true);
}

void COstrelView::OnDeselectAll()
{
    m_listBox.SetSel(-1, false);
}

void COstrelView::OnCopyAll()
{
    CClipboard clipboard;
    if (!clipboard.Open()) {
        AfxMessageBox("Cannot open the Clipboard");
        return;
    }
    clipboard.Empty();
    std::string strText;
    for (int i = 0; i < m_listBox.GetCount(); i++) {
        std::string strLine = m_listBox.GetText(i);
        // The 2 counts the line's "\r\n". With 32700 bytes gathered, a line of 65 just fits at
        // 32767 and one of 66 is refused. Nothing is passed to SetText then, so a partial list is
        // not copied.
        if (strText.size() + strLine.size() + 2 > CLIPBOARD_LIMIT) {
            AfxMessageBox("Copy action cannot be greater than 32k");
            return;
        }
        strText += strLine + "\r\n";
    }
    if (!clipboard.SetText(strText))
        AfxMessageBox("Copy to Clipboard fails");
}
