// Dialog data exchange: integer parsing and its message, the length and range checks, radio group
// indices, lower-case edits; the failing field gets the focus and the exchange stops there.
#include <gtest/gtest.h>

#include <climits>

#include "script_fixture.h"
#include "test_dialog.h"

namespace {

class CDdxTest : public CScriptTest {
protected:
    // The script goes in first and the resources are registered before FindDialogTemplate runs,
    // because its result is dereferenced without a check.
    void SetUp() override
    {
        ASSERT_TRUE(UseScript(""));
        RegisterTestResources();
        m_app.m_strAppName = "Test App";
        m_dlg.LoadControls(*FindDialogTemplate(IDD_TEST));
        // An empty field is no integer, so a test that saves the whole dialog without caring about
        // the count needs a number here, or UpdateData(true) would fail on this control.
        m_dlg.SetDlgItemText(IDC_COUNT, "0");
    }

    CWinApp m_app;
    CTestDlg m_dlg;
};

// A transcript line with tab-separated parts: the kind of event, the box's title, its text and the
// answer. The title is the m_strAppName given in SetUp, so the two have to stay the same.
const char kIntegerMessage[] = "message\tTest App\tPlease enter an integer.\tOK";

// One text tried against several integer types. The value is compared only for the types that
// accept the text, so the 0 in fully rejected rows is a filler.
struct CIntegerCase {
    const char* pszText;
    bool bInt16, bInt32, bUint16; // accepted by each type
    long long nValue;
};

// The rows sit on both sides of each type's limits: 32767 fits all three types, 32768 no longer
// fits 16 signed bits but still fits 16 unsigned ones, and 65536 is left to 32 bits. Negative
// numbers are refused for the unsigned type, not wrapped. Blanks around a number and a plus sign
// are accepted, while blanks inside it, trailing letters and hexadecimal are not.
const CIntegerCase kIntegerCases[] = {
    {"12", true, true, true, 12},
    {"  -5 ", true, true, false, -5},
    {"+7", true, true, true, 7},
    {"0", true, true, true, 0},
    {"32767", true, true, true, 32767},
    {"32768", false, true, true, 32768},
    {"-32768", true, true, false, -32768},
    {"-32769", false, true, false, -32769},
    {"65535", false, true, true, 65535},
    {"65536", false, true, false, 65536},
    {"2147483647", false, true, false, 2147483647LL},
    {"2147483648", false, false, false, 0},
    {"-2147483648", false, true, false, -2147483648LL},
    {"99999999999999999999999", false, false, false, 0},
    {"", false, false, false, 0},
    {"   ", false, false, false, 0},
    {"abc", false, false, false, 0},
    {"1 2", false, false, false, 0},
    {"12x", false, false, false, 0},
    {"-", false, false, false, 0},
    {"0x10", false, false, false, 0},
};

// Runs one saving exchange of IDC_COUNT on its own, without the dialog's other fields. Lines,
// focus and value are reset first, so that nothing left by an earlier row or type can satisfy the
// checks.
template <class T>
void CheckIntegerCase(CTestDlg& dlg, std::vector<std::string>& lines, const CIntegerCase& c, bool bAccepted)
{
    SCOPED_TRACE(std::string("text \"") + c.pszText + "\", " + std::to_string(sizeof(T) * 8) + " bits");
    lines.clear();
    // A rejected row leaves the focus on IDC_COUNT. Unless it is moved away, the focus check at
    // the end could pass on the strength of the previous row.
    dlg.GotoDlgCtrl(0);
    dlg.SetDlgItemText(IDC_COUNT, c.pszText);
    // 99 is the value of no row, so it shows both that an accepted number was really stored and
    // that a rejected one stored nothing.
    T value = 99;
    CDataExchange dx(&dlg, true);
    DDX_Text(&dx, IDC_COUNT, value);
    EXPECT_EQ(dx.m_bFailed, !bAccepted);
    if (bAccepted) {
        EXPECT_EQ(static_cast<long long>(value), c.nValue);
        EXPECT_TRUE(lines.empty());
        return;
    }
    EXPECT_EQ(value, 99) << "a rejected field leaves the member alone";
    EXPECT_EQ(lines, std::vector<std::string>{kIntegerMessage});
    EXPECT_EQ(dlg.GetFocusId(), IDC_COUNT);
}

} // namespace

