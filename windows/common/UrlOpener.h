#pragma once

class QUrl;

// Hands a web address or a mail link to the desktop's default program. Tests record it instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const QUrl &url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    void openUrl(const QUrl &url) override;
};
