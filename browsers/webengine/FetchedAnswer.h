#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>
#include <optional>

// A page's answer that was fetched already (by the adaptive engine's HTTP side): its bytes and
// its Content-Type as the server sent them, so the browser decodes it as it would have.
struct FetchedAnswer {
    QByteArray body;
    QByteArray contentType;

    // Chromium takes a document handed to it as a data: address, which it limits to 2 MiB; a
    // larger answer is requested again instead. The bytes are percent-encoded where they are not
    // plain ASCII, so the answer itself must be well below the limit.
    static constexpr qsizetype kLargestBytes = 600 * 1024;
    bool fitsDataAddress() const { return body.size() + contentType.size() <= kLargestBytes; }
};

// Where a browser finds the answer for an address it is about to load; nullopt: none, the
// browser requests it.
using AnswerSource = std::function<std::optional<FetchedAnswer>(const QUrl &url)>;
