// The Qt backend offscreen: a dialog's widgets follow the model and the user's edits reach the
// members; pictures of a dialog and of a main window with an edit view and with a form view.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "framework/framework.h"
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_widgets.h"
#include "framework/script/script_backend.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the Qt backend with real widgets and plays the user from code. Since DoModal and
// AfxMessageBox block in an event loop of their own, a test queues a zero-delay timer first and
// opens the window afterwards; the lambda then runs inside that loop, finds the window as the
// active modal widget, works its widgets and closes it so that the call returns. Values seen in
// the lambda are carried out in captured locals and checked after the call. The picture tests save
// an image and check that it can be read back.
const CMenuPopupTemplate kToolsPopup = {"&Tools", {{"&Copy again", ID_EDIT_COPY}}};

// Each dialog template serves a particular behaviour: 703 has captions wider than their controls,
// 706 has nothing but read-only edits, and 707 starts with a radio group. Template 701 is a child
// dialog for the form view. The number 2 ties together the menu, accelerators, toolbar and title
// string of the main window, and the document templates below are made with it.
const CResourceTable kResources = {
    .dialogs =
        {
            {.nId = 700, .pszCaption = "Sample", .cx = 200, .cy = 110,
             .controls = {
                 {CTRL_LABEL, IDC_STATIC, "&Directory:", 5, 5, 50, 8},
                 {CTRL_EDIT, 1007, "", 5, 15, 110, 12, STYLE_READONLY | STYLE_AUTOHSCROLL},
                 {CTRL_LISTBOX, 107, "", 5, 30, 110, 60, STYLE_SORT},
                 {CTRL_LABEL, IDC_STATIC, "File(s):", 125, 5, 60, 8},
                 {CTRL_EDIT, 1000, "", 125, 15, 70, 12, STYLE_AUTOHSCROLL | STYLE_LOWERCASE},
                 {CTRL_CHECKBOX, 1010, "Count lines", 125, 32, 70, 10},
                 {CTRL_GROUPBOX, IDC_STATIC, "Unit", 125, 44, 70, 32},
                 {CTRL_RADIO, 1020, "1024", 130, 54, 50, 10},
                 {CTRL_RADIO, 1021, "512", 130, 64, 50, 10},
                 {CTRL_BUTTON, IDOK, "OK", 30, 92, 40, 14, STYLE_DEFAULT},
                 {CTRL_BUTTON, IDCANCEL, "Cancel", 80, 92, 40, 14},
                 {CTRL_BUTTON, 3, "&Help...", 130, 92, 40, 14},
             }},
            {.nId = 703, .pszCaption = "Narrow", .cx = 140, .cy = 60,
             .controls = {
                 {CTRL_CHECKBOX, 1010, "Exclude subdirectories", 5, 5, 62, 10},
                 {CTRL_LABEL, IDC_STATIC, "Magic numbers and more", 5, 20, 60, 8},
                 {CTRL_BUTTON, IDOK, "OK", 80, 5, 40, 14, STYLE_DEFAULT},
             }},
            {.nId = 702, .pszCaption = "Reading....", .x = 34, .y = 22, .cx = 221, .cy = 13,
             .nStyle = DLG_NOCLOSE,
             .controls = {{CTRL_EDIT, 1015, "", 0, 0, 221, 13, STYLE_READONLY | STYLE_LOWERCASE}}},
            {.nId = 704, .pszCaption = "Script", .cx = 160, .cy = 100,
             .controls = {
                 {CTRL_EDIT, 1100, "", 5, 5, 100, 12},
                 {CTRL_EDIT, 1101, "a\r\nb", 5, 20, 100, 40,
                  STYLE_MULTILINE | STYLE_WANTRETURN | STYLE_VSCROLL | STYLE_AUTOHSCROLL},
                 {CTRL_EDIT, 1102, "", 5, 65, 100, 20, STYLE_MULTILINE | STYLE_LOWERCASE},
                 {CTRL_BUTTON, IDOK, "OK", 110, 5, 40, 14, STYLE_DEFAULT},
                 {CTRL_BUTTON, IDCANCEL, "Cancel", 110, 22, 40, 14},
             }},
            {.nId = 705, .pszCaption = "Keys", .cx = 200, .cy = 110,
             .controls = {
                 {CTRL_LABEL, IDC_STATIC, "From:", 5, 7, 30, 8},
                 {CTRL_EDIT, 1200, "", 40, 5, 100, 12, STYLE_READONLY},
                 {CTRL_EDIT, 1201, "", 40, 20, 40, 12},
                 {CTRL_GROUPBOX, IDC_STATIC, "Kind", 5, 36, 70, 46},
                 {CTRL_RADIO, 1210, "One", 10, 46, 50, 10},
                 {CTRL_RADIO, 1211, "Two", 10, 56, 50, 10},
                 {CTRL_RADIO, 1212, "Three", 10, 66, 50, 10},
                 {CTRL_RADIO, 1213, "Up", 85, 46, 50, 10, STYLE_GROUP},
                 {CTRL_RADIO, 1214, "Down", 85, 56, 50, 10},
                 {CTRL_CHECKBOX, 1220, "Again", 85, 70, 50, 10},
                 {CTRL_BUTTON, IDOK, "OK", 150, 5, 40, 14, STYLE_DEFAULT},
                 {CTRL_BUTTON, IDCANCEL, "Cancel", 150, 22, 40, 14},
             }},
            {.nId = 706, .pszCaption = "Details", .cx = 150, .cy = 50,
             .controls = {
                 {CTRL_EDIT, 1300, "", 5, 5, 100, 12, STYLE_READONLY},
                 {CTRL_EDIT, 1301, "", 5, 20, 100, 12, STYLE_READONLY},
                 {CTRL_BUTTON, IDOK, "OK", 110, 5, 35, 14, STYLE_DEFAULT},
             }},
            {.nId = 707, .pszCaption = "Choose", .cx = 150, .cy = 50,
             .controls = {
                 {CTRL_GROUPBOX, IDC_STATIC, "Unit", 5, 2, 60, 40},
                 {CTRL_RADIO, 1400, "1024", 10, 12, 50, 10},
                 {CTRL_RADIO, 1401, "512", 10, 24, 50, 10},
                 {CTRL_BUTTON, IDOK, "OK", 110, 5, 35, 14, STYLE_DEFAULT},
             }},
            {.nId = 701, .pszCaption = "", .cx = 200, .cy = 100, .nStyle = DLG_CHILD,
             .controls = {{CTRL_LISTBOX, 1000, "", 0, 0, 200, 100, STYLE_MULTISELECT | STYLE_FIXEDFONT}}},
        },
    .menus = {{2,
               {{"&File", {{"&New\tCtrl+N", ID_FILE_NEW}, {}, {"E&xit", ID_APP_EXIT}}},
                {"&Edit", {{"&Copy\tCtrl+C", ID_EDIT_COPY}}},
                {"&View", {{"&Toolbar", ID_VIEW_TOOLBAR}, {"&Status Bar", ID_VIEW_STATUS_BAR},
                           {"&Tools", ID_SEPARATOR, &kToolsPopup}}}}}},
    .accelerators = {{2, {{'N', ACCEL_CTRL, ID_FILE_NEW}, {VKEY_INSERT, ACCEL_CTRL, ID_EDIT_COPY}}}},
    .toolbars = {{2, {ID_FILE_NEW, ID_SEPARATOR, ID_EDIT_COPY, ID_APP_ABOUT}}},
    .strings = {{2, "Sample\nSample\nSAMPLE Document"}, {AFX_IDS_APP_TITLE, "Sample App"}},
};

