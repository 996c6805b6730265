/*
 * A dialog that shows the HTML help pages of one folder in a text browser. Links between pages
 * open inside the browser. The folder is made absolute once, in the constructor. showPage turns a
 * "page" or "page#section" string into a local file URL under that folder, and shownPage turns the
 * browser's current source back into the same relative form, so the two round-trip. The back and
 * forward buttons start disabled and then follow the browser's history signals.
 */
#include "ui/common/help_window.h"

#include "ui/common/dialog_layout.h"

#include <QDir>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QString &pagesFolder, QWidget *parent)
    : QDialog(parent), m_folder(QDir(pagesFolder).absolutePath()), m_browser(new QTextBrowser(this)),
      m_home(new QPushButton(QStringLiteral("&Inhalt"), this)),
      m_back(new QPushButton(QStringLiteral("&Zurück"), this)),
      m_forward(new QPushButton(QStringLiteral("&Vor"), this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Velkor – Hilfe"));
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    // With the folder as search path, relative links and images inside the pages resolve against
    // it.
    m_browser->setSearchPaths({m_folder});
    // Both start disabled because the history is empty; the backwardAvailable and forwardAvailable
    // connections below switch them on and off afterwards.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("S&chließen"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ButtonRow({m_home, m_back, m_forward}, {close}));
    layout->addWidget(m_browser, 1);
    resize(760, 620);

    // The contents button always shows "index.html" of the folder, through the same path as any
    // other page.
    connect(m_home, &QPushButton::clicked, this, [this] { showPage(QStringLiteral("index.html")); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void HelpWindow::showPage(const QString &page)
{
    // indexOf gives -1 when there is no '#', and left(-1) returns the whole string. So "a.html"
    // maps to the file "a.html" with no fragment, while "a.html#top" maps to "a.html" with
    // fragment "top".
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(m_folder + QLatin1Char('/') + page.left(hash));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    m_browser->setSource(url);
}

QString HelpWindow::shownPage() const
{
    const QUrl source = m_browser->source();
    // With folder "/h" and source "/h/sub/b.html#x", this yields "sub/b.html", and the fragment is
    // appended again below to give "sub/b.html#x".
    const QString file = QDir(m_folder).relativeFilePath(source.toLocalFile());
    return source.hasFragment() ? file + QLatin1Char('#') + source.fragment() : file;
}

QTextBrowser *HelpWindow::browser() const
{
    return m_browser;
}
