/*
 * Sorts a command's arguments into one FILE, flags and valued options in a single pass from left
 * to right, throwing UsageError at the first argument that does not fit.
 */
#include "lexibox-cli-args.h"

CommandArgs ParseCommandArgs(const QStringList &args, const QStringList &flags,
                             const QStringList &valueOptions)
{
    CommandArgs parsed;
    bool haveFile = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            if (haveFile)
                throw UsageError(QStringLiteral("more than one FILE: \"%1\"").arg(arg));
            parsed.file = arg;
            haveFile = true;
            continue;
        }
        // The first '=' splits: "--sort=a=b" gives the name "--sort" and the value "a=b". With an
        // '=', a name is not accepted as a flag.
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? arg : arg.left(eq);
        if (flags.contains(name) && eq < 0) {
            parsed.flags.insert(name);
        } else if (valueOptions.contains(name)) {
            // The next argument is taken even when it starts with '-'; a repeated option keeps its
            // last value.
            if (eq >= 0)
                parsed.values.insert(name, arg.mid(eq + 1));
            else if (i + 1 < args.size())
                parsed.values.insert(name, args.at(++i));
            else
                throw UsageError(QStringLiteral("%1 needs a value").arg(name));
        } else {
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(arg));
        }
    }
    if (!haveFile)
        throw UsageError(QStringLiteral("FILE is missing"));
    return parsed;
}
