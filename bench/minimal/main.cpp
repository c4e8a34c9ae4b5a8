// The floor of a program's start: the least a Qt Widgets program does to show a window, one label.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("A minimal Qt window"));
    label.show();
    return app.exec();
}
