#pragma once

#include <QByteArray>
#include <QtEndian>
#include <type_traits>

// Numbers and byte strings appended to a QByteArray exactly as QDataStream writes them
// (big-endian; a bool as one byte; a byte string as its 32-bit length and its bytes, a null one
// as the length 0xFFFFFFFF), without a stream: a job writes several such records a page, and a
// QDataStream over a QByteArray costs a device and a virtual call per field.
namespace StreamBytes {

template <typename T>
void appendNumber(QByteArray &out, T value)
{
    static_assert(std::is_integral_v<T>, "numbers only");
    using Stored = std::conditional_t<std::is_same_v<T, bool>, quint8, T>;
    char bytes[sizeof(Stored)];
    qToBigEndian<Stored>(Stored(value), bytes);
    out.append(bytes, qsizetype(sizeof bytes));
}

inline void appendBytes(QByteArray &out, const QByteArray &bytes)
{
    appendNumber<quint32>(out, bytes.isNull() ? 0xFFFFFFFFu : quint32(bytes.size()));
    out.append(bytes);
}

} // namespace StreamBytes
