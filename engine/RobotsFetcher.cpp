#include "RobotsFetcher.h"

RobotsAnswer RobotsAnswer::fromStatus(int status, QByteArray body, const QString &error)
{
    RobotsAnswer answer;
    if (status >= 200 && status < 300) {
        answer.kind = Kind::Found;
        answer.body = std::move(body);
    } else if ((status >= 300 && status < 500)) {
        // A redirect here is one past the hops followed; 4xx, 401 and 403 included, says
        // there is no file to obey.
        answer.kind = Kind::Unavailable;
    } else if (status >= 500) {
        answer.reason = QStringLiteral("the server answered %1").arg(status);
    } else {
        answer.reason = error.isEmpty() ? QStringLiteral("no answer") : error;
    }
    return answer;
}
