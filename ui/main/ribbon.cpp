/*
 * Builds a ribbon-style command bar: a blue menu button and a row of tabs on a shared strip, above
 * a stacked white band holding one page per tab. Each private widget class paints itself with
 * fixed colours instead of the design's style, and sizes itself from its caption's font metrics.
 * Changing the tab bar's current index drives the page stack and re-emits the change, so the tabs
 * decide the current page. A page must be added with addPage before commands or separators go on
 * it, since both insert into that page's layout in front of its trailing stretch.
 */
#include "ui/main/ribbon.h"
#include "ui/common/icons.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int CommandIconSize = 32;
constexpr int CommandMinimumWidth = 74;

// The ribbon's own colours, the same in every design.
const QColor StripColour(0xf3f5f9);       // behind the menu button and the tabs
const QColor MenuButtonColour(0x2b579a);  // "Menü" and the chosen tab's caption
const QColor MenuButtonHover(0x3b6db5);
const QColor LineColour(0xc8d1dc);        // the chosen tab's frame and the pages' lines
const QColor TabText(0x2f3640);
const QColor CommandText(0x1f2933);
const QColor CommandDisabledText(0xa0a8b2);
const QColor CommandHover(0xe6eef9);
const QColor CommandHoverLine(0xb9cce6);
const QColor CommandPressed(0xcfdff3);
const QColor SeparatorColour(0xd7dde5);

// Sets both text roles because the menu button draws with ButtonText and the tab bar with
// WindowText; the palette arrives by value, so the caller's palette is left unchanged.
QPalette WithTextColour(QPalette palette, const QColor &colour)
{
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    return palette;
}

// "Menü": white bold caption on blue, a gap to the tabs on its right.
class MenuButton final : public QToolButton
{
public:
    // WA_Hover makes the widget repaint when the mouse enters or leaves, so the hover colour in
    // paintEvent follows the mouse.
    explicit MenuButton(QWidget *parent) : QToolButton(parent) { setAttribute(Qt::WA_Hover); }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const QSize text = metrics.size(Qt::TextShowMnemonic, this->text());
        // The width holds the caption, one space of advance on each side, the padding on both
        // sides and the Gap, which paintEvent leaves unpainted.
        return {text.width() + 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 3 + 2 * Padding.width() + Gap,
                text.height() + 3 + 2 * Padding.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The right Gap pixels stay unfilled, so the strip colour that Ribbon paints shows between
        // the button and the tabs.
        const QRect box = rect().adjusted(0, 0, -Gap, 0);
        painter.fillRect(box, underMouse() ? MenuButtonHover : MenuButtonColour);
        style()->drawItemText(&painter, box.adjusted(Padding.width(), Padding.height(), -Padding.width(), -Padding.height()),
                              Qt::AlignCenter | Qt::TextShowMnemonic, WithTextColour(palette(), Qt::white), isEnabled(),
                              text(), QPalette::ButtonText);
    }

private:
    static constexpr QSize Padding{18, 5};
    static constexpr int Gap = 6;
};

// The page tabs: a caption on the strip, the chosen one on a white tab with
// a frame open towards its page.
class RibbonTabBar final : public QTabBar
{
public:
    explicit RibbonTabBar(QWidget *parent) : QTabBar(parent) { setAttribute(Qt::WA_Hover); }

protected:
    QSize tabSizeHint(int index) const override
    {
        const QFontMetrics metrics(font());
        const QSize text = metrics.size(Qt::TextShowMnemonic, tabText(index));
        // Each side adds one pixel for the frame line besides the padding; TopMargin is added to
        // the height and left empty above the tab when painting.
        return {text.width() + 2 * (Padding.width() + 1), text.height() + 2 * Padding.height() + 1 + TopMargin};
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The hovered tab is found from the cursor's position at each paint; -1 matches no tab
        // while the mouse is elsewhere.
        const int hovered = underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1;
        for (int index = 0; index < count(); ++index) {
            // Tabs hidden through setPageVisible are neither framed nor captioned.
            if (!isTabVisible(index))
                continue;
            const QRect tab = tabRect(index).adjusted(0, TopMargin, 0, 0);
            const bool chosen = index == currentIndex();
            if (chosen) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath frame;
                // Half-pixel insets put the one-pixel pen on pixel centres; the bottom is not
                // inset, so the open side reaches the page band's top line. For a tab 100 pixels
                // wide at x 0, the box runs from 0.5 to 99.5, the left corner's arc square spans
                // 0.5 to 4.5 and the right one 95.5 to 99.5.
                const QRectF box = QRectF(tab).adjusted(0.5, 0.5, -0.5, 0);
                // The path runs up from the bottom left, round both top corners and down to the
                // bottom right, and is never closed along the bottom, so the drawn frame stays
                // open towards the page.
                frame.moveTo(box.bottomLeft());
                frame.arcTo(QRectF(box.left(), box.top(), 2 * Radius, 2 * Radius), 180, -90);
                frame.arcTo(QRectF(box.right() - 2 * Radius, box.top(), 2 * Radius, 2 * Radius), 90, -90);
                frame.lineTo(box.bottomRight());
                painter.fillPath(frame, Qt::white);
                painter.setPen(QPen(LineColour, 1));
                painter.drawPath(frame);
                painter.restore();
            }
            // The chosen tab and the hovered tab share the blue caption colour.
            const QColor text = chosen || index == hovered ? MenuButtonColour : TabText;
            // The caption area leaves out the frame line and the padding; at the bottom only the
            // padding is taken off, as no line is drawn there.
            const QRect caption = tab.adjusted(1 + Padding.width(), 1 + Padding.height(), -1 - Padding.width(), -Padding.height());
            style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, WithTextColour(palette(), text),
                                  isTabEnabled(index), tabText(index), QPalette::WindowText);
        }
    }

