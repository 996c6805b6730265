/*
 * Edits the note of one day row in a modal memo and hands the save result back to the caller of
 * run. run copies both row versions, the plan selection and the after-post callback into members,
 * clears the last result, fills the memo and then calls exec. btnSpeichernClick passes those
 * members and the memo text to SaveDayNote. A conflict error is handled inside the dialog, which
 * stays open, and every other error is rethrown to RunGuarded.
 */
#include "ui/entries/day_note_dialog.h"

#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/help.h"
#include "core/app_error.h"
#include "core/user_messages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DayNoteDialog::DayNoteDialog(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_memo(new QPlainTextEdit),
      m_saveButton(new QPushButton(QStringLiteral("&Speichern"))),
      m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Notizen:"));

    m_memo->setObjectName(QStringLiteral("Notiz"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: yellow; color: black; }"));

    QHBoxLayout *buttons = SaveCancelRow(m_saveButton, m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);

    connect(m_saveButton, &QPushButton::clicked, this, &DayNoteDialog::btnSpeichernClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &DayNoteDialog::btnAbbrechenClick);
    setFixedSize(420, 300);
}

std::optional<DayRowSaveResult> DayNoteDialog::run(const DayRow &shown, const DayRow &row, int planSelection,
                                                   const AfterDayRowPost &afterPost)
{
    m_shown = shown;
    m_row = row;
    m_planSelection = planSelection;
    m_afterPost = afterPost;
    // Cleared so that a result from an earlier run is not returned after a cancel.
    m_saved.reset();
    m_memo->setPlainText(row.Notiz);
    m_memo->setFocus();
    // The exec result is not used. m_saved is set only by a save that returned normally, so it
    // alone tells a save from a cancel.
    exec();
    return m_saved;
}

void DayNoteDialog::btnSpeichernClick()
{
    RunGuarded("005001000", [this] {
        try {
            m_saved = SaveDayNote(m_session, m_shown, m_row, m_memo->toPlainText(), m_planSelection, m_afterPost);
        } catch (const AppError &error) {
            // Only a conflict is handled here. Any other AppError leaves the lambda and reaches
            // RunGuarded.
            if (error.kind() != AppError::Kind::Conflict)
                throw;
            // Both copies take the row as it is now stored, so the next save starts from current
            // data. Other unsaved edits in m_row are replaced by stored values, while the memo
            // keeps the typed note.
            m_shown = m_row = LoadDayRow(m_session, m_row.lfdnr);
            messages().error(QStringLiteral("Fehler:"),
                             QStringLiteral("Der Tageseintrag wurde inzwischen von einem anderen Benutzer geändert. "
                                            "Ihre Notiz wurde nicht gespeichert. Ihr Text steht weiter im Fenster: "
                                            "bitte prüfen Sie ihn und speichern Sie erneut."));
            return;
        }
        // Reached only when SaveDayNote returned without throwing, so the dialog is accepted only
        // with m_saved set.
        accept();
    });
}

void DayNoteDialog::btnAbbrechenClick()
{
    RunGuarded("005002000", [this] { reject(); });
}

void DayNoteDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys that ShowHelpForKey takes go no further. All other keys get the default dialog
    // handling, for example Escape closing the dialog.
    if (!ShowHelpForKey(event->key()))
        QDialog::keyPressEvent(event);
}
