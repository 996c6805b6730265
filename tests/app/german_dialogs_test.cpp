/*
 * Checks that InstallGermanLanguage makes Qt's built-in widgets speak German even when the default
 * locale is US English. SetUp saves the locale, forces English and installs the language. TearDown
 * removes and deletes every translator that is a child of the application and restores the locale,
 * so later tests start unchanged. The tests find Qt's internal child widgets by object name and
 * compare their texts.
 */
#include "app/database_chooser.h"

#include "shell/program_start.h"
#include "tests/support/screenshots.h"
#include "ui/main/main_window.h"
#include "ui/main/period_bar.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the texts of all descendant labels and buttons, mnemonics included.
QStringList TextsOf(const QWidget &parent)
{
    QStringList texts;
    for (const QLabel *label : parent.findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : parent.findChildren<QAbstractButton *>())
        texts << button->text();
    return texts;
}

// Qt's own dialogs the person meets speak German, whatever the system's
// language: the program installs Qt's German texts at start.
class GermanDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(InstallGermanLanguage(*QCoreApplication::instance()));
    }
    void TearDown() override
    {
        // Every translator parented to the application is removed, not only the one installed in
        // SetUp.
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(m_locale);
    }

    QLocale m_locale;
};

TEST_F(GermanDialogsTest, TheDatePickerNamesMonthsAndDaysInGerman)
{
    MainWindow window;
    window.resize(1280, 800);
    window.showWorkArea();
    window.show();
    window.periodBar()->setPickerDate(QDate(2026, 12, 7));
    window.periodBar()->openDatePicker();
    QApplication::processEvents();
    auto *calendar = window.findChild<QCalendarWidget *>(QStringLiteral("PlannerCalendar"));
    ASSERT_NE(calendar, nullptr);

    // "qt_calendar_monthbutton" and "qt_calendar_calendarview" are Qt's internal object names
    // inside QCalendarWidget.
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("Dezember"));
    const auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QStringList dayNames;
    // Row 0 of the calendar's model holds the day names; the loop reads columns 1 to 7.
    for (int column = 1; column <= 7; ++column)
        dayNames << days->model()->data(days->model()->index(0, column)).toString();
    // The week is expected to start on Monday and end on Sunday.
    EXPECT_EQ(dayNames.first().left(2), QStringLiteral("Mo"));
    EXPECT_EQ(dayNames.last().left(2), QStringLiteral("So"));
    SaveScreenshot(*calendar->window(), QStringLiteral("date_picker.png"));
}

TEST_F(GermanDialogsTest, TheDatabaseChooserSpeaksGerman)
{
    const std::unique_ptr<QFileDialog> chooser(CreateMainDatabaseChooser());
    chooser->resize(720, 440);
    chooser->show();
    QApplication::processEvents();
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Datenbank wählen"));
    const QStringList texts = TextsOf(*chooser);
    // The texts keep their mnemonic "&", because button texts are compared as they stand.
    for (const char *german : {"Suchen in:", "Datei&name:", "Dateien des Typs:", "&Öffnen", "Abbrechen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(german))) << german << " in " << texts.join('|').toStdString();
    const auto *filter = chooser->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->currentText(), QStringLiteral("Velkor-Datenbank (verwaltung.mdb)"));
    SaveScreenshot(*chooser, QStringLiteral("file_chooser.png"));
}

} // namespace
