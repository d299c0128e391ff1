// The test dialog's template and class.
#include "test_dialog.h"

namespace {

// Supplies dialog 500 and the class that runs it for the script tests. RegisterTestResources must
// be called before a CTestDlg is opened, since the dialog finds its template by number.
// DoDataExchange ties the controls to the members, OnInitDialog fills the two lists, and OnNotify
// routes a double-click and the help button to their handlers.
const CResourceTable kTestResources = {
    .dialogs = {{.nId = IDD_TEST, .pszCaption = "Test", .x = 0, .y = 0, .cx = 220, .cy = 160,
                 .pszFont = "MS Sans Serif", .nPointSize = 8, .nStyle = DLG_NONE,
                 .controls = {
                     {CTRL_LABEL, IDC_STATIC, "Name:", 5, 5, 40, 8},
                     {CTRL_EDIT, IDC_NAME, "", 50, 5, 80, 12, STYLE_AUTOHSCROLL},
                     {CTRL_EDIT, IDC_COUNT, "", 50, 20, 40, 12},
                     {CTRL_EDIT, IDC_DIR, "", 50, 35, 80, 12, STYLE_READONLY | STYLE_LOWERCASE},
                     {CTRL_EDIT, IDC_SHORT, "", 50, 50, 40, 12, STYLE_LOWERCASE, 5},
                     {CTRL_CHECKBOX, IDC_FLAG, "Flag", 5, 65, 50, 10},
                     {CTRL_GROUPBOX, IDC_STATIC, "A", 5, 78, 60, 40},
                     {CTRL_RADIO, IDC_A0, "a0", 10, 88, 40, 10},
                     {CTRL_RADIO, IDC_A1, "a1", 10, 98, 40, 10},
                     {CTRL_RADIO, IDC_A2, "a2", 10, 108, 40, 10},
                     {CTRL_RADIO, IDC_B0, "b0", 70, 88, 40, 10, STYLE_GROUP},
                     {CTRL_RADIO, IDC_B1, "b1", 70, 98, 40, 10},
                     {CTRL_LISTBOX, IDC_LIST, "", 140, 5, 70, 60, STYLE_SORT},
                     {CTRL_LISTBOX, IDC_MULTI, "", 140, 70, 70, 40, STYLE_MULTISELECT},
                     {CTRL_BUTTON, IDOK, "OK", 10, 140, 40, 14, STYLE_DEFAULT},
                     {CTRL_BUTTON, IDCANCEL, "Cancel", 60, 140, 40, 14},
                     {CTRL_BUTTON, IDC_HELP, "Help...", 110, 140, 40, 14},
                 }}},
    .strings = {{AFX_IDS_APP_TITLE, "Test App"}},
};

} // namespace

void RegisterTestResources()
{
    RegisterResources(kTestResources);
}

void CTestDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_MULTI, m_multi);
    DDX_Text(pDX, IDC_NAME, m_strName);
    // Checks the name just exchanged, so it has to follow directly after that field's DDX_Text.
    DDV_MaxChars(pDX, m_strName, 12);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    DDX_Text(pDX, IDC_DIR, m_strDir);
    DDX_Text(pDX, IDC_SHORT, m_strShort);
    DDX_Check(pDX, IDC_FLAG, m_bFlag);
    // Names the first button of a group; the group runs up to the next STYLE_GROUP button, here
    // IDC_B0.
    DDX_Radio(pDX, IDC_A0, m_nGroupA);
    DDX_Radio(pDX, IDC_B0, m_nGroupB);
}

bool CTestDlg::OnInitDialog()
{
    // The base call goes first: the list members must be attached to their controls before entries
    // are added.
    CDialog::OnInitDialog();
    for (const char* entry : {"pear", "Apple", "[dir]", "fig"})
        m_list.AddString(entry);
    for (const char* entry : {"one", "two", "three"})
        m_multi.AddString(entry);
    return true;
}

bool CTestDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CTestDlg> kHandlers[] = {
        {IDC_LIST, NOTIFY_DBLCLK, &CTestDlg::OnDblClkList},
        {IDC_HELP, NOTIFY_CLICKED, &CTestDlg::OnHelp},
    };
    // Notifications without an entry in the table, such as OK and Cancel, go on to the base class.
    return DispatchNotify<CTestDlg>(this, kHandlers, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

void CTestDlg::OnDblClkList()
{
    // Reads the controls first, so that writing all members back below does not undo what the user
    // entered.
    UpdateData(true);
    m_strLastDouble = m_list.GetText(m_list.GetCurSel());
    m_strName = m_strLastDouble;
    UpdateData(false);
}

void CTestDlg::OnHelp()
{
    ++m_nHelpClicks;
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(1008, HELP_CONTEXT);
}
