/*
 * Converts file names between raw bytes and QString without losing a byte. FileNameText decodes
 * strict UTF-8 by hand and turns each byte that starts no valid sequence into a lone low
 * surrogate; FileNameBytes finds those with CarriesNameByte and restores the bytes.
 */
#include "platform/FileNames.h"

namespace scrubbix {

QString FileNameText(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned lead = p[i];
        const int length = lead < 0x80                    ? 1
                           : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        // The mask drops the lead's length bits: for length 3, 0x7F >> 3 is 0x0F, so 0xE2 gives 2.
        char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (p[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
        valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
                !(code >= 0xD800 && code <= 0xDFFF);
        // Bytes below 0x80 are valid, so the result stays within U+DC80..U+DCFF. Only one byte is
        // consumed, as the next may start a sequence: E9 41 becomes U+DCE9, then 'A'.
        if (!valid) {
            text.append(QChar(char16_t(0xDC00 + lead)));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return text;
}

QByteArray FileNameBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0; // start of the run of ordinary characters not yet added
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (CarriesNameByte(text, i)) {
            // Ordinary text is encoded in runs between carried bytes, as a lone surrogate has no
            // UTF-8 form.
            bytes += QStringView(text).sliced(run, i - run).toUtf8();
            bytes += char(text[i].unicode() - 0xDC00);
            run = i + 1;
        }
    }
    bytes += QStringView(text).sliced(run).toUtf8();
    return bytes;
}

} // namespace scrubbix
