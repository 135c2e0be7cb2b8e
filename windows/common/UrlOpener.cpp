#include "UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopUrlOpener::openUrl(const QUrl &url)
{
    // The desktop's answer is not examined: without a browser or mail program nothing happens.
    QDesktopServices::openUrl(url);
}
