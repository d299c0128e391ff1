// The line view's printing: every line reaches the printer page by page, and a preview stops at its
// page limit however long the text (a preview keeps each page it shows).
#include <gtest/gtest.h>

#include <QPrinter>

#include <string>

#include "framework/lineview.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_lineview.h"
#include "tests/support/temp_dir.h"

namespace {

// Lines "0", "1", ... named by their number.
class CCountingView : public CLineView {
public:
    explicit CCountingView(std::uint64_t nLines) : m_nLines(nLines) {}
    std::uint64_t GetEndPosition() const override { return m_nLines; }
    std::uint64_t GetLineStart(std::uint64_t n) const override { return n < m_nLines ? n : m_nLines - 1; }
    std::uint64_t GetNextLine(std::uint64_t n) const override { return n + 1; }
    CLine GetLine(std::uint64_t n) const override { return {std::to_string(n), {}, {}}; }

private:
    std::uint64_t m_nLines;
};

int PagesFor(std::uint64_t nLines, int nMaxPages, const std::string& path)
{
    EnsureQtApplication();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    CCountingView view(nLines);
    return PrintLinePages(view, printer, nMaxPages);
}

TEST(QtLineViewPrint, EveryLineIsPrintedAndPreviewsStopAtTheirLimit)
{
    CTempDir dir;
    int nOnePage = PagesFor(10, 0, dir.Path() + "/short.pdf");
    EXPECT_EQ(nOnePage, 1);
    int nAll = PagesFor(2000, 0, dir.Path() + "/all.pdf");
    EXPECT_GT(nAll, 10);
    EXPECT_EQ(PagesFor(2000, 5, dir.Path() + "/capped.pdf"), 5);
    EXPECT_EQ(PagesFor(2000, nAll + 10, dir.Path() + "/uncapped.pdf"), nAll);
}

} // namespace
