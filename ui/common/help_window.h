#pragma once

#include <QDialog>
#include <QUrl>

class QPushButton;
class QTextBrowser;

// "Velkor – Hilfe": the help pages in a text browser with the buttons for
// the overview, back and forward. Links between the pages are followed
// inside the window.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    HelpWindow(const QString &pagesFolder, QWidget *parent = nullptr);

    // Shows the page ("page.html" or "page.html#section") of the folder.
    void showPage(const QString &page);
    // The page shown, relative to the folder, with its section.
    QString shownPage() const;
    QTextBrowser *browser() const;

private:
    QString m_folder;
    QTextBrowser *m_browser;
    QPushButton *m_home;
    QPushButton *m_back;
    QPushButton *m_forward;
};