private:
    static constexpr QSize Padding{14, 5};
    static constexpr int TopMargin = 3;
    static constexpr qreal Radius = 2;
};

// The white band of the pages between two lines.
class RibbonPages final : public QStackedWidget
{
public:
    explicit RibbonPages(QWidget *parent) : QStackedWidget(parent)
    {
        setFrameShape(QFrame::NoFrame);
        // The one-pixel top and bottom margins keep the child pages off the two lines paintEvent
        // draws on the outermost rows.
        setContentsMargins(0, 1, 0, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, 0, width(), 1), LineColour);
        painter.fillRect(QRect(0, height() - 1, width(), 1), LineColour);
    }
};

// A large command: icon over caption, a light frame while the mouse is on it,
// and a drop-down arrow at the right when the command has a menu.
class CommandButton final : public QToolButton
{
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override
    {
        QStyleOptionToolButton option;
        // The style option is filled first so that the icon size and the popup features match the
        // button's current settings.
        initStyleOption(&option);
        const QFontMetrics metrics(font());
        QSize text = metrics.size(Qt::TextShowMnemonic, this->text());
        text.setWidth(text.width() + 2 * metrics.horizontalAdvance(QLatin1Char(' ')));
        const int width = std::max(option.iconSize.width(), text.width());
        // Width is the wider of the icon and the spaced caption, and height adds icon, 4 and
        // caption. With a 32-pixel icon, a 40-pixel caption (50 with its spaces) and no menu: 50 +
        // 3 + 6 + 6 = 65, which the 74-pixel minimum width set in addCommand raises.
        const int height = option.iconSize.height() + 4 + text.height();
        const QMargins box = boxMargins(option);
        return {width + 3 + box.left() + box.right(), height + 3 + box.top() + box.bottom()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const bool enabled = isEnabled();
        // Only an enabled button gets the hover or pressed background.
        const bool pressed = enabled && isDown();
        const bool hovered = enabled && underMouse();
        if (pressed || hovered) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            // A button held down after the mouse left it gets the pressed fill without the hover
            // line.
            painter.setPen(QPen(hovered ? CommandHoverLine : Qt::transparent, 1));
            painter.setBrush(pressed ? CommandPressed : CommandHover);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            painter.restore();
        }
        if (HasMenuArrow(option)) {
            QStyleOption arrow = option;
            // The arrow takes a MenuWidth-wide strip at the right edge, one pixel in from the top
            // and the bottom.
            arrow.rect = QRect(width() - MenuWidth, 1, MenuWidth, height() - 2);
            arrow.palette = WithTextColour(palette(), enabled ? CommandText : CommandDisabledText);
            style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
        }
        QStyleOptionToolButton label = option;
        // The label is confined inside the box margins, so it never overlaps the arrow strip.
        label.rect = rect().marginsRemoved(boxMargins(option));
        label.palette = WithTextColour(palette(), enabled ? CommandText : CommandDisabledText);
        // Clearing Sunken and On stops the style from shifting the label as it does for a pressed
        // button; the pressed look comes only from the fill above.
        label.state &= ~(QStyle::State_Sunken | QStyle::State_On);
        style()->drawControl(QStyle::CE_ToolButtonLabel, &label, &painter, this);
    }

private:
    static bool HasMenuArrow(const QStyleOptionToolButton &option)
    {
        // Only the MenuButtonPopup mode sets this feature, so the other popup modes get neither an
        // arrow nor the wider right margin.
        return option.features & QStyleOptionToolButton::MenuButtonPopup;
    }
    // Frame line and padding around icon and caption.
    static QMargins boxMargins(const QStyleOptionToolButton &option)
    {
        // Each side is the frame line plus padding: 6, 4, 6, 4 without an arrow and 6, 4, 15, 4
        // with one.
        return {1 + 5, 1 + 3, 1 + (HasMenuArrow(option) ? MenuWidth : 5), 1 + 3};
    }

