/*
 * A modal note editor for one stored day row. run loads the row's note into a yellow text box,
 * blocks in exec and hands back what the save produced. Saving passes the edited text, the plan
 * selection and the after-post callback to SaveDayNote, while cancelling only rejects. Each button
 * handler runs inside RunGuarded with its own location code.
 */
#include "app/day_note_dialog.h"

#include "app/app_exception.h"
#include "app/help.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm5::TForm5(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_memo(new QPlainTextEdit),
      m_saveButton(new QPushButton(QStringLiteral("&Speichern"))),
      m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setWindowTitle(QStringLiteral("Notizen:"));

    m_memo->setObjectName(QStringLiteral("Notiz"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: yellow; color: black; }"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);

    connect(m_saveButton, &QPushButton::clicked, this, &TForm5::btnSpeichernClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &TForm5::btnAbbrechenClick);
    setFixedSize(420, 300);
}

std::optional<DayRowSaveResult> TForm5::run(const StoredDayRow &row, int planSelection,
                                            const AfterDayRowPost &afterPost)
{
    m_row = row;
    m_planSelection = planSelection;
    m_afterPost = afterPost;
    // Cleared on every run, so a cancel returns an empty result instead of the previous call's.
    m_saved.reset();
    m_memo->setPlainText(row.Notiz);
    m_memo->setFocus();
    exec();
    return m_saved;
}

void TForm5::btnSpeichernClick()
{
    RunGuarded("005001000", [this] {
        // accept is reached only after SaveDayNote returns; if it throws, the dialog is not
        // accepted and the typed text stays in the box.
        m_saved = SaveDayNote(m_session, m_row, m_memo->toPlainText(), m_planSelection, m_afterPost);
        accept();
    });
}

void TForm5::btnAbbrechenClick()
{
    RunGuarded("005002000", [this] { reject(); });
}

void TForm5::keyPressEvent(QKeyEvent *event)
{
    // A key that ShowHelpForKey reports as handled does not reach the dialog's default handling.
    if (!ShowHelpForKey(event->key()))
        QDialog::keyPressEvent(event);
}