// The starting values are chosen so that their effect can be seen: *.TXT must come out in lower
// case in edit 1000, while /Some/Where keeps its capitals in edit 1007, and m_nUnit 1 checks the
// second radio button.
class CSampleDlg : public CDialog {
public:
    CSampleDlg() : CDialog(700) {}
    std::string m_strDir = "/Some/Where";
    std::string m_strFiles = "*.TXT";
    int m_bLines = 1;
    int m_nUnit = 1;
    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 107, m_list);
        DDX_Text(pDX, 1007, m_strDir);
        DDX_Text(pDX, 1000, m_strFiles);
        DDX_Check(pDX, 1010, m_bLines);
        DDX_Radio(pDX, 1020, m_nUnit);
    }
    bool OnInitDialog() override
    {
        // Goes before the additions below, which need m_list attached to its control.
        CDialog::OnInitDialog();
        for (const char* entry : {"[..]", "[src]", "[docs]", "[tests]"})
            m_list.AddString(entry);
        return true;
    }
};

std::filesystem::path PictureDir()
{
    std::filesystem::path dir = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures" / "framework";
    // Does nothing when the directory is already there, so the picture tests can run in any order.
    std::filesystem::create_directories(dir);
    return dir;
}

// Gives each test a QApplication, the resource table and an application object. Installing a
// backend is left to the test; TearDown uninstalls whatever is set.
class CQtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets cannot be made before an application object exists.
        EnsureQtApplication();
        RegisterResources(kResources);
    }
    void TearDown() override
    {
        SetBackend(nullptr);
        ClearResources();
    }
    CWinApp m_app;
};

// Returns the child at position nIndex among those of type T, or nullptr past the last one. The
// children come in the order of the template, so among the line edits of dialog 700 index 0 is the
// directory (1007) and index 1 the file names (1000).
template <class T>
T* FindWidget(QWidget* top, int nIndex)
{
    QList<T*> widgets = top->findChildren<T*>();
    return nIndex < widgets.size() ? widgets[nIndex] : nullptr;
}

} // namespace

