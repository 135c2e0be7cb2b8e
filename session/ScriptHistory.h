#pragma once

#include <QString>
#include <QStringList>

// The window remembers the runs of each script apart, for "Changes since last run": a script is
// known by its text and the pages it starts from (StartPages::key, the follow box included), not
// by a file name. So two e-mail wizard jobs on two sites, which write the same script and differ
// in their follow box, keep two histories, the same job run again keeps one, and a script typed
// over a loaded file has a history of its own. The checksum a change-watch command stores in its
// own line on the first run is no part of the script's identity.
namespace ScriptHistory {

// The store's file name (no folder) for runs of scriptLines from the pages startKey names.
QString storeName(const QStringList &scriptLines, const QString &startKey);

} // namespace ScriptHistory
