// lexibox-cli: the text tools' logic for batch work, one command per call.

#include "lexibox-cli-args.h"

#include "ArticleStats.h"
#include "EngineError.h"
#include "KeywordMixer.h"
#include "MemoLines.h"
#include "RandomSource.h"
#include "SentenceMixer.h"
#include "TextFile.h"
#include "TextToolsError.h"
#include "WordDensity.h"

#include <QFile>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

const char kUsage[] =
    "usage:\n"
    "  lexibox-cli stats FILE\n"
    "      words, letters, sentences and lines, one \"name: value\" line each\n"
    "  lexibox-cli density FILE [--sort words|percent|count] [--reverse]\n"
    "      the word table as TSV: word<TAB>percent<TAB>count, in the table's order\n"
    "  lexibox-cli mix-sentences FILE [--count K] [--segment] [--seed N]\n"
    "      one mixed variant; all sentences unless --count; one paragraph unless --segment\n"
    "  lexibox-cli mix-keywords FILE [--no-blank] [--keep-doubles]\n"
    "      the keyword pairs, one per line\n"
    "  lexibox-cli -h | --help\n"
    "      this text\n"
    "FILE may be - for standard input.\n";

// Collects UTF-8 output and writes it to stdout in large blocks; every line ends with LF.
class LineWriter {
public:
    ~LineWriter() { flush(); }

    void line(const QString &text)
    {
        m_buffer += text.toUtf8();
        m_buffer += '\n';
        if (m_buffer.size() >= (1 << 20))
            flush();
    }

    void flush()
    {
        std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout);
        m_buffer.clear();
    }

private:
    QByteArray m_buffer;
};

// The input's whole text, decoded like a script file; throws EngineError when it cannot be read.
// An article is used as the article memo would hold it after a paste, a final line break
// included (the memo rule turns every line break into CR LF).
QString ReadInput(const QString &file)
{
    if (file != QLatin1String("-"))
        return TextFile::readText(file);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Cannot read standard input. %1").arg(in.errorString()));
    return TextFile::decode(in.readAll());
}

// One keyword per line, as the keyword memo's lines.
QStringList ReadKeywords(const QString &file)
{
    return TextFile::splitLines(ReadInput(file));
}

void RunStats(const QStringList &args)
{
    const CommandArgs parsed = ParseCommandArgs(args, {}, {});
    const ArticleStats stats = ComputeArticleStats(ReadInput(parsed.file));
    LineWriter out;
    out.line(QStringLiteral("words: %1").arg(stats.words));
    out.line(QStringLiteral("letters: %1").arg(stats.letters));
    out.line(QStringLiteral("sentences: %1").arg(stats.sentences));
    out.line(QStringLiteral("lines: %1").arg(stats.lines));
}

// A word may hold a tab (tokens are split at blanks and line breaks only), so tabs are
// written as \t and backslashes as \\ to keep three columns per line.
QString TsvField(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return out;
}

WordDensity::Column SortColumn(const QString &name)
{
    if (name == QLatin1String("words"))
        return WordDensity::Words;
    if (name == QLatin1String("percent"))
        return WordDensity::Percent;
    if (name == QLatin1String("count"))
        return WordDensity::Count;
    throw UsageError(QStringLiteral("--sort takes words, percent or count, not \"%1\"").arg(name));
}

void RunDensity(const QStringList &args)
{
    const CommandArgs parsed = ParseCommandArgs(args, {"--reverse"}, {"--sort"});
    const WordDensity::Column column = SortColumn(parsed.values.value("--sort", "words"));
    WordDensity density;
    density.update(ReadInput(parsed.file));
    // The same header clicks a user would make: a first click on another column sorts it
    // ascending, a click on the sorted column reverses it.
    if (column != density.sortColumn())
        density.sortBy(column);
    if (parsed.has("--reverse"))
        density.sortBy(column);

    LineWriter out;
    for (const WordDensity::Row &row : density.rows())
        out.line(TsvField(row.word) + QLatin1Char('\t') + row.percentText() + QLatin1Char('\t')
                 + QString::number(row.count));
}

void RunMixSentences(const QStringList &args)
{
    const CommandArgs parsed = ParseCommandArgs(args, {"--segment"}, {"--count", "--seed"});
    int count = kSentenceCountMax;
    const bool all = !parsed.values.contains("--count");
    if (!all) {
        bool ok = false;
        const qlonglong value = parsed.values.value("--count").toLongLong(&ok);
        if (!ok || value < kSentenceCountMin)
            throw UsageError(QStringLiteral("--count takes a whole number of at least 1"));
        count = int(qMin<qlonglong>(value, kSentenceCountMax));
    }
    if (parsed.values.contains("--seed")) {
        bool ok = false;
        const uint seed = parsed.values.value("--seed").toUInt(&ok);
        if (!ok)
            throw UsageError(QStringLiteral("--seed takes a whole number from 0 to 4294967295"));
        ProgramRandom().seed(seed);
    }

    const SentenceMix mix = MixSentences(ReadInput(parsed.file), all, count,
                                         !parsed.has("--segment"), ProgramRandom());
    MemoLines result;
    result.setText(mix.text);
    LineWriter out;
    for (qsizetype i = 0, n = result.lineCount(); i < n; ++i)
        out.line(result.line(i));
}

void RunMixKeywords(const QStringList &args)
{
    const CommandArgs parsed = ParseCommandArgs(args, {"--no-blank", "--keep-doubles"}, {});
    KeywordMixOptions options;
    options.noBlank = parsed.has("--no-blank");
    options.doubleFilter = !parsed.has("--keep-doubles");
    const QStringList lines = MixKeywords(ReadKeywords(parsed.file), options);
    LineWriter out;
    for (const QString &line : lines)
        out.line(line);
}

int Run(const QStringList &args)
{
    if (args.isEmpty())
        throw UsageError(QStringLiteral("a command is missing"));
    const QString &command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == QLatin1String("stats"))
        RunStats(rest);
    else if (command == QLatin1String("density"))
        RunDensity(rest);
    else if (command == QLatin1String("mix-sentences"))
        RunMixSentences(rest);
    else if (command == QLatin1String("mix-keywords"))
        RunMixKeywords(rest);
    else
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(command));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    try {
        return Run(args);
    } catch (const UsageError &e) {
        std::fprintf(stderr, "lexibox-cli: %s\n%s", e.what(), kUsage);
    } catch (const EngineError &e) {
        std::fprintf(stderr, "lexibox-cli: %s\n", e.what());
    } catch (const TextToolsError &e) {
        std::fprintf(stderr, "lexibox-cli: %s\n", e.what());
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "lexibox-cli: not enough memory for this input\n");
    } catch (const std::length_error &) {
        std::fprintf(stderr, "lexibox-cli: this input is too large to process\n");
    }
    return 2;
}
