#pragma once

#include <QStringList>

// Runs one script through gleanor-run twice, with two sets of options, and expects the same
// follow, result, visited and history boxes from both (and no error from either). extra: options
// both runs get (a follow-box file, say).
// stderrs, if given, gets what each run said on standard error.
void expectSameBoxes(const QStringList &scriptLines, const QStringList &optionsA, const QStringList &optionsB,
                     const QStringList &extra = {}, QStringList *stderrs = nullptr);
