// The yardstick of Orbelin's start-up: a Qt program that shows an empty window of Orbelin's
// size and title, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orbelin"));
    window.setFixedSize(680, 700);
    window.show();
    return application.exec();
}
