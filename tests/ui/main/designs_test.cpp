/*
 * Tests the design catalogue and how it is shown and applied. The catalogue checks cover menu
 * order, captions and numbers, and which numbers fall back to the default. The menu checks cover
 * the checkable menu CreateDesignMenu builds and the numbers it reports. Settings checks cover
 * storing a design in the settings file and reading it back after a restart. Palette checks
 * require readable text and a distinct look per design, and setMyStyle must apply a design to the
 * whole application. OfferedDesigns, built from DesignsInMenuOrder, supplies the parameters, so
 * each offered design runs through the round-trip and palette tests.
 */
#include "ui/main/designs.h"
#include "store/settings_file.h"
#include "store/user_settings.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct MenuEntry {
    const char *caption;
    int number;
};

// The menu of "Design auswählen" as the user sees it, top to bottom.
const MenuEntry kExpectedMenu[] = {
    {"Office 2003 Blau", 1},     {"Office 2003 Classic", 4},     {"Office 2003 Olive", 3},
    {"Office 2003 Silber", 2},   {"Office 2007 Luna", 5},        {"Office 2007 Obsidian", 6},
    {"Office 2007 Silber", 10},  {"Office 2010 Schwarz", 16},    {"Office 2010 Blau", 14},
    {"Office 2010 Silber", 15},  {"Office 2013 gray", 20},       {"Office 2013 light gray", 19},
    {"Office 2013 white", 18},   {"Terminal", 13},               {"Whidbey", 8},
    {"WindowsXP", 7},            {"Windows Vista", 11},          {"Windows 7", 12},
};

// Returns the design numbers in menu order.
std::vector<int> OfferedDesigns()
{
    std::vector<int> numbers;
    for (const Design &design : DesignsInMenuOrder())
        numbers.push_back(design.number);
    return numbers;
}

// Returns the menu index of number; a number that is not offered gives the count of offered
// designs, one past the last entry.
int MenuPosition(int number)
{
    const std::vector<int> numbers = OfferedDesigns();
    return int(std::find(numbers.begin(), numbers.end(), number) - numbers.begin());
}

TEST(DesignsTest, MenuOrderCaptionsAndNumbers)
{
    const auto designs = DesignsInMenuOrder();
    ASSERT_EQ(designs.size(), std::size(kExpectedMenu));
    // Menu order is not numeric order. Position, caption and number are therefore checked entry by
    // entry, and DesignCaption must find each caption from its number.
    for (size_t i = 0; i < designs.size(); ++i) {
        EXPECT_STREQ(designs[i].caption, kExpectedMenu[i].caption) << "position " << i;
        EXPECT_EQ(designs[i].number, kExpectedMenu[i].number) << kExpectedMenu[i].caption;
        EXPECT_EQ(DesignCaption(kExpectedMenu[i].number), QString::fromUtf8(kExpectedMenu[i].caption));
    }
}

TEST(DesignsTest, NineAndSeventeenAreNeverOffered)
{
    // Numbers outside the catalogue, including gaps inside its range, have no caption and fall
    // back to kDefaultDesign. An offered number such as 13 maps to itself.
    for (const int number : {0, 9, 17, 21, -1}) {
        EXPECT_TRUE(DesignCaption(number).isEmpty()) << number;
        EXPECT_EQ(EffectiveDesign(number), kDefaultDesign) << number;
    }
    EXPECT_EQ(kDefaultDesign, 15);
    EXPECT_EQ(EffectiveDesign(13), 13);
}

class DesignMenuTest : public ::testing::Test
{
protected:
    std::unique_ptr<QMenu> menu(int current)
    {
        // The menu gets no parent, so the unique_ptr owns it. The callback appends each reported
        // number to chosen.
        return std::unique_ptr<QMenu>(CreateDesignMenu(nullptr, current, [this](int number) { chosen << number; }));
    }

