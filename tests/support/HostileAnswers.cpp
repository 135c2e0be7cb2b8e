#include "HostileAnswers.h"

#include <httplib.h>

#include <string>

namespace HostileAnswers {

void endlessBody(httplib::Response &response)
{
    response.set_chunked_content_provider("text/html", [](size_t offset, httplib::DataSink &sink) {
        static const std::string block = [] {
            std::string text;
            for (int i = 0; i < 1024; ++i)
                text += "<p class=\"c\">endless endless endless endless</p>\n";
            return text;
        }();
        static const std::string head = "<!DOCTYPE html><html><body>\n";
        if (offset == 0)
            return sink.write(head.data(), head.size());
        return sink.is_writable() && sink.write(block.data(), block.size());
    });
}

} // namespace HostileAnswers
