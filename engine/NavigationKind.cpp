#include "NavigationKind.h"

#include <QStringList>

QUrl navigationTarget(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    return QUrl::fromUserInput(trimmed);
}

NavigationKind classifyNavigation(const QUrl &target, const QUrl &current, bool loading)
{
    if (!target.isValid() || target.scheme().isEmpty())
        return NavigationKind::None;
    const QString scheme = target.scheme().toLower();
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
    if ((scheme == u"http" || scheme == u"https") && target.host().isEmpty())
        return NavigationKind::None;

    // The very address shown, fragment and all, is loaded again.
    if (!loading && target.hasFragment() && target != current && current.isValid() && !current.isEmpty()
        && target.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment))
        return NavigationKind::SameDocument;
    return NavigationKind::Load;
}
