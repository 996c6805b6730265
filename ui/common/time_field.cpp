/*
 * Turns a line edit into a time field: a validator admits only digits, comma and point, and a
 * handler on user edits replaces commas with points.
 */
#include "ui/common/time_field.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void MakeTimeField(QLineEdit *edit, int maxLength)
{
    static const QRegularExpression admitted(QStringLiteral("[0-9,.]*"));
    edit->setValidator(new QRegularExpressionValidator(admitted, edit));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited fires only for typing, not for setText, so the replacement does not trigger
    // itself again. The cursor is restored because setText moves it to the end. The one-for-one
    // swap keeps the old position valid.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        if (!text.contains(QLatin1Char(',')))
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
        edit->setCursorPosition(cursor);
    });
}