TEST_F(CQtTest, WidgetsShowTheModelAndTakeTheUsersInput)
{
    CQtBackend backend;
    SetBackend(&backend);
    CSampleDlg dlg;
    bool bSeen = false;
    // Queued before DoModal is called, because that call does not return until the dialog is
    // closed. Capturing by reference is sound since the locals live until then.
    QTimer::singleShot(0, [&] {
        QWidget* top = QApplication::activeModalWidget();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->windowTitle(), "Sample");
        auto* dir = FindWidget<QLineEdit>(top, 0);
        auto* files = FindWidget<QLineEdit>(top, 1);
        auto* list = top->findChild<QListWidget*>();
        ASSERT_TRUE(dir && files && list);
        EXPECT_EQ(dir->text(), "/Some/Where");
        EXPECT_TRUE(dir->isReadOnly());
        EXPECT_EQ(files->text(), "*.txt") << "a lower-case edit lower-cases what is set";
        // Lets pending updates of the widgets run before the list is counted.
        QApplication::processEvents();
        ASSERT_EQ(list->count(), 4);
        // The list is sorted, and the dot comes before the letters of the other names in brackets.
        EXPECT_EQ(list->item(0)->text(), "[..]");
        EXPECT_EQ(FindWidget<QRadioButton>(top, 1)->isChecked(), true);
        files->setFocus();
        files->selectAll();
        // The whole text is selected, so the insertion replaces *.txt instead of adding to it.
        files->insert("A.C"); // typed: lower-cased as it goes in
        // m_bLines started as 1, so one click clears the box and the member comes back as 0.
        FindWidget<QCheckBox>(top, 0)->click();
        FindWidget<QRadioButton>(top, 0)->click();
        EXPECT_FALSE(FindWidget<QRadioButton>(top, 1)->isChecked()) << "the group keeps one checked";
        bSeen = true;
        // Buttons are found by their caption, as the widgets are searched without knowing the
        // control numbers.
        for (QPushButton* button : top->findChildren<QPushButton*>()) {
            if (button->text() == "OK")
                button->click();
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(bSeen);
    // The members hold the new values only after OK has run the data exchange; the widgets alone
    // would not show that.
    EXPECT_EQ(dlg.m_strFiles, "a.c");
    EXPECT_EQ(dlg.m_bLines, 0);
    EXPECT_EQ(dlg.m_nUnit, 0);
}

namespace {

// Exchanges the two multi-line edits of dialog 704. m_strLines starts with CR LF and is expected
// back with line feeds, and the single-line edit 1100 has no member.
class CScriptBoxDlg : public CDialog {
public:
    CScriptBoxDlg() : CDialog(704) {}
    std::string m_strLines = "a\r\nb", m_strLower;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1101, m_strLines);
        DDX_Text(pDX, 1102, m_strLower);
    }
};

// Sends the press and the release straight to the widget. sendEvent returns after the event was
// handled, so the effect can be checked on the next line. The text is what the key would type; for
// Enter it is left empty and the key code alone decides.
void Type(QWidget* widget, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, nKey, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// Enter makes a line in a STYLE_WANTRETURN box and presses the default button in the other; Tab
// leaves the box, Ctrl+Tab types a tab; the text reaches the member with line feeds.
TEST_F(CQtTest, MultiLineEditTakesLinesAndLeavesTabToTheDialog)
{
    CQtBackend backend;
    SetBackend(&backend);
    CScriptBoxDlg dlg;
    bool bSeen = false;
    QTimer::singleShot(0, [&] {
        QWidget* top = QApplication::activeModalWidget();
        ASSERT_NE(top, nullptr);
        auto* single = top->findChild<QLineEdit*>();
        auto* lines = FindWidget<QPlainTextEdit>(top, 0);
        auto* lower = FindWidget<QPlainTextEdit>(top, 1);
        ASSERT_TRUE(single && lines && lower);
        EXPECT_EQ(lines->toPlainText(), "a\nb");
        EXPECT_EQ(lines->geometry().left(), single->geometry().left());
        EXPECT_EQ(lines->width(), single->width()) << "laid out in dialog units as every control";
        // The heights are 40 and 12 dialog units, a ratio of about 3.3.
        EXPECT_GT(lines->height(), 3 * single->height());
        // The wrapping follows from the template: STYLE_AUTOHSCROLL on edit 1101 turns it off, and
        // 1102 without that style wraps at the widget's width. STYLE_VSCROLL decides about the
        // vertical bar in the same way.
        EXPECT_EQ(lines->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(lower->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(lines->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_EQ(lower->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The typing continues after the b: Enter, c, Ctrl+Tab and d turn the text into a, b and
        // c, tab, d on three lines.
        lines->moveCursor(QTextCursor::End);
        Type(lines, Qt::Key_Return);
        Type(lines, Qt::Key_C, Qt::NoModifier, "c");
        Type(lines, Qt::Key_Tab, Qt::ControlModifier);
        Type(lines, Qt::Key_D, Qt::NoModifier, "d");
        // This key carries a tab as its text, so an edit that handled it itself would insert one.
        Type(lines, Qt::Key_Tab, Qt::NoModifier, "\t");
        EXPECT_EQ(lines->toPlainText(), "a\nb\nc\td") << "Tab moves on instead of typing";
        EXPECT_TRUE(top->isVisible()) << "Enter in the script box ended nothing";
        Type(lower, Qt::Key_X, Qt::ShiftModifier, "X");
        // Edit 1102 lacks STYLE_WANTRETURN, so a plain Enter would press the default button here;
        // with Ctrl held it makes a line.
        Type(lower, Qt::Key_Return, Qt::ControlModifier);
        Type(lower, Qt::Key_Y, Qt::NoModifier, "y");
        EXPECT_EQ(lower->toPlainText(), "x\ny") << "lower-cased as typed; Ctrl+Enter makes the line";
        // Set before the last key, since that Enter ends the dialog.
        bSeen = true;
        Type(lower, Qt::Key_Return); // the default button
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(dlg.m_strLines, "a\nb\nc\td");
    EXPECT_EQ(dlg.m_strLower, "x\ny");
}

namespace {

// The keyboard dialog: a read-only field, a number, two radio groups (the third button of the
// first one disabled), a check box and OK.
class CKeysDlg : public CDialog {
public:
    CKeysDlg() : CDialog(705) {}
    std::string m_strFrom = "from.txt";
    std::int32_t m_nCount = 12;
    // The first group starts at its second button, Two; -1 leaves the second group without a
    // checked button.
    int m_nKind = 1, m_nWay = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1200, m_strFrom);
        DDX_Text(pDX, 1201, m_nCount);
        DDX_Radio(pDX, 1210, m_nKind);
        DDX_Radio(pDX, 1213, m_nWay);
    }
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // With Three disabled, an arrow down from Two has to wrap around to One.
        EnableDlgItem(1212, false);
        return true;
    }
};

// A dialog whose template asks for nothing but the check of one radio button (0: none).
class CPlainDlg : public CDialog {
public:
    // Serves several templates, so the tests can look at the initial focus without a dialog class
    // for each.
    CPlainDlg(int nTemplateId, int nCheckId) : CDialog(nTemplateId), m_nCheckId(nCheckId) {}

protected:
    // The base call is left out, as there are no members to load; the edits keep the template's
    // text, which is why the number field of dialog 705 is empty here.
    bool OnInitDialog() override
    {
        if (m_nCheckId != 0)
            CheckRadioButton(m_nCheckId);
        return true;
    }
    int m_nCheckId;
};

// The widget that shows control nId of a dialog on the screen.
QWidget* WidgetOf(CWnd& wnd, int nId)
{
    // The peer keeps its widgets in the order of the window's controls, so the control's index
    // picks the widget. The result is nullptr when the window has no Qt peer, for instance before
    // it is opened, or has no such control.
    auto* peer = dynamic_cast<CQtWindowPeer*>(wnd.m_pPeer.get());
    int index = wnd.FindControlIndex(nId);
    return peer != nullptr && index >= 0 ? peer->m_widgets[static_cast<std::size_t>(index)] : nullptr;
}

// Presses a key where the focus is, as the keyboard would.
void Press(QWidget* top, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Without a focused widget the key goes to the window itself, so that sendEvent always gets a
    // receiver.
    QWidget* target = top->focusWidget() != nullptr ? top->focusWidget() : top;
    Type(target, nKey, modifiers);
}

} // namespace

// The focus starts where typing goes: read-only fields are passed over, an edit's text is selected
// whole, a radio group is entered at its checked button, and with nothing to type into, the
// first button.
TEST_F(CQtTest, InitialFocusGoesWhereTypingGoes)
{
    CQtBackend backend;
    SetBackend(&backend);
    // In the first row CPlainDlg loads no members, so the text of the focused edit is empty; the
    // word none would mean that neither a button nor a line edit has the focus.
    struct {
        int nTemplate;
        int nCheckId;
        const char* pszFocus;
    } const cases[] = {
        {705, 0, ""},         // the empty number field after the read-only one
        {706, 0, "OK"},       // only read-only fields
        {707, 1401, "512"},   // the checked button of the group, not the first
        {707, 0, "1024"},     // none checked: the first
    };
    for (const auto& c : cases) {
        QString focus = "none";
        QTimer::singleShot(0, [&] {
            auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(top, nullptr);
            auto closeAtEnd = qScopeGuard([top] { top->reject(); }); // also after a failed assertion
            QWidget* widget = top->focusWidget();
            // A button is reported by its caption and an edit by its text, with a word of its own
            // for a read-only edit, so focus on the wrong kind of field shows up in the
            // comparison.
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                focus = button->text();
            else if (auto* edit = qobject_cast<QLineEdit*>(widget))
                focus = edit->isReadOnly() ? "read-only" : edit->text();
        });
        CPlainDlg dlg(c.nTemplate, c.nCheckId);
        dlg.DoModal();
        EXPECT_EQ(focus.toStdString(), c.pszFocus) << c.nTemplate << " " << c.nCheckId;
    }
    // The cases above have an empty number field, where a selection cannot be seen; this dialog
    // loads 12 into it.
    CKeysDlg keys;
    QTimer::singleShot(0, [&] {
        auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(top, nullptr);
        auto closeAtEnd = qScopeGuard([top] { top->reject(); }); // also after a failed assertion
        auto* count = qobject_cast<QLineEdit*>(top->focusWidget());
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->text(), "12");
        EXPECT_EQ(count->selectedText(), "12") << "typing replaces the whole number";
    });
    keys.DoModal();
}

// A radio group is one Tab stop, entered at its checked button (or its first); the arrows check the
// next or previous button of the group, wrapping and passing over disabled ones, and the data
// exchange sees the button they checked.
TEST_F(CQtTest, RadioGroupIsOneTabStopAndArrowsCheck)
{
    CQtBackend backend;
    SetBackend(&backend);
    CKeysDlg dlg;
    std::vector<std::string> steps;
    QTimer::singleShot(0, [&] {
        auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(top, nullptr);
        auto closeAtEnd = qScopeGuard([top] { top->reject(); }); // also after a failed assertion
        // Keyboard focus works within the active window, and no user is there to activate this
        // one.
        top->activateWindow();
        QApplication::setActiveWindow(top);
        // Records one step as the key, the caption of the focused button and, in brackets, the
        // captions of all checked radio buttons joined by plus signs. A question mark means that
        // something other than a button has the focus.
        auto note = [&](const char* pszKey) {
            std::string checked;
            for (QRadioButton* radio : top->findChildren<QRadioButton*>()) {
                if (radio->isChecked())
                    checked += (checked.empty() ? "" : "+") + radio->text().toStdString();
            }
            auto* focus = qobject_cast<QAbstractButton*>(top->focusWidget());
            steps.push_back(std::string(pszKey) + ": " + (focus != nullptr ? focus->text().toStdString() : "?") +
                            " [" + checked + "]");
        };
        // The focus starts in the number field, so this first Tab enters the first group, at Two
        // and not at its first button.
        Press(top, Qt::Key_Tab);
        note("Tab");
        Press(top, Qt::Key_Tab);
        note("Tab");
        // Going back from the second group must also enter the first one at its checked button.
        Press(top, Qt::Key_Backtab, Qt::ShiftModifier);
        note("Backtab");
        Press(top, Qt::Key_Down);
        note("Down");
        Press(top, Qt::Key_Up);
        note("Up");
        Press(top, Qt::Key_Left);
        note("Left");
        // Tab by itself checks nothing: it enters the second group at Up, still unchecked. The
        // arrow then moves on to Down and checks it, which is why Up is passed without being
        // checked.
        Press(top, Qt::Key_Tab);
        Press(top, Qt::Key_Right);
        note("Tab Right");
        Press(top, Qt::Key_Right);
        note("Right");
        Press(top, Qt::Key_Tab);
        note("Tab");
        // The dialog is to end with OK from here on, so the guard must no longer reject it.
        closeAtEnd.dismiss();
        for (QPushButton* button : top->findChildren<QPushButton*>()) {
            if (button->text() == "OK")
                button->click();
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "Tab: Two [Two]",
                         "Tab: Up [Two]",
                         "Backtab: Two [Two]",
                         "Down: One [One]",       // Three is disabled: passed over, and around
                         "Up: Two [Two]",         // around the other way, over Three again
                         "Left: One [One]",
                         "Tab Right: Down [One+Down]", // none was checked in the second group
                         "Right: Up [One+Up]",
                         "Tab: Again [One+Up]",
                     }));
    // Both members are positions in their group: One and Up are the first buttons, so 0 each.
    EXPECT_EQ(dlg.m_nKind, 0);
    EXPECT_EQ(dlg.m_nWay, 0);
}

// After a failed check the field that failed has the focus with its whole text selected, once the
// message is closed.
TEST_F(CQtTest, FailedFieldGetsTheFocusWithItsTextSelected)
{
    CQtBackend backend;
    SetBackend(&backend);
    CKeysDlg dlg;
    std::string message, selected;
    bool bFocused = false;
    QTimer::singleShot(0, [&] {
        auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(top, nullptr);
        auto closeAtEnd = qScopeGuard([top] { top->reject(); }); // also after a failed assertion
        // Looked up by control number, because dialog 705 has two line edits and the first is the
        // read-only one.
        auto* count = qobject_cast<QLineEdit*>(WidgetOf(dlg, 1201));
        ASSERT_NE(count, nullptr);
        count->setFocus();
        // Moves the cursor to the end without selecting. The number is selected when the dialog
        // opens, and typing over the selection would leave x instead of 12x.
        count->end(false);
        count->insert("x"); // typed
        ASSERT_EQ(count->text(), "12x");
        QWidget* again = WidgetOf(dlg, 1220);
        ASSERT_NE(again, nullptr);
        // Moves the focus away from the number field, so that finding it there later is the work
        // of the failed check.
        again->setFocus(Qt::MouseFocusReason);
        // Has to be queued before the click below: the click blocks in the message box, and this
        // timer runs in that box's event loop to close it.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text().toStdString();
                box->button(QMessageBox::Ok)->click();
            }
        });
        for (QPushButton* button : top->findChildren<QPushButton*>()) {
            if (button->text() == "OK")
                button->click(); // returns once the message was answered
        }
        // Taken while the dialog is still open; the guard rejects it when the lambda ends, hence
        // the IDCANCEL below.
        bFocused = top->focusWidget() == count;
        selected = count->selectedText().toStdString();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(message, "Please enter an integer.");
    EXPECT_TRUE(bFocused);
    EXPECT_EQ(selected, "12x");
}

// A message box is as wide as its caption needs in the title bar beside the window manager's
// buttons, but never wider than the screen.
TEST_F(CQtTest, MessageBoxIsWideEnoughForItsCaption)
{
    CQtBackend backend;
    SetBackend(&backend);
    // One caption of ordinary length, and one of 300 wide letters that is meant to exceed the
    // screen and so test the upper limit.
    for (const std::string& caption : {std::string("Calbrin Windows Application"), std::string(300, 'W')}) {
        m_app.m_strAppName = caption;
        int width = 0, needed = 0, screen = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Estimates the title bar from outside: the caption in bold, plus four times the
            // font's height as room for the buttons.
            QFont bold = box->font();
            bold.setBold(true);
            QFontMetrics metrics(bold);
            needed = metrics.horizontalAdvance(box->windowTitle()) + 4 * metrics.height();
            width = box->width();
            screen = box->screen()->availableGeometry().width();
            box->button(QMessageBox::Ok)->click();
        });
        AfxMessageBox("No input file specified");
        // The smaller of the two applies, since a box cannot be asked to show a caption that is
        // wider than the screen.
        EXPECT_GE(width, std::min(needed, screen)) << caption;
        EXPECT_LE(width, screen) << caption;
    }
}

TEST_F(CQtTest, EscapeCancelsThroughTheDialogsHandler)
{
    CQtBackend backend;
    SetBackend(&backend);
    CSampleDlg dlg;
    QTimer::singleShot(0, [] {
        // QDialog calls reject itself when Escape is pressed, so this takes the same way without a
        // key event.
        if (auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            top->reject();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CQtTest, ModelessWindowShowsEachChangeWhenRepainted)
{
    CQtBackend backend;
    SetBackend(&backend);
    CDialog progress(702);
    // Create returns at once, unlike DoModal, so this test needs no timer and goes on in a
    // straight line.
    ASSERT_TRUE(progress.Create());
    QWidget* window = nullptr;
    // A modeless window is not the active modal widget; it is found among the top-level windows by
    // its caption.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == "Reading....")
            window = top;
    }
    ASSERT_NE(window, nullptr);
    // Follows from DLG_NOCLOSE in the template.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    auto* edit = window->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    for (const char* name : {"DOC/A.TXT", "doc/b.txt"}) {
        // The edit has STYLE_LOWERCASE, so DOC/A.TXT is held as doc/a.txt; the widget is compared
        // with the window's own text and not with the name passed in.
        progress.SetDlgItemText(1015, name);
        progress.UpdateWindow(); // no event loop runs meanwhile: the repaint shows it
        EXPECT_EQ(edit->text().toStdString(), progress.GetDlgItemText(1015));
    }
    // A QPointer turns null when its object is deleted, so the check below shows that
    // DestroyWindow deletes the widget before it returns and does not merely hide it.
    QPointer<QWidget> guard(window);
    progress.DestroyWindow();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(CQtTest, CaptionsFitTheirControlsInTheStandInFace)
{
    CQtBackend backend;
    SetBackend(&backend);
    CDialog dlg(703);
    QTimer::singleShot(0, [] {
        QWidget* top = QApplication::activeModalWidget();
        ASSERT_NE(top, nullptr);
        auto* check = top->findChild<QCheckBox*>();
        auto* label = top->findChild<QLabel*>();
        ASSERT_TRUE(check && label);
        // The template gives this check box 62 units for a long caption, so its widget must grow
        // beyond that size to hold the text.
        EXPECT_GE(check->width(), check->sizeHint().width());
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        auto* button = top->findChild<QPushButton*>();
        // Growing controls may reach past the template's width, and the window has to follow them.
        EXPECT_LE(button->geometry().right(), top->width()) << "the window widens with its controls";
        static_cast<QDialog*>(top)->reject();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CQtTest, PictureOfADialog)
{
    std::filesystem::path path = PictureDir() / "dialog-700.png";
    // Removes the picture of an earlier run, which could otherwise be read back below although
    // nothing was saved.
    std::filesystem::remove(path);
    CSampleDlg dlg;
    ASSERT_TRUE(SaveDialogPicture(dlg, path.string()));
    QImage image(QString::fromStdString(path.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 200) << "200 dialog units are wider than 200 pixels";
    EXPECT_GT(image.height(), 110);
    // Taking the picture also ends the dialog, with the same result as cancelling it.
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
}

namespace {

// Gives the document a title, which the frame shows after the application's name.
class CSampleDoc : public CDocument {
public:
    bool OnNewDocument() override
    {
        // Comes before SetTitle, so that the base class cannot replace the title set here.
        CDocument::OnNewDocument();
        SetTitle("/home/user/src");
        return true;
    }
};

// Shows two report lines of fixed columns. Each starts with three numbers of 8 columns and a
// blank, so the name begins at position 25; the selection test below counts on this.
class CSampleEditView : public CEditView {
public:
    void OnInitialUpdate() override
    {
        SetReadOnly();
        SetFixedFont();
        SetText("      12      40     310 a.c\r\n      12      40     310 total\r\n");
    }
};

// A form view on child template 701, with its list box 1000 stretched over the whole client area.
class CSampleListView : public CFormView {
public:
    CSampleListView() : CFormView(701) { FillClientWith(1000); }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1000, m_list); }
    void OnInitialUpdate() override
    {
        // The list is filled after the base call, since m_list has to be attached to its control
        // by then.
        CFormView::OnInitialUpdate();
        m_list.AddString("100644 1     0     0      1234  05/03/1996  doc/readme.txt");
        m_list.AddString("040755 1     0     0         0  05/03/1996  doc/");
    }
    CListBox m_list;
};

class CSampleFrame : public CFrameWnd {
public:
    bool OnCreate() override
    {
        // The chain stops at the first step that fails and OnCreate then returns false. Each bar
        // has to be created before its buttons or indicators are loaded.
        return m_toolBar.Create(this) && m_toolBar.LoadToolBar(2) && m_statusBar.Create(this) &&
               m_statusBar.SetIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL});
    }
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
};

// Builds a frame with the given view and frame class, saves a picture of it and hands back its
// caption. False means that no main window came up or the picture could not be saved.
template <class TView, class TFrame>
bool RunAndPicture(CWinApp& app, const std::filesystem::path& path, std::string& caption)
{
    // The frame is built unattended, then pictured with real widgets.
    CScriptBackend script({}, [](const std::string&) {});
    SetBackend(&script);
    // The number 2 selects the menu, the toolbar and the title string of the window.
    app.AddDocTemplate(CSingleDocTemplate::Make<CSampleDoc, TFrame, TView>(2));
    app.OnFileNew();
    if (app.m_pMainWnd == nullptr)
        return false;
    // Read while the window exists; the documents are released further down.
    caption = app.m_pMainWnd->GetWindowText();
    bool bSaved = SaveFramePicture(*app.m_pMainWnd, path.string());
    app.ReleaseDocuments();
    // The script backend is a local of this function, so it is uninstalled before it goes out of
    // scope, and after the documents are released.
    SetBackend(nullptr);
    return bSaved;
}

} // namespace

TEST_F(CQtTest, PictureOfAMainWindowWithAnEditView)
{
    std::string caption;
    std::filesystem::path path = PictureDir() / "frame-edit.png";
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    ASSERT_TRUE((RunAndPicture<CSampleEditView, CFrameWnd>(m_app, path, caption)));
    EXPECT_EQ(caption, "Sample App - /home/user/src");
    EXPECT_FALSE(QImage(QString::fromStdString(path.string())).isNull());
}

TEST_F(CQtTest, PictureOfAMainWindowWithBarsAndAList)
{
    std::string caption;
    std::filesystem::path path = PictureDir() / "frame-list.png";
    // Compared with the picture above, this frame has a toolbar and a status bar and shows a form
    // view.
    ASSERT_TRUE((RunAndPicture<CSampleListView, CSampleFrame>(m_app, path, caption)));
    EXPECT_FALSE(QImage(QString::fromStdString(path.string())).isNull());
}

TEST_F(CQtTest, MainWindowRunsCommandsFromItsMenu)
{
    CQtBackend backend;
    SetBackend(&backend);
    m_app.AddDocTemplate(CSingleDocTemplate::Make<CSampleDoc, CSampleFrame, CSampleEditView>(2));
    // Creates the document, the frame and the view from the template added above, and thereby sets
    // m_pMainWnd.
    m_app.OnFileNew();
    CFrameWnd* pFrame = m_app.m_pMainWnd;
    ASSERT_NE(pFrame, nullptr);
    QMainWindow* window = FrameWindowOf(*pFrame);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Sample App - /home/user/src");
    QMenu* tools = nullptr;
    // The submenu hangs below the View menu, so all menus under the menu bar are searched and not
    // just its top row.
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
        if (menu->title() == "&Tools")
            tools = menu;
    }
    ASSERT_NE(tools, nullptr) << "a submenu of the View menu";
    EXPECT_EQ(tools->actions().size(), 1);
    auto* view = static_cast<CEditView*>(pFrame->GetActiveView());
    EXPECT_EQ(DisplayedViewText(*pFrame).substr(0, 9), "      12 ");
    // A selection made in the widget across a line break is the model's CR LF text.
    auto* edit = window->findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    QTextCursor cursor = edit->textCursor();
    // Position 25 is the start of a.c in the first line. Qt counts the line break as one position,
    // so 25 to 35 covers three letters, the break and six blanks; the model gives the same stretch
    // as 11 characters, because its break is CR LF.
    cursor.setPosition(25);
    cursor.setPosition(35, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    EXPECT_EQ(view->GetSelectedText(), "a.c\r\n      ");
    EXPECT_TRUE(pFrame->SendCommand(ID_EDIT_COPY));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "a.c\r\n      ");
    // Now the other way round: a selection set in the model must appear in the widget. The first 8
    // characters are the first number with its leading blanks.
    view->SetSel(0, 8);
    EXPECT_EQ(edit->textCursor().selectedText(), "      12");
    QTimer::singleShot(0, [&] {
        // The status bar is switched off before Exit is triggered, as there is no window left to
        // act on afterwards.
        for (QAction* action : window->actions()) {
            if (action->text() == "&Status Bar")
                action->trigger();
        }
        for (QAction* action : window->actions()) {
            if (action->text() == "E&xit")
                action->trigger();
        }
    });
    m_app.m_pMainWnd && !m_app.m_pMainWnd->IsDestroyed() ? backend.RunMessageLoop(m_app) : 0;
    // The window is closed but its frame object is still read here, so ReleaseDocuments comes
    // after these checks.
    EXPECT_FALSE(static_cast<CSampleFrame*>(pFrame)->m_statusBar.m_bVisible);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr) << "Exit closed the main window";
    m_app.ReleaseDocuments();
}

