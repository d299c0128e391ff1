// The viewer's view without a window: what Copy takes, and which text bytes carry the selection and
// the found marks (never a hex row's offset column).
#include <gtest/gtest.h>

#include <filesystem>

#include "companions/viewer/viewer.h"
#include "tests/support/temp_dir.h"

namespace {

// Fills a viewer document by hand, attaches a view to it and reads back copied text, marks and
// line positions, so no window is needed. Open builds the model from the text and must run before
// the view is used. GetShownLine then takes the byte offset where a line or hex row starts, and
// Marks picks one kind of mark out of that line. Offsets into the document and columns in a shown
// line are different numbers, and the tests check the step from one to the other. The last test
// skips the view and builds a model straight from a file.
class ViewerViewTest : public ::testing::Test {
protected:
    void Open(const std::string& text, bool bHex)
    {
        m_doc.m_content.strText = text;
        m_doc.m_content.bHex = bHex;
        std::string error;
        // A failed assertion here leaves Open but not the calling test, which would go on with a
        // view that has no document.
        ASSERT_TRUE(viewer::MakeViewerModel(m_doc.m_content, m_doc.m_model, error)) << error;
        m_view.m_pDocument = &m_doc;
    }
    // The pairs are half-open columns of the shown line, so {2, 3} covers one character.
    static std::vector<std::pair<std::size_t, std::size_t>> Marks(const CLine& line, LineMarkKind nKind)
    {
        std::vector<std::pair<std::size_t, std::size_t>> marks;
        for (const CLineMark& mark : line.marks)
            if (mark.nKind == nKind)
                marks.emplace_back(mark.nBegin, mark.nEnd);
        return marks;
    }

    viewer::CViewerDoc m_doc;
    viewer::CViewerView m_view;
};

TEST_F(ViewerViewTest, CopyTakesTheSelectedBytesOrThePage)
{
    Open("dos\r\nunix\nlast", false);
    // With nothing selected the page is copied as shown, its lines joined by a plain \n, so the \r
    // is gone.
    EXPECT_EQ(m_view.CopiedText(), "dos\nunix\nlast");
    // Bytes 2 to 7 are s, \r, \n, u and n. A selection keeps the document's own line ends, unlike
    // the page copy above.
    m_view.SetSelection(7, 2); // dragged backwards
    EXPECT_EQ(m_view.CopiedText(), "s\r\nun");
    EXPECT_EQ(Marks(m_view.GetShownLine(0), LINEMARK_SELECTED), (std::vector<std::pair<std::size_t, std::size_t>>{{2, 3}}));
    // The second line starts at byte 5, so the selection's end at 7 becomes column 2 there. The
    // third line starts at 10 and gets no mark.
    EXPECT_EQ(Marks(m_view.GetShownLine(5), LINEMARK_SELECTED), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}}));
    EXPECT_TRUE(Marks(m_view.GetShownLine(10), LINEMARK_SELECTED).empty());
}

TEST_F(ViewerViewTest, HexCopyTakesTheRowsAndMarksOnlyBytes)
{
    Open("0123456789abcdefXYZ", true);
    // Bytes 15 and 16 are the last of one row and the first of the next, so both rows are copied
    // whole.
    m_view.SetSelection(15, 17);
    EXPECT_EQ(m_view.CopiedText(),
              "00000000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  |0123456789abcdef|\n"
              "00000010  58 59 5a                                          |XYZ|\n");
    // Column 10 follows eight offset digits and two blanks. The text part opens with its bar at
    // column 60, so its first character is at 61.
    CLine row = m_view.GetShownLine(16);
    // "58" in the hex part and "X" in the text part, not the row's offset.
    EXPECT_EQ(Marks(row, LINEMARK_SELECTED), (std::vector<std::pair<std::size_t, std::size_t>>{{10, 12}, {61, 62}}));
    m_view.m_strFindText = "30";
    // As hex, "30" is the one byte 0x30, the digit 0 at offset 0. As text it occurs nowhere in
    // these bytes.
    m_view.m_bFindHex = true;
    ASSERT_TRUE(m_view.FindFrom(0));
    EXPECT_EQ(Marks(m_view.GetShownLine(0), LINEMARK_FOUND), (std::vector<std::pair<std::size_t, std::size_t>>{{10, 12}, {61, 62}}));
}

TEST_F(ViewerViewTest, GoToNamesLinesFromOneAndOffsetsInHex)
{
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    Open(text, false);
    ASSERT_TRUE(m_view.GoTo("150"));
    EXPECT_EQ(m_view.GetLine(m_view.GetTopLine()).text, "line 150");
    EXPECT_FALSE(m_view.GoTo("0"));
    EXPECT_FALSE(m_view.GoTo("x1"));
    ASSERT_TRUE(m_view.GoTo("99999")); // past the end: the last page
    EXPECT_TRUE(m_view.IsAtBottom());
}

} // namespace

namespace {

TEST(ViewerModelTest, TemporaryIsRemovedAndStillShown)
{
    CTempDir dir;
    std::string path = dir.Path() + "/result";
    test_support::WriteFile(path, "engine output\n");
    viewer::CViewerContent content;
    content.strPath = path;
    content.bRemoveFile = true;
    viewer::CViewerModel model;
    std::string error;
    ASSERT_TRUE(viewer::MakeViewerModel(content, model, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(model.pLines->Show(0).text, "engine output");

    viewer::CViewerModel missing;
    // The first call removed the file, so the same content now gives the missing-file case, and
    // the error has to name the path.
    EXPECT_FALSE(viewer::MakeViewerModel(content, missing, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

} // namespace
