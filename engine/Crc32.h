#pragma once

#include <QtGlobal>

// CRC-32 (ISO-HDLC, as zlib and PNG), table-driven. The caller starts the state at 0xFFFFFFFF
// and inverts it at the end.
quint32 UpdateCrc32(quint32 state, const void *bytes, qsizetype count);
