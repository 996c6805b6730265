// The yardstick of the start benchmark: a bare Qt main window with one label,
// the program's size and style, that quits as soon as it has been painted.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

namespace {

class QuitWhenPainted final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velkor"));
    window.setCentralWidget(new QuitWhenPainted(QStringLiteral("Anmeldung")));
    window.resize(965, 610);
    window.show();
    return app.exec();
}
