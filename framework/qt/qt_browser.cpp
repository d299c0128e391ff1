// A QTextBrowser on a CBrowserView. Links are not followed by the widget: the view's program
// decides (another page, an anchor, the desktop's opener), and the view then shows the result.
#include "framework/qt/qt_browser.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include "framework/browser_view.h"

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

class CBrowserWidget : public QTextBrowser {
public:
    CBrowserWidget(CBrowserView& view, QWidget* parent) : QTextBrowser(parent), m_view(view)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            // After the view's handler the page may be another one; the widget is told then.
            m_view.OnFollowLink(url.toString().toStdString());
        });
    }

    void Sync()
    {
        if (m_nSerial != m_view.GetPageSerial()) {
            m_nSerial = m_view.GetPageSerial();
            const std::string& file = m_view.GetFile();
            if (!file.empty()) {
                QUrl base = QUrl::fromLocalFile(FromUtf8(file));
                document()->setBaseUrl(base);
                setSearchPaths({base.adjusted(QUrl::RemoveFilename).toLocalFile()});
            }
            setHtml(FromUtf8(m_view.GetHtml()));
        }
        QString anchor = FromUtf8(m_view.GetAnchor());
        if (anchor.isEmpty()) {
            moveCursor(QTextCursor::Start);
            return;
        }
        scrollToAnchor(anchor);
        // The layout may not be done before the window shows: once more when it is.
        QPointer<CBrowserWidget> self(this);
        QTimer::singleShot(0, this, [self, anchor] {
            if (self) {
                self->scrollToAnchor(anchor);
                self->verticalScrollBar()->update();
            }
        });
    }

    void ShowFound()
    {
        QTextCursor cursor(document());
        if (m_view.GetFoundIndex() >= 0) {
            QTextDocument::FindFlags flags;
            if (m_view.IsMatchCase())
                flags |= QTextDocument::FindCaseSensitively;
            QString what = FromUtf8(m_view.GetFindText());
            for (int i = 0; i <= m_view.GetFoundIndex(); ++i) {
                QTextCursor next = document()->find(what, cursor, flags);
                if (next.isNull())
                    break;
                cursor = next;
            }
        }
        setTextCursor(cursor);
        ensureCursorVisible();
    }

private:
    CBrowserView& m_view;
    unsigned m_nSerial = 0;
};

} // namespace

QWidget* BuildBrowserWidget(CBrowserView& view, QWidget* parent)
{
    return new CBrowserWidget(view, parent);
}

void SyncBrowserWidget(QWidget* widget, CBrowserView& view)
{
    if (auto* browser = dynamic_cast<CBrowserWidget*>(widget))
        browser->Sync();
}

void SyncBrowserFind(QWidget* widget, CBrowserView& view)
{
    if (auto* browser = dynamic_cast<CBrowserWidget*>(widget))
        browser->ShowFound();
}

QString BrowserWidgetText(QWidget* widget)
{
    auto* browser = dynamic_cast<QTextBrowser*>(widget);
    return browser != nullptr ? browser->toPlainText() : QString();
}