TEST_F(CDdxTest, IntegerFieldsAcceptDecimalNumbersOfTheirRange)
{
    for (const CIntegerCase& c : kIntegerCases) {
        CheckIntegerCase<std::int16_t>(m_dlg, m_lines, c, c.bInt16);
        CheckIntegerCase<std::int32_t>(m_dlg, m_lines, c, c.bInt32);
        CheckIntegerCase<std::uint16_t>(m_dlg, m_lines, c, c.bUint16);
        // A long follows the 32-bit column even on platforms where it has 64 bits, so 2147483648
        // must be refused here too.
        CheckIntegerCase<long>(m_dlg, m_lines, c, c.bInt32);
    }
}

TEST_F(CDdxTest, LoadingWritesDecimalText)
{
    m_dlg.m_nCount = -123;
    m_dlg.UpdateData(false);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_COUNT), "-123");
}

TEST_F(CDdxTest, FirstFailureStopsTheExchangeAndFocusesItsField)
{
    // Fills the controls from the members before the test edits them. Run later, it would
    // overwrite the texts set below.
    m_dlg.UpdateData(false);
    // This is 13 characters, one over the limit of 12. The count is bad as well, yet one message
    // is expected, because the exchange reaches the name first and stops.
    m_dlg.SetDlgItemText(IDC_NAME, "thirteen char");
    m_dlg.SetDlgItemText(IDC_COUNT, "not a number");
    m_dlg.CheckDlgButton(IDC_FLAG, 1);
    EXPECT_FALSE(m_dlg.UpdateData(true));
    EXPECT_EQ(m_lines, std::vector<std::string>{
                           "message\tTest App\tPlease enter no more than 12 characters.\tOK"});
    EXPECT_EQ(m_dlg.GetFocusId(), IDC_NAME);
    EXPECT_EQ(m_dlg.m_bFlag, 0) << "fields after the failing one are not taken";

    m_lines.clear();
    // Exactly 12 characters, so the limit itself is allowed and the exchange now gets as far as
    // the count.
    m_dlg.SetDlgItemText(IDC_NAME, "twelve chars");
    EXPECT_FALSE(m_dlg.UpdateData(true));
    EXPECT_EQ(m_lines, std::vector<std::string>{kIntegerMessage});
    EXPECT_EQ(m_dlg.GetFocusId(), IDC_COUNT);

    m_dlg.SetDlgItemText(IDC_COUNT, "8");
    EXPECT_TRUE(m_dlg.UpdateData(true));
    EXPECT_EQ(m_dlg.m_strName, "twelve chars");
    EXPECT_EQ(m_dlg.m_nCount, 8);
    EXPECT_EQ(m_dlg.m_bFlag, 1);
}

