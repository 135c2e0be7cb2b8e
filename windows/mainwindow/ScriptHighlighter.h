#pragma once

#include <QSyntaxHighlighter>
#include <QStringList>

// Colours the script box as the dispatcher reads it: every keyword wherever it stands in a
// line, inside a parameter too (there it fires its command as well, which the colour shows),
// and the parameters between their double quotes.
class ScriptHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument *document);

    // The keywords as the dispatcher's table names them, longest first.
    static const QStringList &keywords();

protected:
    void highlightBlock(const QString &text) override;
};