namespace {

// A program whose start-up dialog is answered by a user pressing OK, then Exit.
class CDialogDoc : public CDocument {
public:
    // Opens a dialog while the document is still being made. Cancelling it returns false, so no
    // new document comes about; with OK the file names become the title, in lower case as the edit
    // left them.
    bool OnNewDocument() override
    {
        CDocument::OnNewDocument();
        CSampleDlg dlg;
        if (dlg.DoModal() != IDOK)
            return false;
        SetTitle(dlg.m_strFiles);
        return true;
    }
};

class CWindowedApp : public CWinApp {
public:
    // The timer is queued before OnFileNew, because that call blocks in the document's dialog
    // until OK is pressed.
    bool InitInstance() override
    {
        RegisterResources(kResources);
        SetDialogBkColor();
        AddDocTemplate(CSingleDocTemplate::Make<CDialogDoc, CSampleFrame, CSampleEditView>(2));
        QTimer::singleShot(0, [this] { PressOk(); });
        OnFileNew();
        return true;
    }
    // Waits for the dialog by trying again every 10 ms, since the timer may fire before a modal
    // window is up.
    void PressOk()
    {
        QWidget* top = QApplication::activeModalWidget();
        if (top == nullptr) {
            QTimer::singleShot(10, [this] { PressOk(); });
            return;
        }
        m_bDialogSeen = true;
        for (QPushButton* button : top->findChildren<QPushButton*>()) {
            if (button->text() == "OK")
                button->click();
        }
        // Queued instead of run directly: while the button's click is being handled, DoModal has
        // not returned and the main window does not exist. By the time this runs, OnFileNew has
        // made the frame.
        QTimer::singleShot(0, [this] {
            m_strCaption = FrameWindowOf(*m_pMainWnd)->windowTitle().toStdString();
            m_pMainWnd->SendCommand(ID_APP_EXIT);
        });
    }
    bool m_bDialogSeen = false;
    std::string m_strCaption;
};

} // namespace