TEST_F(CDdxTest, MaxCharsCountsCharactersNotBytes)
{
    // The text is 24 bytes long but only 12 characters, so a check that counted bytes would refuse
    // it.
    m_dlg.SetDlgItemText(IDC_NAME, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                   "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"); // twelve two-byte letters
    EXPECT_TRUE(m_dlg.UpdateData(true));
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(CDdxTest, MinMaxIntNamesTheRange)
{
    // Both ends belong to the range: 1 and 100 pass while their neighbours 0 and 101 fail. INT_MIN
    // shows that the comparison holds at the type's lower limit.
    struct {
        std::int32_t nValue;
        bool bOk;
    } const cases[] = {{1, true}, {100, true}, {0, false}, {101, false}, {INT_MIN, false}};
    for (const auto& c : cases) {
        m_lines.clear();
        CDataExchange dx(&m_dlg, true);
        // DDV_MinMaxInt is given a value but no control, so a field is exchanged first, the order
        // in which MFC pairs a check with its control.
        DDX_Text(&dx, IDC_NAME, m_dlg.m_strName);
        DDV_MinMaxInt(&dx, c.nValue, 1, 100);
        EXPECT_EQ(dx.m_bFailed, !c.bOk) << c.nValue;
        if (!c.bOk) {
            EXPECT_EQ(m_lines, std::vector<std::string>{
                                   "message\tTest App\tPlease enter an integer between 1 and 100.\tOK"});
        }
    }
    // 500 is far outside 1 to 100 and would fail when saving. With false the exchange goes from
    // members to controls, and the check lets it through.
    CDataExchange loading(&m_dlg, false);
    DDV_MinMaxInt(&loading, 500, 1, 100);
    EXPECT_FALSE(loading.m_bFailed) << "checks run only when saving";
}

TEST_F(CDdxTest, RadioIndexCountsFromTheGroupsFirstButton)
{
    // The indices start at 0 within each group: 2 checks the third button of group A, and -1
    // leaves all of group B unchecked.
    m_dlg.m_nGroupA = 2;
    m_dlg.m_nGroupB = -1;
    m_dlg.UpdateData(false);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_A0), 0);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_A2), 1);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_B0) + m_dlg.IsDlgButtonChecked(IDC_B1), 0);

    // Both groups are changed before saving, to show that checking a button clears others in its
    // own group only. B1 and A1 are the second buttons of their groups, hence index 1 for each.
    m_dlg.CheckRadioButton(IDC_B1); // STYLE_GROUP keeps group A as it is
    m_dlg.CheckRadioButton(IDC_A1);
    EXPECT_TRUE(m_dlg.UpdateData(true));
    EXPECT_EQ(m_dlg.m_nGroupA, 1);
    EXPECT_EQ(m_dlg.m_nGroupB, 1);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_A2), 0);

    m_dlg.CheckDlgButton(IDC_A1, 0);
    EXPECT_TRUE(m_dlg.UpdateData(true));
    EXPECT_EQ(m_dlg.m_nGroupA, -1) << "no button checked";
}

TEST_F(CDdxTest, RadioGroupsEndAtOtherControls)
{
    // The search starts from a button inside the group and has to walk both ways. The arguments
    // and results are control indices, not IDs, and last is the final button itself, not the place
    // after it.
    int first = 0, last = 0;
    ASSERT_TRUE(m_dlg.RadioGroupRange(m_dlg.FindControlIndex(IDC_A1), first, last));
    EXPECT_EQ(first, m_dlg.FindControlIndex(IDC_A0));
    EXPECT_EQ(last, m_dlg.FindControlIndex(IDC_A2));
    ASSERT_TRUE(m_dlg.RadioGroupRange(m_dlg.FindControlIndex(IDC_B1), first, last));
    EXPECT_EQ(first, m_dlg.FindControlIndex(IDC_B0));
    // A control that is not a radio button belongs to no range, which is reported by the return
    // value.
    EXPECT_FALSE(m_dlg.RadioGroupRange(m_dlg.FindControlIndex(IDC_FLAG), first, last));
}

TEST_F(CDdxTest, LowerCaseEditsLowerCaseAsciiOnly)
{
    // The two bytes c3 89 form one accented capital, which has to come through unchanged, while
    // the T between two of them becomes t. Going byte by byte is harmless as long as bytes above
    // 127 are left alone.
    m_dlg.m_strDir = "/Home/\xc3\x89T\xc3\x89/A";
    m_dlg.UpdateData(false);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_DIR), "/home/\xc3\x89t\xc3\x89/a");
}

TEST(CFormatMessageText, ReplacesNumberedArguments)
{
    // Arguments are picked by number, not by position: %2%1 with a and b gives ba. A number
    // without an argument, such as %3 here, stays in the text as written, and so does a lone
    // percent sign at the end.
    EXPECT_EQ(FormatMessageText("between %1 and %2.", {"1", "100"}), "between 1 and 100.");
    EXPECT_EQ(FormatMessageText("%2%1%3%", {"a", "b"}), "ba%3%");
}
