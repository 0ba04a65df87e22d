// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Build tool: renders the hourglass drawing to the PNG sizes of the icon theme (the build
// names them) and to a Windows .ico.  Usage: quillo_icons SOURCE.svg OUTPUT_DIR SIZE...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

// Exits with 2 for bad arguments and 1 when reading or writing fails. Sizes are checked as they
// come up, so the PNGs of earlier sizes stay on disk when a later one is rejected.
int main(int argc, char **argv)
{
    // Has to be set before the application object is made, which picks its platform then;
    // offscreen lets a build without a display draw.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: quillo_icons SOURCE.svg OUTPUT_DIR SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    auto render = [&svg](int size) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before the drawing goes over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        return image;
    };
    for (int i = 3; i < argc; ++i) {
        // atoi() gives 0 for text without leading digits, so the one test catches words, zero and
        // negative numbers.
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "not a size: %s\n", argv[i]);
            return 2;
        }
        // Both %1 marks take the same argument: 48 gives 48x48.
        const QString dir = QStringLiteral("%1x%1").arg(size);
        if (!out.mkpath(dir) || !render(size).save(out.filePath(dir + QStringLiteral("/quillo.png")))) {
            std::fprintf(stderr, "cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    QImageWriter ico(out.filePath(QStringLiteral("quillo.ico")), "ico");
    if (!ico.write(render(256))) {
        std::fprintf(stderr, "cannot write quillo.ico: %s\n", qPrintable(ico.errorString()));
        return 1;
    }
    return 0;
}
