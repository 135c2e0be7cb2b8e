#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// How the targets cut one fuzz input into the texts they need. Fields are separated by NUL
// bytes; a field that starts with FF FE is raw UTF-16 LE (so lone surrogates and every other
// code unit can be reached), any other field is UTF-8, invalid sequences read as U+FFFD.
namespace FuzzInput {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const QByteArray &field)
{
    if (!field.startsWith("\xFF\xFE"))
        return QString::fromUtf8(field);
    const qsizetype units = (field.size() - 2) / 2;
    QString out(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(field[2 + 2 * i]);
        const auto hi = static_cast<unsigned char>(field[3 + 2 * i]);
        out[i] = QChar(char16_t((hi << 8) | lo));
    }
    return out;
}

// The input cut at NUL bytes into `count` fields, missing ones empty; the last field keeps any
// NUL bytes past the cut.
inline QList<QByteArray> rawFields(const uint8_t *data, size_t size, int count)
{
    const QByteArray all = bytes(data, size);
    QList<QByteArray> out;
    qsizetype from = 0;
    for (int k = 0; k < count; ++k) {
        if (from > all.size()) {
            out.append(QByteArray());
            continue;
        }
        const qsizetype nul = k + 1 < count ? all.indexOf('\0', from) : -1;
        const qsizetype end = nul < 0 ? all.size() : nul;
        out.append(all.mid(from, end - from));
        from = end + 1;
    }
    return out;
}

// The same fields as texts.
inline QStringList fields(const uint8_t *data, size_t size, int count)
{
    QStringList out;
    for (const QByteArray &field : rawFields(data, size, count))
        out.append(text(field));
    return out;
}

// A property the target checks does not hold: say which, and abort so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "Property violated: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char *what)
{
    if (!holds)
        fail(what);
}

} // namespace FuzzInput
