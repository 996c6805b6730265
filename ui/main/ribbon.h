#pragma once

#include "ui/common/icons.h"

#include <QIcon>
#include <QList>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include <initializer_list>

class QAction;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;

// The command strip at the top of the main window: the program menu button
// "Menü", a tab bar of pages and, per page, a row of large tool buttons,
// each showing one action.
class Ribbon : public QWidget
{
    Q_OBJECT

public:
    explicit Ribbon(QWidget *parent = nullptr);

    int addPage(const QString &title);
    // A large button for `action` on `page`. An action with a menu gets a
    // drop-down arrow; `popupMode` says whether the button itself still
    // triggers the action (MenuButtonPopup) or only opens the menu
    // (InstantPopup).
    QToolButton *addCommand(int page, QAction *action,
                            QToolButton::ToolButtonPopupMode popupMode = QToolButton::MenuButtonPopup);
    void addSeparator(int page);

    QMenu *programMenu() const;
    QToolButton *programMenuButton() const;

    int pageCount() const;
    QString pageTitle(int page) const;
    QList<QAction *> pageActions(int page) const;
    QToolButton *buttonFor(const QAction *action) const;

    bool isPageVisible(int page) const;
    void setPageVisible(int page, bool visible);
    int currentPage() const;
    void setCurrentPage(int page);

protected:
    // The strip behind the menu button and the tabs. The ribbon draws its
    // parts itself in fixed colours rather than through a style sheet, which
    // would restyle each of its widgets at every start.
    void paintEvent(QPaintEvent *event) override;

signals:
    void currentPageChanged(int page);

private:
    QHBoxLayout *pageLayout(int page) const;

    QToolButton *m_menuButton;
    QMenu *m_programMenu;
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    QList<QList<QAction *>> m_pageActions;
    QList<QToolButton *> m_buttons;
};