    static QStringList checkedCaptions(const QMenu &menu)
    {
        QStringList captions;
        for (const QAction *action : menu.actions())
            if (action->isChecked())
                captions << action->text();
        return captions;
    }

    QList<int> chosen;
};

TEST_F(DesignMenuTest, ListsEveryDesignWithItsNumberAndChecksTheCurrentOne)
{
    // 14 is offered, so exactly its entry is checked, and each action carries its number as data
    // for CheckedDesign to read back.
    const auto designMenu = menu(14);
    EXPECT_EQ(designMenu->title(), QStringLiteral("Design auswählen"));
    const QList<QAction *> actions = designMenu->actions();
    ASSERT_EQ(actions.size(), qsizetype(std::size(kExpectedMenu)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(kExpectedMenu[i].caption));
        EXPECT_EQ(actions[i]->data().toInt(), kExpectedMenu[i].number);
        EXPECT_TRUE(actions[i]->isCheckable());
    }
    EXPECT_EQ(checkedCaptions(*designMenu), QStringList{QStringLiteral("Office 2010 Blau")});
    EXPECT_EQ(CheckedDesign(*designMenu), 14);
}

TEST_F(DesignMenuTest, ChoosingAnEntryMovesTheCheckAndReportsItsNumber)
{
    // Starting on 15, triggering the entry at index 13 reports its number and moves the single
    // check onto it.
    const auto designMenu = menu(15);
    QAction *terminal = designMenu->actions().at(13);
    ASSERT_EQ(terminal->text(), QStringLiteral("Terminal"));
    terminal->trigger();
    EXPECT_EQ(chosen, QList<int>{13});
    EXPECT_EQ(checkedCaptions(*designMenu), QStringList{QStringLiteral("Terminal")});

    // Choosing the checked entry again keeps it checked.
    terminal->trigger();
    // The second trigger is reported too, even though it changed nothing.
    EXPECT_EQ(chosen, (QList<int>{13, 13}));
    EXPECT_EQ(CheckedDesign(*designMenu), 13);
}

TEST_F(DesignMenuTest, ANumberNotOfferedChecksNothing)
{
    // 9 has no entry, so nothing is checked and CheckedDesign returns 0. CheckDesignEntry then
    // checks an entry found by its number, here 7.
    const auto designMenu = menu(9);
    EXPECT_TRUE(checkedCaptions(*designMenu).isEmpty());
    EXPECT_EQ(CheckedDesign(*designMenu), 0);
    CheckDesignEntry(*designMenu, 7);
    EXPECT_EQ(checkedCaptions(*designMenu), QStringList{QStringLiteral("WindowsXP")});
}

// Every offered design survives a close (write) and a restart (read) and
// comes back as the same menu entry.
class DesignRoundTripTest : public ::testing::TestWithParam<int>
{
protected:
    // The temporary directory is removed along with the fixture.
    QTemporaryDir dir;
};

TEST_P(DesignRoundTripTest, StoredDesignComesBackAsTheSameMenuEntry)
{
    const QString path = dir.filePath(QStringLiteral("Velkor6.conf"));
    {
        SettingsFile user(path);
        ASSERT_TRUE(WriteDesign(user, GetParam()));
    }
    const SettingsFile restarted(path);
    const int design = ReadUserSettings(restarted).design;
    EXPECT_EQ(design, GetParam());
    // An empty callback is passed because only the checks are read.
    const std::unique_ptr<QMenu> designMenu(CreateDesignMenu(nullptr, design, {}));
    EXPECT_EQ(CheckedDesign(*designMenu), GetParam());
    EXPECT_TRUE(designMenu->actions().at(MenuPosition(GetParam()))->isChecked());
}

INSTANTIATE_TEST_SUITE_P(EveryOfferedDesign, DesignRoundTripTest, ::testing::ValuesIn(OfferedDesigns()));

