/*
 * Maps each offered design number to a menu caption and a colour scheme, and turns a scheme into a
 * Fusion palette plus a monospace flag that setMyStyle applies to the whole application. A number
 * the menu does not offer passes through EffectiveDesign and falls back to kDefaultDesign before
 * any scheme is looked up. CreateDesignMenu puts its checkable actions in an exclusive group that
 * is found again by object name, so CheckedDesign works only on menus built there. Each menu
 * action carries its design number as data, and checking an entry or reading it back compares that
 * number.
 */
#include "ui/main/designs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColor>
#include <QFontDatabase>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>

#include <array>

namespace {

// Listed in menu order, not number order. Only the number is stored and compared; the caption is
// UTF-8 text shown as it is.
constexpr std::array<Design, 18> kMenuOrder{{
    {1, "Office 2003 Blau"},
    {4, "Office 2003 Classic"},
    {3, "Office 2003 Olive"},
    {2, "Office 2003 Silber"},
    {5, "Office 2007 Luna"},
    {6, "Office 2007 Obsidian"},
    {10, "Office 2007 Silber"},
    {16, "Office 2010 Schwarz"},
    {14, "Office 2010 Blau"},
    {15, "Office 2010 Silber"},
    {20, "Office 2013 gray"},
    {19, "Office 2013 light gray"},
    {18, "Office 2013 white"},
    {13, "Terminal"},
    {8, "Whidbey"},
    {7, "WindowsXP"},
    {11, "Windows Vista"},
    {12, "Windows 7"},
}};

// The colours of one design, as RGB numbers.
struct Scheme {
    int number;
    QRgb window;
    QRgb windowText;
    QRgb base;
    QRgb alternateBase;
    QRgb text;
    QRgb button;
    QRgb buttonText;
    QRgb highlight;
    QRgb highlightedText;
    // Set only for number 13 ("Terminal"). It makes setMyStyle switch to the system fixed-width
    // font.
    bool monospace = false;
};

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xffffff;

// One entry for each offered number: the same 18 numbers as kMenuOrder, here in ascending order.
// Values follow the field order of Scheme, so the omitted last value, monospace, stays false
// everywhere except on 13.
constexpr std::array<Scheme, 18> kSchemes{{
    {1, 0xc3daf9, kBlack, kWhite, 0xeef4fd, kBlack, 0xddecfe, kBlack, 0xffc87a, kBlack},
    {2, 0xe2e2ec, kBlack, kWhite, 0xf3f3f7, kBlack, 0xf3f3f7, kBlack, 0xffd58c, kBlack},
    {3, 0xdde4be, kBlack, kWhite, 0xf3f5e8, kBlack, 0xf1f4e2, kBlack, 0xffca6c, kBlack},
    {4, 0xd4d0c8, kBlack, kWhite, 0xf2f1ee, kBlack, 0xece9d8, kBlack, 0x0a246a, kWhite},
    {5, 0xbfdbff, kBlack, kWhite, 0xedf5ff, kBlack, 0xe3efff, kBlack, 0xffe28a, kBlack},
    {6, 0x4c4c4c, kWhite, kWhite, 0xececec, kBlack, 0x6a6a6a, kWhite, 0xffce6b, kBlack},
    {7, 0xece9d8, kBlack, kWhite, 0xf7f6f0, kBlack, 0xf5f4ea, kBlack, 0x316ac5, kWhite},
    {8, 0xebeadb, kBlack, kWhite, 0xf7f6f0, kBlack, 0xf7f6f0, kBlack, 0xc1d2ee, kBlack},
    {10, 0xd0d4dd, kBlack, kWhite, 0xf0f2f5, kBlack, 0xeef0f4, kBlack, 0xffe28a, kBlack},
    {11, 0xe3ebf4, kBlack, kWhite, 0xf2f6fa, kBlack, 0xf2f2f2, kBlack, 0x0066cc, kWhite},
    {12, 0xdde7f3, kBlack, kWhite, 0xf0f5fb, kBlack, 0xe9ecf1, kBlack, 0x0a5eb8, kWhite},
    {13, kBlack, 0x33ff33, kBlack, 0x0a1a0a, 0x33ff33, 0x0f2a0f, 0x33ff33, 0x33ff33, kBlack, true},
    {14, 0xcfddee, kBlack, kWhite, 0xf0f5fb, kBlack, 0xe9f0f8, kBlack, 0xfde58c, kBlack},
    {15, 0xe9edf1, kBlack, kWhite, 0xf5f7f9, kBlack, 0xf6f7f9, kBlack, 0xfde58c, kBlack},
    {16, 0x2e2e2e, 0xf0f0f0, 0x3a3a3a, 0x444444, 0xf0f0f0, 0x474747, 0xf0f0f0, 0xf5c95c, kBlack},
    {18, kWhite, 0x262626, kWhite, 0xf7f7f7, 0x262626, kWhite, 0x262626, 0x2b579a, kWhite},
    {19, 0xf3f3f3, 0x262626, kWhite, 0xf7f7f7, 0x262626, 0xfafafa, 0x262626, 0x2b579a, kWhite},
    {20, 0xdedede, 0x262626, kWhite, 0xf3f3f3, 0x262626, 0xeaeaea, 0x262626, 0x2b579a, kWhite},
}};

// The number is normalised first, so an unknown design gets the scheme of the default. The loop
// then finds the single entry with that number.
const Scheme &SchemeOf(int design)
{
    const int shown = EffectiveDesign(design);
    for (const Scheme &scheme : kSchemes)
        if (scheme.number == shown)
            return scheme;
    return kSchemes.front(); // not reached: every offered design has a scheme
}

// Averages each channel with integer division. For example, black 0 and white 255 give 127 per
// channel. Alpha is not carried over.
QColor Mix(const QColor &a, const QColor &b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

QPalette PaletteOf(const Scheme &scheme)
{
    const QColor window(scheme.window), windowText(scheme.windowText), base(scheme.base), text(scheme.text),
        button(scheme.button), buttonText(scheme.buttonText), highlight(scheme.highlight),
        highlightedText(scheme.highlightedText);

    // The button/window constructor gives every role not set below a derived colour. The lines
    // that follow override the roles the schemes define.
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(scheme.alternateBase));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    // Placeholder text and the disabled roles below lie halfway between foreground and background,
    // so they look faded in both the dark and the light schemes.
    palette.setColor(QPalette::PlaceholderText, Mix(text, base));
    palette.setColor(QPalette::BrightText, highlight);
    // When the highlight has a lightness above 128, links take the text colour instead of that
    // light highlight.
    palette.setColor(QPalette::Link, highlight.lightness() > 128 ? text : highlight);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Mix(windowText, window));
    palette.setColor(QPalette::Disabled, QPalette::Text, Mix(text, base));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Mix(buttonText, button));
    return palette;
}