TEST_F(CQtTest, WholeProgramWithRealWindows)
{
    CWindowedApp app;
    // Writable arrays, because argv holds pointers to non-const char; the list ends in a null
    // pointer as main receives it.
    char arg0[] = "/opt/corvane/sample";
    char arg1[] = "-w";
    char* argv[] = {arg0, arg1, nullptr};
    // Returns after the Exit command has closed the main window, so the checks below see the state
    // at the end of the program.
    EXPECT_EQ(RunQtApplication(app, 2, argv), 0);
    EXPECT_TRUE(app.m_bDialogSeen);
    EXPECT_EQ(app.m_strCaption, "Sample App - *.txt");
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // The command line is kept without the program's path.
    EXPECT_EQ(app.m_strCmdLine, "-w");
}

TEST_F(CQtTest, MessageBoxesCarryTheTitleIconAndAnswer)
{
    CQtBackend backend;
    SetBackend(&backend);
    // The caption of a message box is the application's name, which is set by hand here because
    // InitInstance does not run.
    m_app.m_strAppName = "Sample App";
    // Each row gives the flags, the button pressed in the box, the icon expected and the answer.
    // The exclamation flag corresponds to Qt's warning icon.
    struct {
        unsigned nType;
        QMessageBox::StandardButton nPress;
        QMessageBox::Icon nIcon;
        int nResult;
    } const cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Ok, QMessageBox::Warning, IDOK},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, QMessageBox::Question, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Yes, QMessageBox::Question, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Cancel, QMessageBox::Question, IDCANCEL},
    };
    for (const auto& c : cases) {
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            icon = box->icon();
            // Presses the button through the box, so the test does not depend on how its caption
            // is worded.
            box->button(c.nPress)->click();
        });
        EXPECT_EQ(AfxMessageBox("cant open input file", c.nType), c.nResult);
        EXPECT_EQ(caption, "Sample App");
        EXPECT_EQ(icon, c.nIcon);
    }
}