TEST(DesignsTest, StoredFourteenIsOffice2010Blau)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velkor6.conf"));
    {
        SettingsFile user(path);
        // Writes the raw text 14 under Design, bypassing WriteDesign, to test reading a value
        // stored by hand.
        ASSERT_TRUE(user.setValue(QStringLiteral("Design"), QStringLiteral("14")));
    }
    const SettingsFile restarted(path);
    const std::unique_ptr<QMenu> designMenu(CreateDesignMenu(nullptr, ReadUserSettings(restarted).design, {}));
    QStringList checked;
    for (const QAction *action : designMenu->actions())
        if (action->isChecked())
            checked << action->text();
    EXPECT_EQ(checked, QStringList{QStringLiteral("Office 2010 Blau")});
}

// Relative luminance and contrast ratio of two colours (WCAG 2).
double Luminance(const QColor &colour)
{
    // Each channel, from 0 to 1, is linearised: values up to 0.03928 are divided by 12.92, larger
    // ones follow the 2.4 power curve. The weights sum to 1, so white gives 1 and black 0.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter luminance plus 0.05 is divided by the darker plus 0.05, giving 1 to 21; black on
    // white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class DesignLookTest : public ::testing::TestWithParam<int>
{
};

TEST_P(DesignLookTest, EveryTextIsReadableOnItsBackground)
{
    const QPalette palette = LookOfDesign(GetParam()).palette;
    const struct {
        const char *what;
        QPalette::ColorRole foreground;
        QPalette::ColorRole background;
    } pairs[] = {
        {"window text", QPalette::WindowText, QPalette::Window},
        {"text", QPalette::Text, QPalette::Base},
        {"text on alternate rows", QPalette::Text, QPalette::AlternateBase},
        {"button text", QPalette::ButtonText, QPalette::Button},
        {"selected text", QPalette::HighlightedText, QPalette::Highlight},
        {"tool tip", QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    // Every foreground must reach a ratio of at least 4.5 against its background in each offered
    // design.
    for (const auto &pair : pairs)
        EXPECT_GE(Contrast(palette.color(pair.foreground), palette.color(pair.background)), 4.5)
            << pair.what << " of design " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EveryOfferedDesign, DesignLookTest, ::testing::ValuesIn(OfferedDesigns()));

TEST(DesignsTest, EveryDesignLooksDifferent)
{
    QSet<QString> looks;
    for (const int number : OfferedDesigns()) {
        const QPalette palette = LookOfDesign(number).palette;
        // The Window, Button and Highlight colour names form one key per design. The set is as
        // large as the list only if no two designs share all three colours.
        looks << palette.color(QPalette::Window).name() + palette.color(QPalette::Button).name()
                     + palette.color(QPalette::Highlight).name();
    }
    EXPECT_EQ(size_t(looks.size()), OfferedDesigns().size());
}

class SetMyStyleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Clears the style sheet and palette this suite sets, so later tests start from the
        // defaults.
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
    }
};

TEST_F(SetMyStyleTest, AppliesTheDesignToTheWholeApplication)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // setMyStyle returns the design it applied. Design 13 sets a black base and the system
    // fixed-width font; design 16 then switches to a different font.
    EXPECT_EQ(setMyStyle(*app, 13), 13);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), LookOfDesign(13).palette.color(QPalette::Text));
    EXPECT_EQ(QApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));

    EXPECT_EQ(setMyStyle(*app, 16), 16);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), LookOfDesign(16).palette.color(QPalette::Window));
    EXPECT_NE(QApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // Palettes of the Fusion style, never an application-wide style sheet
    // (which would restyle every widget).
    EXPECT_TRUE(app->styleSheet().isEmpty());
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

TEST_F(SetMyStyleTest, ANumberNotOfferedShowsTheDefaultDesign)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // 17 is not offered, so the default design is applied and returned.
    EXPECT_EQ(setMyStyle(*app, 17), kDefaultDesign);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              LookOfDesign(kDefaultDesign).palette.color(QPalette::Window));
}

} // namespace
