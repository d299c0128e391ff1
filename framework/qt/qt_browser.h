// The browser view with real windows: a QTextBrowser that shows the view's page at its anchor,
// hands followed links to the view and shows what Find found.
#pragma once

class CBrowserView;
class QString;
class QWidget;

QWidget* BuildBrowserWidget(CBrowserView& view, QWidget* parent);
// Shows the view's page (a new one, or the same at another anchor); the widget is one made above.
void SyncBrowserWidget(QWidget* widget, CBrowserView& view);
// Selects the occurrence Find found last, or nothing.
void SyncBrowserFind(QWidget* widget, CBrowserView& view);
// The page's text as the widget shows it.
QString BrowserWidgetText(QWidget* widget);
