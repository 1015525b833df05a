// Renders an SVG drawing into a Windows .ico: one PNG-compressed image per size, which Windows reads
// from Vista on. Usage: palvo_icon_from_svg INPUT.svg OUTPUT.ico
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>

namespace {

// Renders the drawing afresh at each size and keeps the encoded PNGs in memory, because the icon's
// directory comes first in the file and must state their lengths and positions. main then appends
// the header, one directory entry per image and the image data to a single buffer, which it writes
// in one go. The entries pair kSizes with images by index, so both must keep the same order.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

QByteArray png(QSvgRenderer& renderer, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // Painting has to end before the image is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The icon format is little-endian, whatever the byte order of the machine running the tool.
void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT.svg OUTPUT.ico\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG drawing\n", argv[1]);
        return 1;
    }

    QList<QByteArray> images;
    for (int size : kSizes) images.append(png(renderer, size));

    QByteArray ico;
    put16(ico, 0);  // reserved
    put16(ico, 1);  // an icon, not a cursor
    put16(ico, static_cast<quint16>(images.size()));
    // Image data starts after the 6-byte header and a 16-byte entry per image: 6 + 16 * 7 = 118.
    quint32 offset = 6 + 16 * images.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = kSizes[i];
        ico.append(static_cast<char>(size == 256 ? 0 : size));  // 0 stands for 256
        ico.append(static_cast<char>(size == 256 ? 0 : size));
        ico.append('\0');  // no palette
        ico.append('\0');  // reserved
        put16(ico, 1);     // planes
        put16(ico, 32);    // bits per pixel
        put32(ico, static_cast<quint32>(images[i].size()));
        put32(ico, offset);
        // The next image follows directly: if the first takes 500 bytes, the second starts at 618.
        offset += images[i].size();
    }
    for (const auto& image : images) ico.append(image);

    QFile file(QString::fromLocal8Bit(argv[2]));
    // A short write counts as failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
