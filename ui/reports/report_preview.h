#pragma once

#include "reports/report_document.h"

#include <QDateTime>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <functional>

class QAction;

// The report preview: Qt's print preview of a report, from where the user
// prints it or saves it as a PDF file ("Als PDF speichern…").
class ReportPreviewDialog : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    // Asks for the PDF file name; empty when cancelled.
    using PdfFileChooser = std::function<QString(QWidget *parent, const QString &proposedName)>;

    // `subject` completes the proposed PDF name (e.g. the employee's name).
    ReportPreviewDialog(ReportDocument document, const QDateTime &printedAt, const QString &subject,
                        QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    const ReportDocument &document() const { return m_document; }
    QAction *savePdfAction() const { return m_savePdf; }
    void setPdfFileChooser(PdfFileChooser chooser) { m_chooseFile = std::move(chooser); }

    // "Als PDF speichern…": asks for the file and writes it; a failure is
    // shown as a message. True when written.
    bool savePdf();
    // The number of pages the preview shows.
    int previewPageCount() const;

private:
    ReportDocument m_document;
    QDateTime m_printedAt;
    QString m_subject;
    QAction *m_savePdf = nullptr;
    PdfFileChooser m_chooseFile;
};

// How the program shows a report: the preview dialog, modal. Tests put
// their own presenter in its place.
using ReportPresenter = std::function<void(const ReportDocument &document, const QString &subject)>;
ReportPresenter PreviewPresenter(QWidget *parent, std::function<QDateTime()> now);
