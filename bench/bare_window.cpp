// The yardstick of the start-up benchmark: the least a Qt program does to
// show a main window of the program's size (1120 x 720) and end, ending the
// same way the program does with --exit-when-shown (a call queued behind the
// show quits the event loop).
#include <QApplication>
#include <QMainWindow>
#include <QMetaObject>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvane"));
    window.resize(1120, 720);
    window.show();
    QMetaObject::invokeMethod(&application, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    return QApplication::exec();
}
