/*
 * Implements the UserMessages boxes with QMessageBox, each shown modally over the active window
 * until closed. Error, information and warning differ only in their icon and offer just Ok.
 * Question offers Yes and No with German captions.
 */
#include "ui/common/dialog_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

void Show(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

void DialogMessages::error(const QString &title, const QString &text)
{
    Show(QMessageBox::Critical, title, text);
}

void DialogMessages::information(const QString &title, const QString &text)
{
    Show(QMessageBox::Information, title, text);
}

void DialogMessages::warning(const QString &title, const QString &text)
{
    Show(QMessageBox::Warning, title, text);
}

bool DialogMessages::question(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    // Anything but Yes, such as closing the box, gives false.
    return box.exec() == QMessageBox::Yes;
}