TEST_F(CQtTest, EnterInAQuestionPressesItsDefaultButton)
{
    CQtBackend backend;
    SetBackend(&backend);
    // The first button, Yes, is the default unless MB_DEFBUTTON2 moves it to the second, No.
    const std::pair<unsigned, int> cases[] = {
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
    };
    for (const auto& [nType, nAnswer] : cases) {
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // The key goes to the box itself and not to one of its buttons, so the answer shows
            // which button the box takes as its default.
            QApplication::sendEvent(box, &enter);
        });
        EXPECT_EQ(AfxMessageBox("Replace all members of a.tar?", nType), nAnswer) << nType;
    }
}

TEST_F(CQtTest, FileDialogAnswersAnAbsolutePath)
{
    CQtBackend backend;
    SetBackend(&backend);
    // mkdtemp replaces the six X in place, so afterwards the same string holds the name of the
    // directory made.
    std::string pattern = (std::filesystem::temp_directory_path() / "fw-qt-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    CFileDialog save(false, "", "*.*", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    save.m_strInitialDir = dir.string();
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
        // A bare name is selected, and the dialog must answer it joined to the initial directory.
        chooser->selectFile("report.txt");
        // accept is a protected slot of QFileDialog, so it cannot be called directly and is
        // invoked by name.
        QMetaObject::invokeMethod(chooser, "accept");
    });
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), (dir / "report.txt").string());
    // The second dialog needs a timer of its own, as the first one has already fired.
    QTimer::singleShot(0, [] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            chooser->reject();
    });
    CFileDialog open(true);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    std::filesystem::remove_all(dir);
}

