#pragma once

#include "ui/main/readable_cell_delegate.h"

#include <QPointer>
#include <QString>

class EntryGridModel;
class QAbstractItemView;
class QKeyEvent;
class QLineEdit;

// What a typed text enters into a time cell of the entry grid: characters
// that are not allowed are dropped, "," becomes "." and "+" becomes "½"
// (the half-day mark). `allowedCharacters` is AllowedEntryCharacters().
QString TypedEntryText(const QString &typed, const QString &allowedCharacters);

// The cell editor of the entry grid's time columns and the grid's Enter key:
//  - while typing, only the allowed characters get in, "," is entered as "."
//    and "+" as "½";
//  - Enter takes the typed text into the row and asks for the row to be
//    stored when it was changed (saveRequested); on the breaks column it
//    asks for the breaks dialog instead (breaksRequested);
//  - leaving a changed row for another row asks for it to be stored too;
//    when it is still in editing afterwards (the save failed), the cursor
//    goes back to it.
class EntryGridDelegate : public ReadableCellDelegate
{
    Q_OBJECT

public:
    explicit EntryGridDelegate(QObject *parent = nullptr);

    void setAllowedCharacters(const QString &allowedCharacters);
    const QString &allowedCharacters() const;

    // Becomes the editor of the time columns of `view` and watches its keys
    // and row changes. The view's model must be an EntryGridModel and be
    // set before.
    void attachTo(QAbstractItemView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

signals:
    void saveRequested(int row);
    void breaksRequested(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editorKeyPressed(QLineEdit *editor, QKeyEvent *event);
    bool viewKeyPressed(QKeyEvent *event);
    // Up and Down, and Right at the end or Left at the start of the text,
    // close the editor and move the grid cursor on.
    static bool leavesCell(const QLineEdit *editor, const QKeyEvent *event);
    void currentRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void requestSaveIfChanged(int row);
    EntryGridModel *entryModel() const;

    QString m_allowed;
    QPointer<QAbstractItemView> m_view;
};
