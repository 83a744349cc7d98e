// Both bars in a window designed in main_window.ui; a worker thread reports its progress to
// them through ProgressReporter, and a button switches the application to a dark style while
// it runs (the bars' system colours follow the palette).
//
//   qt_example [--exit-after SECONDS]

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "toolkits/qt/progress_reporter.hpp"
#include "ui_main_window.h"

namespace {

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(60, 60, 64));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(38, 79, 120));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(90, 90, 96));
    p.setColor(QPalette::Midlight, QColor(75, 75, 80));
    p.setColor(QPalette::Mid, QColor(50, 50, 54));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = QApplication::palette();

    QWidget window;
    Ui::MainWindow ui;
    ui.setupUi(&window);

    auto* ombreProgress = new ctlqt::ProgressReporter(ui.ombre);
    auto* prgProgress = new ctlqt::ProgressReporter(ui.prg);
    QObject::connect(ui.styleButton, &QPushButton::toggled,
                     [&](bool dark) { QApplication::setPalette(dark ? darkPalette() : light); });

    // The work: a step every 40 ms, round and round until the window closes.
    std::atomic<bool> running{true};
    std::thread worker([&] {
        for (int step = 0; running.load(); ++step) {
            ombreProgress->report(step % 101);
            prgProgress->report((step * 2) % 101);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });

    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--exit-after") == 0)
            QTimer::singleShot(std::atoi(argv[i + 1]) * 1000, &app, &QApplication::quit);

    window.show();
    const int status = app.exec();
    running = false;
    worker.join();
    return status;
}