// The file-name field starts with the name the caller gives, wildcards and all; a name with
// wildcards accepted there lists what it matches and leaves the dialog open for the choice.
TEST_F(CQtTest, FileDialogStartsWithTheGivenNameAndTakesWildcardsAsAFilter)
{
    CQtBackend backend;
    SetBackend(&backend);
    CTempDir dir;
    dir.WriteFile("notes.txt", "a");
    dir.WriteFile("main.c", "b");
    // As a filter *.* becomes a lone star, so that names without a dot are listed too. A plain
    // name such as report.txt sets no filter of its own, and the one for all files stays.
    struct {
        bool bOpen;
        const char* pszName;
        QStringList filters; // what the list shows at the start
    } const cases[] = {
        {false, "*.*", {"*"}}, {true, "*.*", {"*"}}, {false, "report.txt", {"All Files (*)"}}, {true, "*.c", {"*.c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bOpen ? "open " : "save ") + c.pszName);
        CFileDialog file(c.bOpen, "", c.pszName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        file.m_strInitialDir = dir.Path();
        QString shown;
        QStringList filters, filtersAfter;
        bool bOpenAfterPattern = false;
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            // The object name that Qt's own file dialog gives to its name field.
            auto* field = chooser->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(field, nullptr);
            shown = field->text();
            filters = chooser->nameFilters();
            // A pattern is no file to answer with: accepting it must swap the filter and keep the
            // dialog open, after which a real name ends it.
            field->setText("*.txt");
            QMetaObject::invokeMethod(chooser, "accept");
            bOpenAfterPattern = chooser->isVisible();
            filtersAfter = chooser->nameFilters();
            // The open dialog gets a file that was written above, the save dialog a name that does
            // not exist yet.
            field->setText(c.bOpen ? "notes.txt" : "new.txt");
            QMetaObject::invokeMethod(chooser, "accept");
        });
        int result = file.DoModal();
        EXPECT_EQ(shown.toStdString(), c.pszName);
        EXPECT_EQ(filters, c.filters);
        EXPECT_TRUE(bOpenAfterPattern);
        EXPECT_EQ(filtersAfter, QStringList{"*.txt"});
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(file.GetPathName(), dir.Join(c.bOpen ? "notes.txt" : "new.txt"));
    }
}

// Here the Open button is clicked instead of calling accept, because a disabled button would keep
// the user from entering a pattern at all.
TEST_F(CQtTest, FileDialogForExistingFilesTakesAPatternByItsButton)
{
    CQtBackend backend;
    SetBackend(&backend);
    CTempDir dir;
    dir.WriteFile("notes.txt", "a");
    dir.WriteFile("main.c", "b");
    CFileDialog file(true, "", "*.*", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    file.m_strInitialDir = dir.Path();
    bool bEnabledAtStart = false, bEnabledForPattern = false, bStillOpen = false;
    QStringList filtersAfter;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        auto* field = chooser->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = chooser->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(buttons, nullptr);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr);
        // Runs the event loop for 200 ms in slices of at most 20 ms. A single pass could end
        // before the listing arrives, and the state of the button would be read too early.
        auto settle = [] { // the dialog checks its name again as the folder's listing arrives
            QDeadlineTimer deadline(200);
            while (!deadline.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        settle();
        bEnabledAtStart = open->isEnabled();
        field->setText("*.txt");
        settle();
        // No file is called *.txt, yet the button must stay enabled so that the pattern can be
        // used as a filter.
        bEnabledForPattern = open->isEnabled();
        open->click();
        bStillOpen = chooser->isVisible();
        filtersAfter = chooser->nameFilters();
        field->setText("notes.txt");
        // Lets the dialog take in the changed name before the button is pressed again.
        QApplication::processEvents();
        open->click();
    });
    EXPECT_EQ(file.DoModal(), IDOK);
    EXPECT_TRUE(bEnabledAtStart);
    EXPECT_TRUE(bEnabledForPattern);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(filtersAfter, QStringList{"*.txt"});
    EXPECT_EQ(file.GetPathName(), dir.Join("notes.txt"));
}

namespace {

// The output window of a report: a few short lines, or a screenful of narrow ones before wide
// ones (du's deep paths), which only scrolling reaches.
class CReportView : public CEditView {
public:
    // Static because the document template makes the view itself, so a test has no instance to set
    // the choice on. OnInitialUpdate reads it, hence it must be set before OnFileNew.
    static inline bool s_bLong = false;
    void OnInitialUpdate() override
    {
        SetReadOnly();
        SetFixedFont();
        std::string text = "       7       9      72 main.c\r\n       1       3      18 util.h\r\n";
        // The condition includes s_bLong, so the short report skips both loops and has 2 lines,
        // while the long one has 2 + 80 + 20 = 102. The wide lines come last and start out of
        // sight, so the horizontal range must take in lines that are not on the screen.
        for (int i = 0; s_bLong && i < 80; ++i)
            text += std::to_string(i) + "\r\n";
        for (int i = 0; s_bLong && i < 20; ++i)
            text += "   12345  /home/user/projects/a/rather/deep/directory/of/sources/and/of/their/tests/and/fixtures/" +
                    std::to_string(i) + "\r\n";
        SetText(text);
    }
};

} // namespace

// Both bars stay inside the window at small sizes; with text longer and wider than the view they
// scroll it, with text that fits they are there and still.
TEST_F(CQtTest, OutputWindowKeepsBothScrollBarsAtAnySize)
{
    CQtBackend backend;
    SetBackend(&backend);
    m_app.AddDocTemplate(CSingleDocTemplate::Make<CSampleDoc, CFrameWnd, CReportView>(2));
    struct {
        bool bLong;
        QSize size;
    } const cases[] = {
        {true, {300, 250}}, {true, {400, 200}}, {true, {640, 480}}, {false, {300, 250}}, {false, {400, 200}},
    };
    for (const auto& c : cases) {
        // Goes before OnFileNew, which fills the view with the new text.
        CReportView::s_bLong = c.bLong;
        m_app.OnFileNew();
        ASSERT_NE(m_app.m_pMainWnd, nullptr);
        QMainWindow* window = FrameWindowOf(*m_app.m_pMainWnd);
        auto* edit = window->findChild<QPlainTextEdit*>();
        ASSERT_NE(edit, nullptr);
        window->resize(c.size);
        // Lets the new size reach the layout before the bars are measured.
        QApplication::processEvents();
        for (QScrollBar* bar : {edit->horizontalScrollBar(), edit->verticalScrollBar()}) {
            SCOPED_TRACE(std::string(c.bLong ? "long" : "short") + " report at " + std::to_string(c.size.width()) +
                         "x" + std::to_string(c.size.height()) +
                         (bar->orientation() == Qt::Horizontal ? ", horizontal bar" : ", vertical bar"));
            EXPECT_TRUE(bar->isVisible());
            // The bar's place in the window's coordinates; its own geometry is relative to its
            // parent and could not be compared with the window.
            QRect shown(bar->mapTo(window, QPoint(0, 0)), bar->size());
            EXPECT_TRUE(window->rect().contains(shown));
            // The smaller side is the bar's thickness, whichever way it runs, so a bar squeezed to
            // a thin strip is noticed.
            EXPECT_GE(std::min(shown.width(), shown.height()), 8);
            bar->setValue(0);
            // One page step from the start. The value must move when the text is longer or wider
            // than the view.
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            if (c.bLong) {
                EXPECT_GT(bar->maximum(), 0);
                EXPECT_GT(bar->value(), 0) << "a page further";
            } else if (bar->orientation() == Qt::Vertical) {
                // This is checked for the vertical bar alone: two lines fit in height at both
                // sizes, while nothing is claimed about their width in a small window.
                EXPECT_EQ(bar->maximum(), 0) << "two lines fit";
            }
        }
    }
    // Closes the window first and then releases the documents made from the template.
    m_app.m_pMainWnd->DestroyWindow();
    m_app.ReleaseDocuments();
}
