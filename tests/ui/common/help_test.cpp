/*
 * Tests help lookup and the help window. The path functions place help beside the program folder
 * unless VELKOR_HELP_DIR names another folder. HelpPageFor maps a widget to a page through a
 * helpPage property on the widget or a parent, then the form name of its window, else index.html.
 * F1, ShowHelp and ShowHelpForKey open a HelpWindow. HelpTest points VELKOR_HELP_DIR at the source
 * pages and closes any visible help window in TearDown, so each test's search for a shown window
 * starts from none.
 */
#include "ui/common/help.h"

#include "ui/common/help_window.h"
#include "tests/support/recording_messages.h"
#include "tests/support/scoped_environment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QString kPages = QStringLiteral(VELKOR_SOURCE_DIR "/help/src");

// Scans every application widget and returns the first visible HelpWindow, or nullptr when none is
// shown.
HelpWindow *ShownHelpWindow()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *window = qobject_cast<HelpWindow *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// A dialog of the program by its form name, with a field that has the focus.
struct FormWindow {
    // The dialog carries the form name as its object name; the layout reparents the field to the
    // dialog, which then deletes it.
    explicit FormWindow(const char *form)
    {
        dialog.setObjectName(QString::fromLatin1(form));
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
    }
    QDialog dialog;
    QLineEdit *field = new QLineEdit;
};

class HelpTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (HelpWindow *window = ShownHelpWindow())
            window->close();
    }

    const ScopedEnvironment m_pages{"VELKOR_HELP_DIR", kPages};
    RecordingMessages recorded;
};

