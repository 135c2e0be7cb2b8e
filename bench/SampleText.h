#pragma once

#include <QString>
#include <QStringList>

// Inputs for the text tools' benchmarks, the same on every run.

// A generated article of 10 million characters (about 1.2 million words, 98,000 distinct):
// made-up words in mixed case, commas, sentence marks and a line break every few sentences.
const QString &SampleArticle();

// Distinct keywords, a quarter of them two words long, as a user's keyword list would be.
QStringList SampleKeywords(int count);
