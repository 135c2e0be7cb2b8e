/*
 * Works out the names the program goes by, towards servers and in robots.txt, and keeps the
 * politeness settings in a QSettings store. A chosen user agent replaces the engine's text but
 * only adds to the robots.txt names.
 */
#include "PolitenessSettings.h"

#include <QSettings>

namespace ProductName {

QByteArray withVersion()
{
    return QByteArrayLiteral("Gleanor/" GLEANOR_VERSION);
}

QByteArray userAgent(const PolitenessSettings &settings, const QByteArray &engineText)
{
    if (!settings.userAgent.trimmed().isEmpty())
        return settings.userAgent.trimmed().toUtf8();
    // Text that already carries the name is returned as it is, so the name is not appended twice.
    if (engineText.contains("Gleanor/"))
        return engineText;
    return engineText.isEmpty() ? withVersion() : engineText + ' ' + withVersion();
}

QByteArrayList robotsTokens(const PolitenessSettings &settings)
{
    QByteArrayList tokens{QByteArrayLiteral("Gleanor")};
    const QByteArray chosen = settings.userAgent.trimmed().toUtf8();
    qsizetype end = 0;
    while (end < chosen.size()) {
        const char c = chosen[end];
        // Stops at the first character outside letters, "-" and "_": "MyBot/2.0" gives "MyBot",
        // while "Mozilla/5.0" or a leading digit adds no token.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            break;
        ++end;
    }
    const QByteArray first = chosen.left(end);
    if (!first.isEmpty() && first.compare("mozilla", Qt::CaseInsensitive) != 0
        && first.compare("gleanor", Qt::CaseInsensitive) != 0)
        tokens.append(first);
    return tokens;
}

} // namespace ProductName

PolitenessSettings readPoliteness(const QSettings &store)
{
    PolitenessSettings s;
    s.obeyRobots = store.value(PolitenessKeys::obeyRobots, s.obeyRobots).toBool();
    // Negative numbers become 0, as does text that is no number; a missing key keeps the struct's
    // default.
    s.delayMs = qMax(0, store.value(PolitenessKeys::delayMs, s.delayMs).toInt());
    s.perHost = qMax(0, store.value(PolitenessKeys::perHost, s.perHost).toInt());
    s.userAgent = store.value(PolitenessKeys::userAgent, s.userAgent).toString();
    return s;
}

void writePoliteness(QSettings &store, const PolitenessSettings &settings)
{
    store.setValue(PolitenessKeys::obeyRobots, settings.obeyRobots);
    store.setValue(PolitenessKeys::delayMs, settings.delayMs);
    store.setValue(PolitenessKeys::perHost, settings.perHost);
    store.setValue(PolitenessKeys::userAgent, settings.userAgent);
}
