#pragma once

namespace httplib {
struct Response;
}

// Answers of servers a crawl must survive, shared by the tests and the benchmarks.
namespace HostileAnswers {

// An HTML body that never ends: paragraphs, as fast as the client takes them.
void endlessBody(httplib::Response &response);

} // namespace HostileAnswers
