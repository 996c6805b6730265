/*
 * Wraps Qt's print preview around one ReportDocument. The constructor prepares the dialog's
 * printer for the document, redraws the report whenever the preview asks for pages, and adds a
 * save-as-PDF action to the preview's toolbar. savePdf asks m_chooseFile for a path and writes the
 * file with the same print time the preview shows. PreviewPresenter wraps this as a
 * ReportPresenter that runs one modal dialog per report.
 */
#include "ui/reports/report_preview.h"

#include "ui/common/app_exception.h"
#include "core/app_error.h"
#include "core/user_messages.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>

namespace {

// The default chooser proposes the name inside the user's home folder and returns an empty string
// when the dialog is cancelled.
QString AskForPdfFile(QWidget *parent, const QString &proposedName)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF speichern"),
                                        QDir::home().filePath(proposedName), QStringLiteral("PDF-Datei (*.pdf)"));
}

} // namespace

ReportPreviewDialog::ReportPreviewDialog(ReportDocument document, const QDateTime &printedAt, const QString &subject,
                                         QWidget *parent)
    : QPrintPreviewDialog(parent), m_document(std::move(document)), m_printedAt(printedAt), m_subject(subject),
      m_chooseFile(AskForPdfFile)
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Uses the first section's title, or the document name when the report has no sections.
    setWindowTitle(QStringLiteral("Vorschau: ") + (m_document.sections.isEmpty() ? m_document.name
                                                                                  : m_document.sections.first().title));
    PrepareReportDevice(*printer(), m_document);
    // Every redraw renders the whole document onto the printer Qt passes in, always stamped with
    // the fixed m_printedAt.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
        RunGuarded("001041000", [&] { RenderReport(m_document, *target, m_printedAt); });
    });
    m_savePdf = new QAction(QIcon::fromTheme(QStringLiteral("document-save-as")),
                            QStringLiteral("Als PDF speichern…"), this);
    m_savePdf->setObjectName(QStringLiteral("actionSavePdf"));
    m_savePdf->setToolTip(QStringLiteral("Als PDF speichern"));
    connect(m_savePdf, &QAction::triggered, this, [this] { savePdf(); });
    // The toolbar is found by type among the dialog's children; if none is found the action gets
    // no button but stays reachable through savePdfAction.
    if (auto *toolBar = findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_savePdf);
    }
    resize(900, 760);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

bool ReportPreviewDialog::savePdf()
{
    bool written = false;
    RunGuarded("001041000", [this, &written] {
        // An empty path means the chooser was cancelled: nothing is written and false is returned.
        const QString path = m_chooseFile(this, ReportPdfName(m_document, m_subject));
        if (path.isEmpty())
            return;
        // Appends .pdf unless the path already ends with it in any case: "Bericht" becomes
        // "Bericht.pdf", "Bericht.PDF" is kept.
        const QString file = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
        try {
            WriteReportPdf(m_document, file, m_printedAt);
            written = true;
        } catch (const AppError &error) {
            messages().error(QStringLiteral("Fehler:"), error.message());
        }
    });
    return written;
}

int ReportPreviewDialog::previewPageCount() const
{
    const auto *widget = findChild<QPrintPreviewWidget *>();
    // Zero when no preview widget is found among the children.
    return widget ? widget->pageCount() : 0;
}

ReportPresenter PreviewPresenter(QWidget *parent, std::function<QDateTime()> now)
{
    return [parent, now = std::move(now)](const ReportDocument &document, const QString &subject) {
        // The print time is taken once per dialog, from now when it is set, otherwise from the
        // clock.
        ReportPreviewDialog preview(document, now ? now() : QDateTime::currentDateTime(), subject, parent);
        // Blocks until the preview closes; the dialog lives on the stack and is destroyed on
        // return.
        preview.exec();
    };
}
