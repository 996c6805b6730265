#pragma once

#include "ui/main/window_colours.h"

#include <QPointer>

class QLabel;
class QPushButton;

// A message panel laid over another widget (the entry grid): while it is
// shown the guarded widget is disabled; "OK" hides the panel, enables the
// guarded widget again and gives it the focus. The panel keeps itself
// centred over its parent when the parent is resized.
class ErrorPanel : public RoundedPanel
{
    Q_OBJECT

public:
    explicit ErrorPanel(QWidget *parent);

    void setGuardedWidget(QWidget *widget);
    QWidget *guardedWidget() const;

    void showMessage(const QString &text);
    QString message() const;
    QPushButton *okButton() const;

public slots:
    void acknowledge();

signals:
    void acknowledged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centreInParent();

    QLabel *m_text;
    QPushButton *m_ok;
    QPointer<QWidget> m_guarded;
};
