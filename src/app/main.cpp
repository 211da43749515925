// The desktop program. For now it opens the main window of the product; the screens follow.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessavo"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessavo"));
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}
