// Checks of real windows (offscreen) that the programs' Qt tests share: a main window's toolbar at
// its size, and the picture an About box shows.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <string>

// The buttons of window's toolbars, shown at the window's present size, that are hidden behind the
// overflow arrow, cut off, or have no picture: each as its text and what is wrong, "; " between.
inline std::string HiddenOrBareToolButtons(QMainWindow& window)
{
    window.show();
    QApplication::processEvents();
    QStringList faults;
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (auto* arrow = bar->findChild<QToolButton*>("qt_toolbar_ext_button"); arrow != nullptr && arrow->isVisible())
            faults << QStringLiteral("overflow arrow shown");
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget* button = bar->widgetForAction(action);
            if (button == nullptr || !button->isVisible() || !bar->rect().contains(button->geometry()))
                faults << action->text() + ": hidden";
            if (action->icon().isNull())
                faults << action->text() + ": no picture";
        }
    }
    return faults.join("; ").toStdString();
}

// The picture in the icon control of the modal dialog that showModal shows (an About box), seen
// while it is shown (then it is cancelled); null when it shows none.
template <class TShowModal>
QPixmap IconControlPicture(TShowModal showModal)
{
    QPixmap picture;
    QTimer::singleShot(0, [&picture] {
        auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (top == nullptr)
            return;
        for (QLabel* label : top->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                picture = label->pixmap();
        }
        top->reject();
    });
    showModal();
    return picture;
}
