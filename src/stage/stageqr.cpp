/*
 * Encodes text with libqrencode and paints its grid of modules straight into a picture counted in
 * device pixels, which gets its pixel ratio only at the end.
 */
#include "stage/stageqr.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace Stage {

namespace {
constexpr int kQuietZone = 4; // modules of white around the code, as scanners expect
}

QImage qrPicture(const QString &text, int side, qreal devicePixelRatio)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library take the smallest code that holds the bytes; the pointer frees it
    // on each way out.
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!code)
        return QImage();
    const int modules = code->width + 2 * kQuietZone;
    // Rounded down to whole pixels: side 200 at ratio 2 with 33 modules gives 400 / 33 = 12, a
    // picture 396 pixels wide.
    const int module = std::max(1, int(side * devicePixelRatio) / modules); // device pixels a module
    QImage picture(modules * module, modules * module, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) // the low bit: a dark module
                for (int dy = 0; dy < module; ++dy) {
                    QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine((y + kQuietZone) * module + dy));
                    std::fill_n(line + (x + kQuietZone) * module, module, qRgb(0, 0, 0));
                }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

} // namespace Stage
