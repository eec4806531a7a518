#include "ui/SystemText.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>

namespace valdrin {

QString qtText(std::string_view text)
{
    const auto size = static_cast<qsizetype>(text.size());
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(text.data(), size);
    // Stateless: a text cut inside a character is an error, not the start of the next.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = utf8.decode(QByteArrayView(text.data(), size));
    return utf8.hasError() ? QString::fromLatin1(text.data(), size) : decoded;
}

std::string systemText(const QString& text) { return text.toStdString(); }

} // namespace valdrin
