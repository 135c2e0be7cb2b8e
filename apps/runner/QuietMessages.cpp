/*
 * Puts a filter before Qt's message handler that drops debug, info and known start-up messages and
 * hands the rest to the handler it replaced.
 */
#include "QuietMessages.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler g_previous = nullptr;

bool isStartupNoise(QtMsgType type, const QString &message)
{
    if (type == QtInfoMsg || type == QtDebugMsg)
        return true;
    static const char *const kNoise[] = {
        "No suitable graphics backend found",
        "QStandardPaths: XDG_RUNTIME_DIR not set",
        "Sandboxing disabled by user",
    };
    // Only the beginning is compared, so whatever follows the known text does not matter.
    for (const char *noise : kNoise)
        if (message.startsWith(QLatin1String(noise)))
            return true;
    return false;
}

void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isStartupNoise(type, message))
        return;
    g_previous(type, context, message);
}

} // namespace

void installQuietMessages()
{
    // QT_LOGGING_RULES counts even when empty; GLEANOR_VERBOSE must be 1.
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIntValue("GLEANOR_VERBOSE") == 1)
        return;
    g_previous = qInstallMessageHandler(quietHandler);
}
