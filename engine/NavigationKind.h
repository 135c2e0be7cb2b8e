#pragma once

#include <QString>
#include <QUrl>

// What a Navigate call will make a browser do, decided before it is asked: the engine's wait
// needs to know at once whether a load starts. A browser loads nothing for a javascript:
// address or a jump within the page (Chromium reports no load at all), and only an aborted
// one for mail links, other schemes it hands to the desktop, and addresses it cannot parse.
enum class NavigationKind {
    Load,          // a document load: ReadyState goes to loading until it ends
    SameDocument,  // a jump to another fragment of the page shown: no load, only a new address
    Script,        // a javascript: address, run in the page: no load of its own
    None,          // nothing the browser loads (mail links, unknown schemes, empty or invalid)
};

// The address the browser is given for a Navigate text (the text as a user would type it).
QUrl navigationTarget(const QString &text);

// current: the page shown now; loading: whether a load is under way (a fragment jump during a
// load replaces that load, so it counts as one).
NavigationKind classifyNavigation(const QUrl &target, const QUrl &current, bool loading);

// The same in parts, for a browser that holds addresses its own way. scheme: in small letters;
// hasHost: whether the address has a host (an http(s) address without one loads nothing).
// Gives Load, Script or None: whether a load is a jump within the page is isFragmentJump's.
NavigationKind classifyScheme(const QString &scheme, bool hasHost);

inline bool isAddress(const QUrl &url)
{
    return url.isValid() && !url.isEmpty();
}
inline QUrl documentOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

// A load that is a jump to another fragment of the document shown. The very address shown
// loads again. Address: QUrl, or a browser's own address type with hasFragment(), ==, and
// isAddress() and documentOf() beside it.
template <typename Address>
bool isFragmentJump(const Address &target, const Address &current, bool loading)
{
    return !loading && target.hasFragment() && !(target == current) && isAddress(current)
           && documentOf(target) == documentOf(current);
}
