#pragma once

#include "UrlOpener.h"

#include <QList>
#include <QUrl>

// Records the links a window hands to the desktop instead of opening them.
class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> urls;
    void openUrl(const QUrl &url) override { urls.append(url); }
};
