#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

class QDateEdit;
class QPushButton;

// The date from which changed working times, day targets or a changed
// holiday list take effect ("Spezifizierung des Änderungsdatums:").
// Form `TForm19`.
class ChangeDateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangeDateDialog(QWidget *parent = nullptr);

    // Shown modally, preset to `today`; the chosen date, nothing on Cancel.
    std::optional<QDate> ask(const QDate &today);

    QDateEdit *dateEdit() const { return m_date; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QDateEdit *m_date;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