    static constexpr int MenuWidth = 14;
};

} // namespace

Ribbon::Ribbon(QWidget *parent)
    : QWidget(parent),
      m_menuButton(new MenuButton(this)),
      m_programMenu(new QMenu(this)),
      m_tabs(new RibbonTabBar(this)),
      m_pages(new RibbonPages(this))
{
    setObjectName(QStringLiteral("Ribbon"));
    QFont bold = m_menuButton->font();
    bold.setBold(true);
    m_menuButton->setFont(bold);

    m_programMenu->setObjectName(QStringLiteral("ProgramMenu"));
    m_menuButton->setObjectName(QStringLiteral("RibbonMenuButton"));
    m_menuButton->setText(QStringLiteral("Menü"));
    m_menuButton->setMenu(m_programMenu);
    // InstantPopup opens the program menu on a click anywhere on the button.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);

    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    // The tab bar's own base line is switched off; the top line RibbonPages paints takes its
    // place.
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // With NoFocus the tabs never take keyboard focus away from the page's widgets.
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

    // Both user clicks and setCurrentPage arrive here, so the page stack and currentPageChanged
    // always follow the tab bar.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int page) {
        m_pages->setCurrentIndex(page);
        emit currentPageChanged(page);
    });
}

void Ribbon::paintEvent(QPaintEvent *)
{
    // The whole widget is filled with the strip colour; the pages band then paints white over its
    // own area.
    QPainter(this).fillRect(rect(), StripColour);
}

int Ribbon::addPage(const QString &title)
{
    auto *page = new QWidget(m_pages);
    // The name takes the page count before the page is added, so the first page is numbered 0.
    page->setObjectName(QStringLiteral("RibbonPage%1").arg(m_pages->count()));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);
    // The trailing stretch pushes every command to the left; addCommand and addSeparator insert in
    // front of it.
    row->addStretch(1);
    const int index = m_pages->addWidget(page);
    m_tabs->addTab(title);
    // Stack index, tab index and m_pageActions index stay in step because all three are appended
    // together here.
    m_pageActions.append(QList<QAction *>());
    return index;
}

QHBoxLayout *Ribbon::pageLayout(int page) const
{
    // The page must be an index that addPage returned; its widget's layout is the row built there.
    return qobject_cast<QHBoxLayout *>(m_pages->widget(page)->layout());
}

QToolButton *Ribbon::addCommand(int page, QAction *action, QToolButton::ToolButtonPopupMode popupMode)
{
    // Keep the mnemonic of the caption on the button.
    action->setIconText(action->text());

    auto *button = new CommandButton(m_pages->widget(page));
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(CommandIconSize, CommandIconSize));
    button->setMinimumWidth(CommandMinimumWidth);
    button->setAutoRaise(true);
    // The popup mode is applied only to actions that carry a menu; other buttons keep the default
    // mode.
    if (action->menu())
        button->setPopupMode(popupMode);

    QHBoxLayout *row = pageLayout(page);
    // Inserting at count - 1 keeps the stretch last: on a new page the first command goes to
    // position 0 and the second to position 1.
    row->insertWidget(row->count() - 1, button);
    // The page must already exist in m_pageActions, which only addPage extends.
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
    QPalette colour = line->palette();
    colour.setColor(QPalette::WindowText, SeparatorColour);
    line->setPalette(colour);
    QHBoxLayout *row = pageLayout(page);
    // Each insert goes in front of the stretch, so the page ends up with a 4-pixel spacing, the
    // line and another 4-pixel spacing, in that order.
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
    // An out-of-range page gives an empty list rather than failing.
    return page >= 0 && page < m_pageActions.size() ? m_pageActions[page] : QList<QAction *>();
}

QToolButton *Ribbon::buttonFor(const QAction *action) const
{
    for (QToolButton *button : m_buttons) {
        // The first button whose default action matches wins; nullptr when the action was never
        // added as a command.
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
    // Only the tab is hidden; the page stays in the stack and keeps its index.
    m_tabs->setTabVisible(page, visible);
}

int Ribbon::currentPage() const
{
    return m_tabs->currentIndex();
}

void Ribbon::setCurrentPage(int page)
{
    // QTabBar emits currentChanged only when the index actually changes, so setting the current
    // page again emits nothing.
    m_tabs->setCurrentIndex(page);
}
