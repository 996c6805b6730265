/*
 * Opens the help pages in a single help window shared by the whole program, at the page that fits
 * the widget that had the focus. HelpPageFor climbs from the widget through its parents looking
 * for a helpPage property. It then falls back to the window's object name looked up in a fixed
 * table, and lastly to the overview page. ShowHelp checks that the pages exist and creates the
 * window on first use. It attaches the window to the open modal dialog or the context's window,
 * then shows the chosen page. InstallHelpKey sets an application-wide key filter so F1 reaches
 * ShowHelp from any window.
 */
#include "ui/common/help.h"

#include "ui/common/help_window.h"

#include "core/shipped_files.h"
#include "core/user_messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

const QString kOverviewPage = QStringLiteral("index.html");

// The page of each window by its form name.
struct FormPage {
    const char *form;
    const char *page;
};
// Several forms share one page or section; a form not listed here gets the overview unless one of
// its widgets sets helpPage.
constexpr FormPage kFormPages[] = {
    {"TForm2", "abwesenheiten.html"},
    {"TForm4", "abwesenheiten.html#feiertage"},
    {"TForm5", "tageserfassung.html#notizen"},
    {"TForm6", "abwesenheiten.html#feiertage"},
    {"TForm7", "abwesenheiten.html#feiertage"},
    {"TForm10", "programm.html"},
    {"TForm11", "tageserfassung.html#regeln"},
    {"TForm12", "tageserfassung.html#regeln"},
    {"TForm15", "anmeldung.html#passwort"},
    {"TForm17", "anmeldung.html#passwort"},
    {"TForm20", "kontostand.html#uebertrag"},
    {"TForm21", "kontostand.html#uebertrag"},
    {"TForm22", "kontostand.html#uebertrag"},
    {"TForm28", "tageserfassung.html#pausen"},
    {"TForm29", "tageserfassung.html#pausen"},
    {"Tfrm_weekplan", "zeitraeume.html"},
};

QPointer<HelpWindow> &SharedHelpWindow()
{
    // QPointer becomes null when the window is destroyed, for instance together with a dialog it
    // was attached to, and the next ShowHelp then creates a new one.
    static QPointer<HelpWindow> window;
    return window;
}

// F1 wherever the focus is.
class HelpKeyFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every other key passes on untouched; F1 is consumed so the focused widget does not also
        // receive it.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1)
            return false;
        const QWidget *focus = QApplication::focusWidget();
        // With no focus widget the watched object is used, which is null when it is not a widget;
        // the overview page is then shown.
        ShowHelp(focus ? focus : qobject_cast<QWidget *>(watched));
        return true;
    }
};

} // namespace

QString HelpFilePath()
{
    return ShippedFolder(QStringLiteral("help")) + QStringLiteral("/velkor.chm");
}

QString HelpPagesFolder()
{
    // A non-empty environment variable takes precedence over the shipped folder.
    const QString named = qEnvironmentVariable("VELKOR_HELP_DIR");
    if (!named.isEmpty())
        return QDir::cleanPath(named);
    return ShippedFolder(QStringLiteral("help")) + QStringLiteral("/src");
}

QString HelpPageFor(const QWidget *widget)
{
    // The nearest helpPage wins: a field without one inside a group box that has one gets the
    // group box's page.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString page = w->property("helpPage").toString();
        if (!page.isEmpty())
            return page;
    }
    if (widget) {
        const QString form = widget->window()->objectName();
        for (const FormPage &entry : kFormPages)
            if (form == QLatin1String(entry.form))
                return QString::fromLatin1(entry.page);
    }
    return kOverviewPage;
}

bool ShowHelp(const QWidget *context)
{
    // A window stands for the widget in it that last had the focus.
    if (context && context->isWindow() && context->focusWidget())
        context = context->focusWidget();
    const QString folder = HelpPagesFolder();
    // The folder counts as present when its overview page exists.
    if (!QFileInfo::exists(folder + QLatin1Char('/') + kOverviewPage)) {
        messages().error(QStringLiteral("Fehler:"),
                         QStringLiteral("Die Hilfeseiten wurden nicht gefunden (%1).").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    QPointer<HelpWindow> &window = SharedHelpWindow();
    if (!window)
        window = new HelpWindow(folder);
    // F1 in the help window itself keeps the page being read.
    if (!context || context->window() != window) {
        // Over an open modal dialog the help is modal itself, else it could not be used.
        QWidget *modal = QApplication::activeModalWidget();
        // With no modal dialog and no context, the help is attached to whichever window is active.
        QWidget *owner = modal ? modal : (context ? context->window() : QApplication::activeWindow());
        const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
        // Parent and modality are changed only while the window is hidden; show below brings it
        // back. The Dialog flag keeps it a separate window above its owner.
        if (window->parentWidget() != owner || window->windowModality() != modality) {
            window->hide();
            window->setParent(owner, Qt::Dialog);
            window->setWindowModality(modality);
        }
        window->showPage(HelpPageFor(context));
    }
    // Raising and activating also bring an already open help window to the front.
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

bool ShowHelpForKey(int key)
{
    // False lets the caller's key handler go on with any other key.
    if (key != Qt::Key_F1)
        return false;
    ShowHelp(QApplication::focusWidget());
    return true;
}

void InstallHelpKey(QApplication &application)
{
    // The filter is parented to the application, which owns it; as an application filter it sees
    // key presses for every object.
    application.installEventFilter(new HelpKeyFilter(&application));
}
