#pragma once

#include <QString>

class Box;

// Removes every line equal to a line above it; first occurrences keep their order.
void RemoveDuplicateLines(Box &box);
// The same, comparing with ASCII letters folded.
void RemoveDuplicateLinesIgnoreCase(Box &box);
// Deletes every result line that matches a line of the file (exact when caseSignificant,
// else ASCII-folded). Throws EngineError naming the file when it cannot be read; the box is
// then unchanged.
void RemoveLinesFromFile(Box &result, const QString &fileName, bool caseSignificant);
