#pragma once

#include <QString>

// An HTML5 parser spends time on every tag in proportion to the number of elements open around
// it, so a hostile page of a few hundred kilobytes nested a hundred thousand deep takes minutes
// to parse. This estimate of that work (each tag's depth, summed, with the usual implied end
// tags applied) is cheap and linear; a page over the budget is not parsed.
namespace NestingGuard {

// About as much as the parser gets through in a few seconds; ordinary pages stay far below.
constexpr qint64 kDefaultBudget = 500'000'000;

bool tooDeeplyNested(const QString &html, qint64 budget = kDefaultBudget);

} // namespace NestingGuard
