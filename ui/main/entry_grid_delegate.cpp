/*
 * Filters keystrokes in the entry grid's time cells and in the grid itself. Typed text is turned
 * into allowed entry characters, and Enter and row changes become save or breaks requests.
 * attachTo makes the delegate the editor of the time columns, a key filter on the view and a
 * listener to current-row changes. The model's pending row decides whether a save is asked for.
 * Each cell editor carries its row as a property, because its index is no longer available once
 * the editor closes.
 */
#include "ui/main/entry_grid_delegate.h"

#include "ui/main/entry_grid_model.h"
#include "ui/main/entry_grid_view.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const char *const kEditorRowProperty = "entryGridRow";
constexpr int kMaximumCellLength = 50; // the time columns are text 50

const QChar kHalfDayMark(0x00BD); // "½"

bool IsEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A key that types text (not a control character, no Ctrl or Alt chord).
bool TypesText(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

} // namespace

// Example with allowed characters "0123456789.,+": typing "8,x+" gives "8.½". A comma or plus is
// converted only when it is itself allowed, because the allowed check comes first.
QString TypedEntryText(const QString &typed, const QString &allowedCharacters)
{
    QString entered;
    for (const QChar c : typed) {
        if (!allowedCharacters.contains(c))
            continue;
        if (c == QLatin1Char(','))
            entered += QLatin1Char('.');
        else if (c == QLatin1Char('+'))
            entered += kHalfDayMark;
        else
            entered += c;
    }
    return entered;
}

EntryGridDelegate::EntryGridDelegate(QObject *parent)
    : ReadableCellDelegate(parent)
{
}

void EntryGridDelegate::setAllowedCharacters(const QString &allowedCharacters)
{
    m_allowed = allowedCharacters;
}

const QString &EntryGridDelegate::allowedCharacters() const
{
    return m_allowed;
}

void EntryGridDelegate::attachTo(QAbstractItemView *view)
{
    m_view = view;
    // Only the time columns get this delegate; the other columns keep the view's default delegate.
    for (int column = 0; column < EntryGridColumns().size(); ++column) {
        if (IsEntryGridTimeColumn(column))
            view->setItemDelegateForColumn(column, this);
    }
    // Typing into a time cell opens its editor with the typed character.
    view->setEditTriggers(view->editTriggers() | QAbstractItemView::AnyKeyPressed);
    view->installEventFilter(this);
    // Without a selection model no row change is seen. This is why the model has to be set before
    // attaching.
    if (view->selectionModel()) {
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &EntryGridDelegate::currentRowChanged);
    }
}

QWidget *EntryGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignCenter);
    editor->setMaxLength(kMaximumCellLength);
    // Read back on Enter, once the editor is closed, to know which row to save.
    editor->setProperty(kEditorRowProperty, index.row());
    return editor;
}

bool EntryGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Editors reach this filter too, because Qt installs the delegate as the event filter of
        // the editors it creates. Returning true swallows the key.
        if (watched == m_view)
            return viewKeyPressed(key);
        if (auto *editor = qobject_cast<QLineEdit *>(watched); editor && editorKeyPressed(editor, key))
            return true;
    }
    // The view is watched for its keys only; it is no cell editor.
    if (watched == m_view)
        return false;
    return ReadableCellDelegate::eventFilter(watched, event);
}

bool EntryGridDelegate::editorKeyPressed(QLineEdit *editor, QKeyEvent *event)
{
    if (IsEnterKey(event)) {
        const int row = editor->property(kEditorRowProperty).toInt();
        // commitData first writes the text into the model through setData, which marks the row as
        // pending. Only after that can requestSaveIfChanged see the change.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        requestSaveIfChanged(row);
        return true;
    }
    if (leavesCell(editor, event)) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The grid moves on as if the key had been pressed on it.
        QKeyEvent move(event->type(), event->key(), event->modifiers());
        QCoreApplication::sendEvent(m_view, &move);
        return true;
    }
    if (!TypesText(event))
        return false;
    const QString entered = TypedEntryText(event->text(), m_allowed);
    // When nothing was dropped or converted, the line edit inserts the text itself. Otherwise the
    // converted text is inserted here, and a key whose text was dropped entirely is swallowed.
    if (entered == event->text())
        return false; // typed as it is
    if (!entered.isEmpty())
        editor->insert(entered);
    return true;
}

bool EntryGridDelegate::leavesCell(const QLineEdit *editor, const QKeyEvent *event)
{
    // Ctrl or Alt chords, such as word-wise cursor moves, stay inside the editor.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    case Qt::Key_Right:
        return editor->cursorPosition() == editor->text().size() && !editor->hasSelectedText();
    case Qt::Key_Left:
        return editor->cursorPosition() == 0 && !editor->hasSelectedText();
    default:
        return false;
    }
}

bool EntryGridDelegate::viewKeyPressed(QKeyEvent *event)
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return false;
    if (IsEnterKey(event)) {
        if (current.column() == EntryGridBreaksColumn) {
            emit breaksRequested(current.row());
            return true;
        }
        EntryGridModel *model = entryModel();
        // Enter saves only a row with a pending change. In every other case the view handles Enter
        // as usual.
        if (model && model->pendingRowIndex() == current.row()) {
            emit saveRequested(current.row());
            return true;
        }
        return false;
    }
    // A key that would type nothing into the cell neither opens its editor
    // nor searches the rows.
    if (TypesText(event)) {
        const bool editable = current.flags() & Qt::ItemIsEditable;
        // Swallowing the key stops AnyKeyPressed from opening an editor and stops the view's
        // keyboard search from jumping rows. An example is a letter typed on a time cell whose
        // allowed characters exclude letters.
        return !editable || TypedEntryText(event->text(), m_allowed).isEmpty();
    }
    return false;
}

void EntryGridDelegate::currentRowChanged(const QModelIndex &, const QModelIndex &previous)
{
    EntryGridModel *model = entryModel();
    if (!model || !previous.isValid() || model->pendingRowIndex() != previous.row())
        return;
    // With direct connections the save handlers run before emit returns, so the pending index can
    // be checked right afterwards.
    emit saveRequested(previous.row());
    if (model->pendingRowIndex() != previous.row())
        return;
    // Still in editing: the save failed, so the cursor stays with the row.
    const QPersistentModelIndex back(previous);
    QPointer<QAbstractItemView> view = m_view;
    // Queued so that the cursor is set back only after the current row change has finished. The
    // persistent index follows row moves, and the QPointer skips a view that has been deleted.
    QMetaObject::invokeMethod(
        this,
        [view, back] {
            if (view && back.isValid())
                view->setCurrentIndex(back);
        },
        Qt::QueuedConnection);
}

void EntryGridDelegate::requestSaveIfChanged(int row)
{
    EntryGridModel *model = entryModel();
    if (model && model->pendingRowIndex() == row)
        emit saveRequested(row);
}

EntryGridModel *EntryGridDelegate::entryModel() const
{
    // Null when no view is attached, the view is gone, or its model is not an EntryGridModel.
    // Every caller then does nothing.
    return m_view ? qobject_cast<EntryGridModel *>(m_view->model()) : nullptr;
}