// Null for a menu not built by CreateDesignMenu, because only that function gives the group this
// object name.
QActionGroup *DesignGroupOf(const QMenu &menu)
{
    return menu.findChild<QActionGroup *>(QStringLiteral("designGroup"));
}

} // namespace

std::span<const Design> DesignsInMenuOrder()
{
    return kMenuOrder;
}

// Linear search over the 18 entries. An empty result is how EffectiveDesign recognises a number
// the menu does not offer.
QString DesignCaption(int design)
{
    for (const Design &entry : kMenuOrder)
        if (entry.number == design)
            return QString::fromUtf8(entry.caption);
    return {};
}

// Example: a stored 9 has no caption and yields 15 (kDefaultDesign), while a stored 20 stays 20.
int EffectiveDesign(int stored)
{
    return DesignCaption(stored).isEmpty() ? kDefaultDesign : stored;
}

DesignLook LookOfDesign(int design)
{
    const Scheme &scheme = SchemeOf(design);
    return {PaletteOf(scheme), scheme.monospace};
}

int setMyStyle(QApplication &application, int design)
{
    // The font the program started with, restored by every design but the monospaced one.
    static const QFont startFont = QApplication::font();
    const int shown = EffectiveDesign(design);
    // Fusion is set only when another style is active, because setStyle replaces the style object
    // and repolishes every widget.
    if (application.style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const DesignLook look = LookOfDesign(shown);
    const QFont font = look.monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : startFont;
    // Font and palette are set only when they differ, so applying the current design again leaves
    // the widgets untouched.
    if (QApplication::font() != font)
        QApplication::setFont(font);
    if (QApplication::palette() != look.palette)
        QApplication::setPalette(look.palette);
    return shown;
}

QMenu *CreateDesignMenu(QWidget *parent, int currentDesign, std::function<void(int)> onChoice)
{
    auto *menu = new QMenu(QStringLiteral("Design auswählen"), parent);
    menu->setObjectName(QStringLiteral("menuDesign"));
    auto *group = new QActionGroup(menu);
    group->setObjectName(QStringLiteral("designGroup"));
    group->setExclusive(true);
    // The exclusive group unchecks the previous entry when another is triggered, so at most one
    // design is checked.
    for (const Design &entry : kMenuOrder) {
        QAction *action = menu->addAction(QString::fromUtf8(entry.caption));
        action->setCheckable(true);
        action->setData(entry.number);
        group->addAction(action);
        const int number = entry.number;
        // The menu is the connection context, so the handler is removed together with the menu.
        // onChoice and the number are copied into the lambda, and an empty onChoice is skipped.
        QObject::connect(action, &QAction::triggered, menu, [onChoice, number] {
            if (onChoice)
                onChoice(number);
        });
    }
    CheckDesignEntry(*menu, currentDesign);
    return menu;
}

// Checking compares action data, so a number that is not offered leaves every entry unchecked, and
// CheckedDesign then returns 0.
void CheckDesignEntry(QMenu &menu, int design)
{
    for (QAction *action : menu.actions())
        if (action->isCheckable())
            action->setChecked(action->data().toInt() == design);
}

int CheckedDesign(const QMenu &menu)
{
    const QActionGroup *group = DesignGroupOf(menu);
    const QAction *checked = group ? group->checkedAction() : nullptr;
    // 0 cannot be confused with a design, because no offered number is 0.
    return checked ? checked->data().toInt() : 0;
}
