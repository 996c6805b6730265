#include "ui/main/ribbon.h"
#include "ui/common/icons.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int CommandIconSize = 32;
constexpr int CommandMinimumWidth = 74;

const char *const RibbonStyle = R"(
Ribbon { background: #f3f5f9; }
QToolButton#RibbonMenuButton {
    background: #2b579a; color: white; border: none;
    padding: 5px 18px; margin: 0px 6px 0px 0px; font-weight: bold;
}
QToolButton#RibbonMenuButton:hover { background: #3b6db5; }
QToolButton#RibbonMenuButton::menu-indicator { image: none; width: 0px; }
QTabBar#RibbonTabs::tab {
    background: transparent; color: #2f3640;
    padding: 5px 14px; margin-top: 3px;
    border: 1px solid transparent; border-bottom: none;
}
QTabBar#RibbonTabs::tab:selected {
    background: #ffffff; color: #2b579a;
    border-color: #c8d1dc; border-top-left-radius: 3px; border-top-right-radius: 3px;
}
QTabBar#RibbonTabs::tab:hover:!selected { color: #2b579a; }
QStackedWidget#RibbonPages {
    background: #ffffff;
    border-top: 1px solid #c8d1dc; border-bottom: 1px solid #c8d1dc;
}
QStackedWidget#RibbonPages QToolButton {
    border: 1px solid transparent; border-radius: 3px;
    padding: 3px 5px; color: #1f2933;
}
QStackedWidget#RibbonPages QToolButton:hover { background: #e6eef9; border-color: #b9cce6; }
QStackedWidget#RibbonPages QToolButton:pressed { background: #cfdff3; }
QStackedWidget#RibbonPages QToolButton:disabled { color: #a0a8b2; }
QStackedWidget#RibbonPages QToolButton[popupMode="1"] { padding-right: 14px; }
QStackedWidget#RibbonPages QToolButton::menu-button { border: none; width: 14px; }
QFrame#RibbonSeparator { color: #d7dde5; }
)";

} // namespace

Ribbon::Ribbon(QWidget *parent)
    : QWidget(parent),
      m_menuButton(new QToolButton(this)),
      m_programMenu(new QMenu(this)),
      m_tabs(new QTabBar(this)),
      m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("Ribbon"));
    setAttribute(Qt::WA_StyledBackground);

    m_programMenu->setObjectName(QStringLiteral("ProgramMenu"));
    m_menuButton->setObjectName(QStringLiteral("RibbonMenuButton"));
    m_menuButton->setText(QStringLiteral("Menü"));
    m_menuButton->setMenu(m_programMenu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);

    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setFocusPolicy(Qt::NoFocus);

    m_pages->setObjectName(QStringLiteral("RibbonPages"));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(m_menuButton);
    top->addWidget(m_tabs, 1); // the tabs keep to the left (not expanding)

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_pages);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int page) {
        m_pages->setCurrentIndex(page);
        emit currentPageChanged(page);
    });
}

bool Ribbon::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && styleSheet().isEmpty())
        setStyleSheet(QString::fromLatin1(RibbonStyle));
    return QWidget::event(event);
}

int Ribbon::addPage(const QString &title)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("RibbonPage%1").arg(m_pages->count()));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);
    row->addStretch(1);
    const int index = m_pages->addWidget(page);
    m_tabs->addTab(title);
    m_pageActions.append(QList<QAction *>());
    return index;
}

QHBoxLayout *Ribbon::pageLayout(int page) const
{
    return qobject_cast<QHBoxLayout *>(m_pages->widget(page)->layout());
}

QToolButton *Ribbon::addCommand(int page, QAction *action, QToolButton::ToolButtonPopupMode popupMode)
{
    // Keep the mnemonic of the caption on the button.
    action->setIconText(action->text());

    auto *button = new QToolButton(m_pages->widget(page));
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(CommandIconSize, CommandIconSize));
    button->setMinimumWidth(CommandMinimumWidth);
    button->setAutoRaise(true);
    if (action->menu())
        button->setPopupMode(popupMode);

    QHBoxLayout *row = pageLayout(page);
    row->insertWidget(row->count() - 1, button);
    m_pageActions[page].append(action);
    m_buttons.append(button);
    return button;
}

void Ribbon::addSeparator(int page)
{
    auto *line = new QFrame(m_pages->widget(page));
    line->setObjectName(QStringLiteral("RibbonSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    QHBoxLayout *row = pageLayout(page);
    row->insertSpacing(row->count() - 1, 4);
    row->insertWidget(row->count() - 1, line);
    row->insertSpacing(row->count() - 1, 4);
}

QMenu *Ribbon::programMenu() const
{
    return m_programMenu;
}

QToolButton *Ribbon::programMenuButton() const
{
    return m_menuButton;
}

int Ribbon::pageCount() const
{
    return m_tabs->count();
}

QString Ribbon::pageTitle(int page) const
{
    return m_tabs->tabText(page);
}

QList<QAction *> Ribbon::pageActions(int page) const
{
    return page >= 0 && page < m_pageActions.size() ? m_pageActions[page] : QList<QAction *>();
}

QToolButton *Ribbon::buttonFor(const QAction *action) const
{
    for (QToolButton *button : m_buttons) {
        if (button->defaultAction() == action)
            return button;
    }
    return nullptr;
}

bool Ribbon::isPageVisible(int page) const
{
    return m_tabs->isTabVisible(page);
}

void Ribbon::setPageVisible(int page, bool visible)
{
    m_tabs->setTabVisible(page, visible);
}

int Ribbon::currentPage() const
{
    return m_tabs->currentIndex();
}

void Ribbon::setCurrentPage(int page)
{
    m_tabs->setCurrentIndex(page);
}
