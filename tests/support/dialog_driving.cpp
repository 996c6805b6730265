/*
 * Drives widgets as a user would: it types into a line edit and runs a step on the modal window
 * once a modal loop is running.
 */
#include "tests/support/dialog_driving.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

void TypeIntoField(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    emit edit->editingFinished();
}

void WhenModal(std::function<void(QWidget *)> step)
{
    // The zero-delay timer fires only inside the next event loop, which exec() of a modal dialog
    // starts. The step may get null if no modal window is open.
    QTimer::singleShot(0, [step = std::move(step)] { step(QApplication::activeModalWidget()); });
}