TEST(HelpFiles, TheCompiledFileAndThePagesLieBesideTheProgramFolder)
{
    // With the variable unset, help lies in a help folder in the parent of the program's folder.
    const ScopedEnvironment unset("VELKOR_HELP_DIR", std::nullopt);
    QDir programFolder(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(programFolder.cdUp());
    EXPECT_EQ(HelpFilePath(), programFolder.absoluteFilePath(QStringLiteral("help/velkor.chm")));
    EXPECT_EQ(HelpPagesFolder(), programFolder.absoluteFilePath(QStringLiteral("help/src")));
    const ScopedEnvironment named("VELKOR_HELP_DIR", QStringLiteral("/srv/hilfe/"));
    // A named folder comes back without its trailing slash.
    EXPECT_EQ(HelpPagesFolder(), QStringLiteral("/srv/hilfe"));
}

// The page of a window: a "helpPage" of the widget or a parent first, then
// the form name of the window, else the overview. Every page named exists.
TEST(HelpFiles, EachWindowHasItsPage)
{
    // inner has no helpPage of its own, so its parent's page is expected.
    QWidget page;
    page.setProperty("helpPage", QStringLiteral("tageserfassung.html"));
    auto *inner = new QLineEdit(&page);
    const struct {
        const char *form;
        const char *page;
    } forms[] = {{"TForm5", "tageserfassung.html#notizen"}, {"TForm28", "tageserfassung.html#pausen"},
                 {"TForm4", "abwesenheiten.html#feiertage"}, {"TForm15", "anmeldung.html#passwort"},
                 {"TForm11", "tageserfassung.html#regeln"},  {"TForm99", "index.html"}};
    for (const auto &form : forms) {
        FormWindow window(form.form);
        EXPECT_EQ(HelpPageFor(window.field), QString::fromLatin1(form.page)) << form.form;
        // The expected page is split at '#': the file part must exist among the source pages and a
        // section part must appear as an id in it; TForm99 falls back to index.html, which has no
        // section.
        const QString file = QString::fromLatin1(form.page).section(QLatin1Char('#'), 0, 0);
        const QString section = QString::fromLatin1(form.page).section(QLatin1Char('#'), 1);
        QFile html(kPages + QLatin1Char('/') + file);
        ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << file.toStdString();
        if (!section.isEmpty())
            EXPECT_TRUE(html.readAll().contains(("id=\"" + section + "\"").toUtf8())) << form.page;
    }
    EXPECT_EQ(HelpPageFor(inner), QStringLiteral("tageserfassung.html"));
    EXPECT_EQ(HelpPageFor(nullptr), QStringLiteral("index.html"));
}

// F1 opens the help window inside the program at the page of the window
// that has the focus; the page shows and its links lead on.
TEST_F(HelpTest, F1OpensTheHelpWindowAtThePageOfTheFocusedWindow)
{
    // The F1 handler must be installed on the application before the key is sent.
    InstallHelpKey(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    FormWindow notes("TForm5");
    notes.dialog.show();
    notes.field->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers the key at once, so the help window is already shown on the next line.
    QApplication::sendEvent(notes.field, &f1);

    HelpWindow *help = ShownHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Velkor – Hilfe"));
    EXPECT_EQ(help->shownPage(), QStringLiteral("tageserfassung.html#notizen"));
    EXPECT_EQ(help->browser()->documentTitle(), QStringLiteral("Tageserfassung"));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Tagesnotiz")));
    // With no modal dialog open the help window stays non-modal.
    EXPECT_EQ(help->windowModality(), Qt::NonModal);

    // A link of the page, as the browser follows it, leads to the linked page.
    help->browser()->setSource(help->browser()->source().resolved(QUrl(QStringLiteral("abwesenheiten.html"))));
    EXPECT_EQ(help->shownPage(), QStringLiteral("abwesenheiten.html"));
    EXPECT_EQ(help->browser()->documentTitle(), QStringLiteral("Abwesenheiten und Urlaub"));
    EXPECT_TRUE(recorded.shown.isEmpty());
}

// Over a modal dialog the help is modal on top of it, so it can be used.
TEST_F(HelpTest, OverAModalDialogTheHelpIsModalOnTopOfIt)
{
    FormWindow breaks("TForm29");
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *owner = nullptr;
    QString page;
    // The zero-delay timer fires once exec has started the dialog's event loop, so ShowHelp runs
    // while the dialog is modal; the callback must reject the dialog or exec would not return.
    QTimer::singleShot(0, &breaks.dialog, [&] {
        EXPECT_TRUE(ShowHelp(breaks.field));
        if (HelpWindow *help = ShownHelpWindow()) {
            modality = help->windowModality();
            owner = help->parentWidget();
            page = help->shownPage();
            help->close();
        }
        breaks.dialog.reject();
    });
    // The values copied out in the callback are checked only after exec returns.
    breaks.dialog.exec();
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(owner, &breaks.dialog);
    EXPECT_EQ(page, QStringLiteral("tageserfassung.html#pausen"));
}

TEST_F(HelpTest, MissingPagesAreReportedNotIgnored)
{
    const QTemporaryDir empty;
    const ScopedEnvironment pages("VELKOR_HELP_DIR", empty.path());
    // An empty folder holds no pages: ShowHelp returns false, opens no window and shows one error.
    EXPECT_FALSE(ShowHelp(nullptr));
    EXPECT_EQ(ShownHelpWindow(), nullptr);
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Fehler:"));
    EXPECT_TRUE(recorded.shown[0].text.startsWith(QStringLiteral("Die Hilfeseiten wurden nicht gefunden")));
}

class OtherKeyTest : public HelpTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(OtherKeyTest, DoesNothing)
{
    // Keys other than F1, and 0, return false and open nothing.
    EXPECT_FALSE(ShowHelpForKey(GetParam()));
    EXPECT_EQ(ShownHelpWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherKeyTest,
                         ::testing::Values(int(Qt::Key_F2), int(Qt::Key_F12), int(Qt::Key_Help), int(Qt::Key_Escape),
                                           int(Qt::Key_H), int(Qt::Key_Question), 0));

// The shipped help file is a compiled help file whose table of files names
// every page of the help sources.
TEST(HelpFiles, ShippedHelpFileHoldsEveryPage)
{
    QFile chm(QStringLiteral(VELKOR_SOURCE_DIR "/help/velkor.chm"));
    ASSERT_TRUE(chm.open(QIODevice::ReadOnly)) << "help/velkor.chm is missing; run scripts/build-help.sh";
    const QByteArray content = chm.readAll();
    // Compiled HTML help files begin with the ITSF signature.
    EXPECT_TRUE(content.startsWith("ITSF"));

    const QDir sources(kPages);
    const QStringList pages = sources.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(pages.size(), 6);
    // Each source page name, with a leading slash, must appear in the raw bytes of the compiled
    // file.
    for (const QString &page : pages)
        EXPECT_TRUE(content.contains(("/" + page).toUtf8())) << page.toStdString();
}

} // namespace
