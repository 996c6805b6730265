#include "app/command_line.h"
#include "app/entry_grid_view.h"
#include "app/info_panels.h"
#include "app/main_controller.h"
#include "app/main_window.h"
#include "app/period_bar.h"
#include "app/ribbon.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QIcon>
#include <QStandardItemModel>
#include <QStringList>

#include "core/user_messages.h"
#include "store/database_creation.h"
#include "store/settings_file.h"

namespace {

// Fills the work area with one invented week so the layout can be looked
// at without a database (hidden switch --demo-layout, for screenshots).
void ShowDemoLayout(TForm1 &window, QStandardItemModel &model)
{
    const QStringList days = {"Mo 30.12.", "Di 31.12.", "Mi 01.01.", "Do 02.01.", "Fr 03.01.", "Sa 04.01.", "So 05.01.", "Veranst."};
    const QList<QStringList> times = {
        {"07.30", "12.00", "04.30", "12.30", "16.15", "03.45", "", "", "", "00.30", "08.15"},
        {"U", "", "", "", "", "", "", "", "", "", "08.00"},
        {"F", "", "", "", "", "", "", "", "", "", "08.00"},
        {"08.00", "12.15", "04.15", "13.00", "17.30", "04.30", "", "", "", "00.45", "08.45"},
        {"07.45", "11.45", "04.00", "", "", "", "", "", "", "", "04.00"},
        {}, {}, {}};
    model.setColumnCount(int(EntryGridColumns().size()));
    model.setRowCount(int(days.size()));
    for (int row = 0; row < days.size(); ++row) {
        model.setItem(row, 1, new QStandardItem(days[row]));
        for (int column = 0; column < times[row].size(); ++column)
            model.setItem(row, column + 3, new QStandardItem(times[row][column]));
    }
    window.entryGrid()->setModel(&model);
    window.entryGrid()->setSumColumnColour(QColor(0xe4, 0xec, 0xf7));
    window.entryGrid()->setCurrentIndex(model.index(3, 3));

    const QStringList names = {"Feiertag", "Urlaub", "Krank", "Dienstreise", "Schulung", "Gleittag", "Sonderurlaub",
                               "Berufsschule", "Kind krank", "Elternzeit", "Mutterschutz", "Kur", "Unbezahlt", "Sonstiges"};
    const QString codes = QStringLiteral("FUKDSGOBCEMRNX");
    for (int slot = 1; slot <= AbsenceLegendPanel::SlotCount; ++slot)
        window.absenceLegend()->setAbsenceType(slot, names[slot - 1], codes.mid(slot - 1, 1));

    window.generalPanel()->setLastName(QStringLiteral("Muster"));
    window.generalPanel()->setFirstName(QStringLiteral("Erika"));
    window.generalPanel()->setWorkingTime(QStringLiteral("40.00"));
    window.generalPanel()->setSettlementKind(QStringLiteral("wöchentlich"));
    window.generalPanel()->setBalance(QStringLiteral("12.45"));
    window.generalPanel()->setBalanceColours(QColor(Qt::green), Qt::black);

    window.periodTotals()->setActualTime(QStringLiteral("37.00"));
    window.periodTotals()->setTargetTime(QStringLiteral("40.00"));
    window.periodTotals()->setDifference(QStringLiteral("-03.00"), true);
    window.periodTotals()->setTransferredTime(QString(), false);

    PeriodBar *bar = window.periodBar();
    bar->setPeriodName(QStringLiteral("KW: 1"));
    bar->setFirstDay(QStringLiteral("30.12.2024"));
    bar->setLastDay(QStringLiteral("05.01.2025"));
    bar->setPickerDate(QDate(2024, 12, 30));
    bar->weeklyPlanBox()->addItems({QStringLiteral("Standard"), QStringLiteral("Kurze Woche")});
    bar->setWeeklyPlanChoiceVisible(true);

    window.setStatusUser(LoggedOnUserStatusText(QStringLiteral("Muster"), QStringLiteral("Erika"), QStringLiteral("emuster")));
    for (int page = TForm1::EmployeeRibbonPage; page < TForm1::RibbonPageCount; ++page)
        window.ribbon()->setPageVisible(page, true);
    window.showWorkArea();
}

} // namespace

// The message boxes of the program: German buttons, one for each kind.
class DialogMessages final : public UserMessages
{
public:
    void error(const QString &title, const QString &text) override { show(QMessageBox::Critical, title, text); }
    void information(const QString &title, const QString &text) override { show(QMessageBox::Information, title, text); }
    void warning(const QString &title, const QString &text) override { show(QMessageBox::Warning, title, text); }
    bool question(const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setButtonText(QMessageBox::Yes, QStringLiteral("&Ja"));
        box.setButtonText(QMessageBox::No, QStringLiteral("&Nein"));
        return box.exec() == QMessageBox::Yes;
    }

private:
    static void show(QMessageBox::Icon icon, const QString &title, const QString &text)
    {
        QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
};

QString ChooseMainDatabaseFile()
{
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Datenbank wählen"),
                                        QCoreApplication::applicationDirPath(),
                                        QStringLiteral("Velkor-Datenbank (verwaltung.mdb)"));
}

int main(int argc, char **argv)
{
    // Actions without a window need no display.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--create-database") == 0) {
            QCoreApplication tool(argc, argv);
            return RunCommandLineAction(QCoreApplication::arguments()).value_or(2);
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setOrganizationName(QStringLiteral("Fennick-Net"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Desktops without an icon theme of their own still get coloured icons.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    DialogMessages dialogs;
    installMessages(&dialogs);

    TForm1 window;
    QStandardItemModel demoModel;
    if (QApplication::arguments().contains(QStringLiteral("--demo-layout"))) {
        ShowDemoLayout(window, demoModel);
        window.show();
        return app.exec();
    }

    SettingsFile machine(MachineSettingsFilePath());
    MainController controller(window, {&machine, ChooseMainDatabaseFile, DefaultConfFolder()});
    controller.prepare();
    window.show();
    QTimer::singleShot(0, &controller, &MainController::firstShow);
    const int result = app.exec();
    installMessages(nullptr);
    return result;
}
