// The line view's widget: draws only the lines on its page, asking the view for them, with the
// scroll bar standing for the position in the whole (never for a line count, which is unknown).
#pragma once

class CLineView;
class QWidget;

QWidget* BuildLineWidget(CLineView& view, QWidget* parent);
// Shows the view's page again (its top or its marks changed).
void SyncLineWidget(CLineView& view);
class QPrinter;
// A preview holds every page it shows in memory, so it shows at most this many; printing streams
// every page.
inline constexpr int PREVIEW_PAGES = 200;
// Prints (or previews) every line of the view after the print dialog, on printer, owned by parent.
void PrintLineView(CLineView& view, QPrinter& printer, QWidget* parent, bool bPreview);
// Paints the lines on printer's pages, at most nMaxPages (0: all); answers the pages painted.
int PrintLinePages(CLineView& view, QPrinter& printer, int nMaxPages);
