// The line view's widget: draws only the lines on its page, asking the view for them, with the
// scroll bar standing for the position in the whole (never for a line count, which is unknown).
#pragma once

class CLineView;
class QWidget;

QWidget* BuildLineWidget(CLineView& view, QWidget* parent);
// Shows the view's page again (its top or its marks changed).
void SyncLineWidget(CLineView& view);
// Prints (or previews) every line of the view after the print dialog, on printer, owned by parent.
class QPrinter;
void PrintLineView(CLineView& view, QPrinter& printer, QWidget* parent, bool bPreview);
