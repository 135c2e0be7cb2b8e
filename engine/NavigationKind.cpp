/*
 * Works out, before the browser is asked, what a navigation will lead to. The scheme is judged
 * first, and only an address the browser would load is then compared with the page shown.
 */
#include "NavigationKind.h"

#include <QStringList>

QUrl navigationTarget(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    return QUrl::fromUserInput(trimmed);
}

NavigationKind classifyScheme(const QString &scheme, bool hasHost)
{
    if (scheme == u"javascript")
        return NavigationKind::Script;
    // The schemes Chromium loads documents from itself; everything else goes to the desktop.
    static const QStringList kLoading = {
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("about"), QStringLiteral("data"), QStringLiteral("blob"),
        QStringLiteral("qrc"), QStringLiteral("view-source"), QStringLiteral("filesystem"),
        QStringLiteral("chrome"),
    };
    if (!kLoading.contains(scheme))
        return NavigationKind::None;
    if ((scheme == u"http" || scheme == u"https") && !hasHost)
        return NavigationKind::None;
    return NavigationKind::Load;
}

NavigationKind classifyNavigation(const QUrl &target, const QUrl &current, bool loading)
{
    // A relative text such as "page.html" can make a valid QUrl with no scheme, so validity alone
    // is not enough.
    if (!target.isValid() || target.scheme().isEmpty())
        return NavigationKind::None;
    const NavigationKind kind = classifyScheme(target.scheme().toLower(), !target.host().isEmpty());
    if (kind != NavigationKind::Load)
        return kind;
    return isFragmentJump(target, current, loading) ? NavigationKind::SameDocument : NavigationKind::Load;
}
