#pragma once

#include <QString>

// The messages of the form commands, the same from every browser.
namespace FormErrors {

inline QString noForm()
{
    return QStringLiteral("no form on the page");
}

inline QString noControl(const QString &name)
{
    return QStringLiteral("no control \"%1\" in the first form").arg(name);
}

inline QString cannotClick(const QString &name)
{
    return QStringLiteral("the control \"%1\" in the first form cannot be clicked").arg(name);
}

inline QString fileControl(const QString &name)
{
    return QStringLiteral("the control \"%1\" in the first form is a file control: only a user can choose its file")
        .arg(name);
}

} // namespace FormErrors
