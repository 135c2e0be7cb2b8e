#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Bad usage of lexibox-cli: the message goes to stderr with the usage text, exit status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A command's arguments: exactly one FILE ("-" for standard input), flags, and options that
// take a value as "--name VALUE" or "--name=VALUE".
struct CommandArgs {
    QString file;
    QSet<QString> flags;
    QHash<QString, QString> values;

    bool has(const QString &flag) const { return flags.contains(flag); }
};

// Throws UsageError for an unknown option, a missing value, or not exactly one FILE.
CommandArgs ParseCommandArgs(const QStringList &args, const QStringList &flags,
                             const QStringList &valueOptions);
