#pragma once

#include "entries/day_entry_service.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;
struct Session;

// The day-note dialog "Notizen:" (`TForm5`): one memo for the note of the
// selected day row, "&Speichern" and "A&bbrechen". Saving writes the note's
// audit entry and then saves the row through the whole save sequence.
class DayNoteDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DayNoteDialog(Session &session, QWidget *parent = nullptr);

    // Shows the note of `row` (`shown` as the grid read it, `row` with edits
    // not saved yet) modally. The save uses the period's plan selection and
    // runs `afterPost` like every save of a row. Returns the result of the
    // save, or nothing when the dialog was cancelled (the row's changes are
    // then dropped). When another program saved the row meanwhile, the
    // save is refused with a message, the typed note stays in the memo and
    // the row is read again, so that a second "&Speichern" stores it.
    std::optional<DayRowSaveResult> run(const DayRow &shown, const DayRow &row, int planSelection,
                                        const AfterDayRowPost &afterPost);

    QPlainTextEdit *memo() const { return m_memo; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnSpeichernClick();
    void btnAbbrechenClick();

    Session &m_session;
    QPlainTextEdit *m_memo;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
    DayRow m_shown;
    DayRow m_row;
    int m_planSelection = 0;
    AfterDayRowPost m_afterPost;
    std::optional<DayRowSaveResult> m_saved;
};
